// Drives each built engine through pipes, as a GUI would.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "processes.h"

namespace {

// Runs each engine the build lists as a child process, writes a whole conversation to its input
// and compares everything it printed, line for line, with the expected answer. The engine's path
// is the test parameter, and the end of that path selects the edition, which supplies the name,
// thread limit and word size to expect. Exchange cases hold input and expected lines, with a
// placeholder expanded per edition just before comparing. Two further tests look at the executable
// itself: its ELF header and its dynamic libraries.
struct Edition {
  const char* suffix;   // end of the executable's name
  const char* label;
  int bits;
};

// No suffix here is the end of another, so the order of the entries does not matter: a path ending
// in "vell-w32-pop" does not end in "vell-w32".
constexpr Edition Editions[] = {
    {"vell-w64", "TQ64n", 64},
    {"vell-w32", "TQ32n", 32},
    {"vell-w32-pop", "TQ32o", 32},
};

// The result refers to static storage, so callers may keep the reference. A path that matches no
// suffix gets an empty label and 0 bits, so its "id name" line would lack a label.
const Edition& editionOf(const std::string& path) {
  for (const Edition& e : Editions) {
    std::string suffix = e.suffix;
    if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
      return e;
  }
  static const Edition unknown{"", "", 0};
  return unknown;
}

// The whole answer to "uci"; the 32-bit builds offer fewer threads.
std::vector<std::string> uciAnswer(const Edition& edition) {
  // Compared as exact text, so the space that ends some of these lines is part of the expected
  // answer.
  return {
      std::string("id name Vell ") + edition.label + " 1.0.1 Beta ",
      "id author Orin Dask, Support: Telo Brum ",
      "option name Hash type spin default 64 min 1 max 2048 ",
      "option name Traffic Limit type combo default Normal var Ultrafast var Fast var Normal var "
      "Analyse var Ignore ",
      "option name Traffic Depth type spin default 10 min 0 max 255 ",
      "option name MultiPV type spin default 1 min 1 max 64",
      "option name Ponder type check default false",
      "option name Move Overhead type spin default 50 min 0 max 5000",
      "option name Clear Hash type button",
      "option name UCI_Chess960 type check default false",
      "option name UCI_LimitStrength type check default false",
      "option name UCI_Elo type spin default 2100 min 600 max 2100",
      std::string("option name Threads type spin default 1 min 1 max ") + (edition.bits == 32 ? "32" : "256"),
      "option name UCI_ShowWDL type check default false",
      "option name Level Thinking Time type check default true",
      "uciok",
  };
}

struct ExchangeCase {
  const char* name;
  std::string input;
  std::vector<std::string> expected;   // "$UCI" stands for the whole uci answer
};

// Expansion waits until the edition is known, which lets one shared table serve engines whose uci
// answers differ.
std::vector<std::string> expand(const std::vector<std::string>& lines, const Edition& edition) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line == "$UCI") {
      for (const std::string& u : uciAnswer(edition)) out.push_back(u);
    } else {
      out.push_back(line);
    }
  }
  return out;
}

const std::vector<ExchangeCase>& exchangeCases() {
  // A closing "isready" shows that the engine still answers after input it must pass over in
  // silence. In the over-long case the "isready" at the tail of the 70000 x's must not count as a
  // command, so one "readyok" is expected, not two. The buffer case has 7 + 65528 = 65535
  // characters before its newline; its trailing spaces keep it from being a command, and only the
  // next line is answered.
  static const std::vector<ExchangeCase> cases = {
      {"uci", "uci\n", {"$UCI"}},
      {"isready with CR LF", "isready\r\n", {"readyok"}},
      {"near misses", "uci \nStop\n isready\nisready x\nUCI\nxgo\nuciok\n\n", {}},
      {"bare CR is kept", "isready\r\r\n", {}},
      {"new game is silent", "ucinewgame\nstop\nponderhit\nisready\n", {"readyok"}},
      {"over-long line skipped", std::string(70000, 'x') + "isready\nisready\n", {"readyok"}},
      {"line filling the buffer", "isready" + std::string(65535 - 7, ' ') + "\nisready\n", {"readyok"}},
      {"last line without newline", "uci\nisready", {"$UCI", "readyok"}},
      {"position lines are silent",
       "position startpos moves e2e4 e7e5\npositionfoo\nposition fen 8/8 w\nposition fen\n"
       "debugFen anything\nposition startpos moves  e2e4   xx e7e5toolong 0000\nisready\n",
       {"readyok"}},
      {"quit ends at once", "isready\nquit\nisready\n", {"readyok"}},
  };
  return cases;
}

class Protocol : public testing::TestWithParam<std::string> {};

TEST_P(Protocol, AnswersLineByLine) {
  const Edition& edition = editionOf(GetParam());
  for (const ExchangeCase& c : exchangeCases()) {
    // A fresh process per case, so no state carries over from one to the next. Closing the input
    // ends the cases that send no "quit".
    EngineRun run = runEngine(GetParam(), c.input, true);
    EXPECT_EQ(run.exitCode, 0) << c.name;
    EXPECT_EQ(splitLines(run.output), expand(c.expected, edition)) << c.name;
  }
}

TEST_P(Protocol, QuitEndsWithoutEndOfInput) {
  // The input stays open, so only "quit" can end the engine; if it were ignored, the wait would
  // time out and the exit code would be -1.
  EngineRun run = runEngine(GetParam(), "uci\nquit\n", false);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(splitLines(run.output), uciAnswer(editionOf(GetParam())));
}

TEST_P(Protocol, EndOfInputEndsWithCodeZero) {
  EXPECT_EQ(runEngine(GetParam(), "", true).exitCode, 0);
}

// The ELF class byte tells a 32-bit from a 64-bit executable.
TEST_P(Protocol, ExecutableHasItsWordSize) {
  std::ifstream file(GetParam(), std::ios::binary);
  // Zeroed so that a file that cannot be read leaves class 0, which matches neither 1 (32-bit) nor
  // 2 (64-bit) and fails the test.
  char header[5] = {};
  file.read(header, sizeof header);
  EXPECT_EQ(header[4], editionOf(GetParam()).bits == 64 ? 2 : 1);
}

// Only the C runtime may be linked dynamically (the sanitizers bring their own
// runtimes into a sanitized build, which is no deliverable).
TEST_P(Protocol, LinksOnlyTheCRuntime) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP();
#endif
  const std::string text = commandOutput("readelf -d '" + GetParam() + "'");
  // Without this check, a readelf that failed or printed nothing would leave the loop below
  // nothing to test, and the test would pass.
  ASSERT_NE(text.find("(NEEDED)"), std::string::npos);
  for (const std::string& line : splitLines(text)) {
    if (line.find("(NEEDED)") == std::string::npos) continue;
    // readelf prints a library as "[libc.so.6]"; the opening bracket ties the match to the start
    // of the name, while the version after it may vary.
    bool cRuntime = line.find("[libc.so") != std::string::npos ||
                    line.find("[libm.so") != std::string::npos ||
                    line.find("[ld-linux") != std::string::npos;
    EXPECT_TRUE(cRuntime) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, Protocol, testing::ValuesIn(enginePaths()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the raw path cannot serve.
                           return engineLabel(info.param);
                         });
// The 32-bit unit-test build has no engines to drive.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Protocol);

}  // namespace

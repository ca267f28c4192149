// The Windows builds under Wine. Each engine starts through the pipe relay, as a
// Windows GUI starts it, and must answer as its Linux twin (the build with the
// same name) does: the same identification and the same trees. The commands
// that reach a running search must reach it, also on a Unix pipe, at a console
// and on a pipe that delivers reads of no bytes, and take effect within a check
// or two of the search; the end of the input stops any search. vell-tool.exe
// must print the Linux bench counts, and every program may import Windows' own
// DLLs only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "checkclock.h"
#include "partialline.h"
#include "processes.h"

namespace {

// The first answer of a 32-bit engine can take minutes: where the machine cannot
// run 32-bit programs, Wine's 32-bit loader runs under emulation.
constexpr int StartPatience = 300000;  // ms
constexpr int Patience = 60000;        // ms, once the engine answers

int millisSince(std::chrono::steady_clock::time_point start) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now() - start)
                 .count());
}

// A Windows program ends its lines with CR LF; the comparisons drop the CR.
std::vector<std::string> withoutCarriageReturns(std::vector<std::string> lines) {
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  return lines;
}

// An info line without its speed, the one field that differs between runs.
std::string withoutSpeed(const std::string& line) {
  const size_t at = line.find(" nps ");
  if (at == std::string::npos) return line;
  const size_t end = line.find(' ', at + 5);
  return line.substr(0, at) + (end == std::string::npos ? "" : line.substr(end));
}

std::string fileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The deterministic part of a GUI session: the identification, the answer to
// "isready", the result of 'go depth 9' on a few positions, searched one after
// another in one engine with a 16 MB table, and an analysis of three lines.
constexpr const char* TreePositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
};

std::vector<std::string> identificationAndTrees(EngineSession& engine, int startPatience) {
  std::vector<std::string> lines;
  engine.send("uci\nsetoption name Traffic Limit value Ultrafast\nsetoption name Hash value 16\nisready\n");
  EXPECT_TRUE(engine.readUntil("readyok", lines, startPatience)) << engine.transcript();
  // A "go" that arrives during a search is ignored: one search at a time.
  for (const char* fen : TreePositions) {
    engine.send(std::string("position fen ") + fen + "\ngo depth 9\n");
    EXPECT_TRUE(engine.readUntil("bestmove ", lines, Patience)) << engine.transcript();
  }
  // Three lines of every iteration, as an analysing GUI asks for them.
  engine.send(std::string("setoption name MultiPV value 3\nsetoption name Traffic Limit value Fast\n"
                          "setoption name Traffic Depth value 0\nposition fen ") +
              TreePositions[3] + "\ngo depth 7\n");
  EXPECT_TRUE(engine.readUntil("bestmove ", lines, Patience)) << engine.transcript();
  engine.send("setoption name MultiPV value 1\nsetoption name Traffic Limit value Ultrafast\n");
  lines = withoutCarriageReturns(lines);
  std::transform(lines.begin(), lines.end(), lines.begin(), withoutSpeed);
  return lines;
}

// Sends "quit" and reads what the engine prints until it has ended; it must
// end with 0.
std::vector<std::string> linesUntilExit(EngineSession& engine) {
  engine.send("quit\n");
  std::vector<std::string> lines;
  engine.readUntil("no line starts like this", lines, Patience);
  EXPECT_EQ(engine.waitForExit(Patience), 0) << engine.transcript();
  return lines;
}

// Starts go with "isready" after it, and reads to the answer to that: the search
// then runs, or has answered.
std::vector<std::string> linesOnceSearching(EngineSession& engine, const std::string& go) {
  engine.send(go + "\nisready\n");
  std::vector<std::string> lines;
  EXPECT_TRUE(engine.readUntil("readyok", lines, Patience)) << go << engine.transcript();
  return lines;
}

class WindowsEngine : public testing::TestWithParam<std::string> {
 protected:
  std::string linuxTwin() const { return std::string(VELL_LINUX_BUILD) + "/" + fileName(GetParam()); }
  // The same engine started another way: "direct" on the input this process
  // gives it, or "empty-messages" behind the relay (see windows-tests.cmake).
  std::string startedBy(const std::string& way) const {
    const std::string& relayed = GetParam();
    const size_t slash = relayed.rfind('/');
    return relayed.substr(0, slash) + "/" + way + relayed.substr(slash);
  }
};

TEST_P(WindowsEngine, ServesAGuiSessionThroughTheRelay) {
  EngineSession windows(GetParam());
  const auto answers = identificationAndTrees(windows, StartPatience);
  ASSERT_FALSE(answers.empty());
  EngineSession twin(linuxTwin());
  EXPECT_EQ(answers, identificationAndTrees(twin, Patience)) << "the Linux build answers otherwise";
  EXPECT_EQ(countPrefix(answers, "bestmove "), 5);
  EXPECT_EQ(std::count_if(answers.begin(), answers.end(),
                          [](const std::string& line) { return line.find(" multipv 3 ") != std::string::npos; }),
            7) << "seven iterations, the last one's lines the final lines";

  // An infinite search and a ponder search wait, and answer "stop" and
  // "ponderhit" within a check or two.
  windows.send("position startpos\n");
  expectCommandActsAtOnce(windows, "go infinite", "stop", "\n", Patience);
  windows.send("position startpos moves e2e4\n");
  expectCommandActsAtOnce(windows, "go ponder wtime 100000 btime 100000", "ponderhit", "\n", Patience);

  EXPECT_EQ(countPrefix(linesOnceSearching(windows, "position startpos\ngo infinite"), "bestmove"), 0);
  EXPECT_EQ(countPrefix(linesUntilExit(windows), "bestmove"), 0) << "quit ends a search unanswered";
}

// The end of the input stops every search, within the checks the reader thread
// needs to see it; one that holds its answer as well.
TEST_P(WindowsEngine, EndOfInputStopsEverySearch) {
  expectEndOfInputStopsEverySearch(GetParam(), StartPatience, Patience, ReaderThreadNodes);
  // A ponder search that reached its depth holds its answer in a read, which the end ends.
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync("position startpos\n", StartPatience)) << engine.transcript();
  engine.send("go ponder depth 2\n");
  std::vector<std::string> lines;
  EXPECT_TRUE(engine.readUntil("info depth 2 ", lines, Patience)) << engine.transcript();
  engine.closeInput();
  EXPECT_TRUE(engine.readUntil("bestmove ", lines, Patience)) << engine.transcript();
  EXPECT_EQ(engine.waitForExit(Patience), 0);
  EXPECT_EQ(countPrefix(splitLines(engine.transcript()), "bestmove "), 1);
}

// Whether the engine is a 32-bit program that Wine runs under emulation: there
// Wine itself cannot keep a second thread running, as a program that only starts
// two threads and waits for them shows (it faults under qemu-i386 7.2).
bool emulatedWithThreads(const std::string& launcher) {
  return std::string(VELL_I386_LAUNCHER) != "" && launcher.find("vell-w32") != std::string::npos;
}

// On four threads every kind of search answers with a legal move (as the Linux
// vell-tool lists them), and "stop" and the end of the input still reach it.
TEST_P(WindowsEngine, SearchesOnFourThreads) {
  if (emulatedWithThreads(GetParam()))
    GTEST_SKIP() << "Wine runs 32-bit programs under qemu-i386 here, which faults with threads";
  struct Case {
    const char* fen;
    const char* go;
  };
  const Case cases[] = {
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "go depth 8"},
      {"r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7", "go movetime 500"},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "go infinite"},
  };
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync("setoption name Threads value 4\n", StartPatience)) << engine.transcript();
  for (const Case& c : cases) {
    // A search still running once "isready" is answered gets a "stop".
    std::vector<std::string> lines = linesOnceSearching(engine, std::string("position fen ") + c.fen + "\n" + c.go);
    if (countPrefix(lines, "bestmove ") == 0) {
      engine.send("stop\n");
      EXPECT_TRUE(engine.readUntil("bestmove ", lines, Patience)) << c.go << engine.transcript();
    }
    const std::vector<std::string> answer = withoutCarriageReturns({lines.back()});
    std::string move = answer[0].substr(9);
    move = move.substr(0, move.find(' '));
    bool legal = false;
    for (const std::string& line : runTool(std::string("divide '") + c.fen + "' 1").lines)
      legal |= line.compare(0, move.size() + 1, move + ":") == 0;
    EXPECT_TRUE(legal) << c.fen << ": " << answer[0];
  }
  EXPECT_EQ(countPrefix(linesOnceSearching(engine, "go infinite"), "bestmove"), 0);
  engine.closeInput();
  std::vector<std::string> lines;
  EXPECT_TRUE(engine.readUntil("bestmove ", lines, Patience)) << engine.transcript();
  EXPECT_EQ(engine.waitForExit(Patience), 0);
}

TEST_P(WindowsEngine, APartialLineDoesNotStallTheSearch) {
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync("", StartPatience)) << engine.transcript();
  expectPartialLineDoesNotStall(engine, "\n", Patience);
}

// On a plain Unix pipe, as a Linux GUI starts it, the engine cannot peek at its
// input and reads it on a thread of its own: commands reach a running search,
// lines may come in parts, and the end of the input (a read of no bytes there)
// stops the search and the program.
TEST_P(WindowsEngine, ReadsAUnixPipeWithoutTheRelay) {
  EngineSession engine(startedBy("direct"));
  ASSERT_TRUE(engine.sendAndSync("position startpos\n", StartPatience)) << engine.transcript();
  expectCommandActsAtOnce(engine, "go infinite", "stop", "\n", Patience);
  expectPartialLineDoesNotStall(engine, "\n", Patience);
  EXPECT_EQ(countPrefix(linesOnceSearching(engine, "go infinite"), "bestmove"), 0);
  engine.closeInput();
  std::vector<std::string> lines;
  EXPECT_TRUE(engine.readUntil("bestmove ", lines, Patience)) << engine.transcript();
  EXPECT_EQ(engine.waitForExit(Patience), 0);

  EngineSession ended(startedBy("direct"), EndedInput{"position startpos\ngo infinite\n" +
                                                      queuedBehindChecks("", "\n")});
  lines.clear();
  ended.readUntil("no line starts like this", lines, StartPatience);
  EXPECT_EQ(ended.waitForExit(Patience), 0);
  expectAnsweredWithinChecks(lines, "the end of the input", ReaderThreadNodes);
}

// At a console (Wine's, on a terminal) the engine reads whole typed lines. The
// release of Enter stays queued after every line, and must not make a timed
// search wait for the next line before it may answer; a line still being typed
// must not stall a search either, also not one that takes more events than the
// probe once looked at (512: 300 characters, each pressed and released). A line
// ends with Enter, a carriage return.
TEST_P(WindowsEngine, ServesTypedCommandsAtAConsole) {
  EngineSession engine(startedBy("direct"), EngineInput::Terminal);
  // What is typed before Wine's console takes over the terminal reaches it with
  // its Enter turned into a line feed, which ends no line: "isready" is typed
  // until the console answers, then the answers to the earlier tries pass.
  std::vector<std::string> lines;
  const auto begun = std::chrono::steady_clock::now();
  bool ready = false;
  while (!ready && millisSince(begun) < StartPatience) {
    engine.send("isready\r");
    ready = engine.readUntil("readyok", lines, 2000);
  }
  ASSERT_TRUE(ready) << engine.transcript();
  // A search that waited for a line's end would wait for the next line, which
  // only comes after its answer: it would never answer. The answers to the
  // earlier tries come before this one.
  engine.send("position startpos\rgo movetime 1000\r");
  ASSERT_TRUE(engine.readUntil("bestmove ", lines, Patience)) << engine.transcript();
  expectPartialLineDoesNotStall(engine, "\r", Patience);
  // The characters come once the search has shown its first iterations.
  engine.send("setoption name Traffic Depth value 0\rgo movetime 1000\r");
  ASSERT_TRUE(engine.readUntil("info depth 2 ", lines, Patience)) << engine.transcript();
  engine.send(std::string(300, 'x'));
  EXPECT_TRUE(engine.readUntil("bestmove ", lines, Patience))
      << "300 characters typed without Enter" << engine.transcript();
  engine.send("\risready\r");  // the unknown command ends
  EXPECT_TRUE(engine.readUntil("readyok", lines, Patience)) << engine.transcript();
  engine.send("quit\r");
  EXPECT_EQ(engine.waitForExit(Patience), 0);
}

// The console mode that the relay says before it starts the engine or after the
// engine has ended; empty when it does not come.
std::string consoleMode(EngineSession& engine, const std::string& when, int patience) {
  std::vector<std::string> lines;
  const std::string prefix = "console mode " + when + " ";
  if (!engine.readUntil(prefix, lines, patience)) return "";
  return withoutCarriageReturns(lines).back().substr(prefix.size());
}

// Started from a console window, the engine shares the console with whoever
// typed there before it ran. What was typed ahead are its first commands, and
// the console mode that it changes (it turns window and mouse input off) is
// the same again once it has ended. The end of the input at a console (Ctrl+Z
// and Enter) cannot be typed here: Wine leaves the terminal's suspend character
// on, Ctrl+Z, so that it never reaches the console; the program ends by "quit",
// which leaves through exit() as the end of the input does.
// The lines typed ahead also hold a line too long for one read: the only probe
// of a 'go depth 2' search (after the first iteration) begins it, and the
// blocking read of the next command finishes it; then the probes of the next
// search must not wait for a line's end as if that line were still unfinished.
TEST_P(WindowsEngine, AnswersCommandsTypedAheadAtAConsole) {
  EngineSession engine(startedBy("console"), EngineInput::Terminal);
  std::vector<std::string> lines;
  // The relay says "typing" once Enter reaches its console as Enter.
  const auto begun = std::chrono::steady_clock::now();
  bool typing = false;
  while (!typing && millisSince(begun) < StartPatience) {
    engine.send("\r");
    typing = engine.readUntil("typing", lines, 500);
  }
  ASSERT_TRUE(typing) << engine.transcript();
  engine.send("uci\rposition startpos\rgo depth 2\r" + std::string(70000, 'x') + "\risready\r");
  const std::string before = consoleMode(engine, "before", Patience);
  ASSERT_NE(before, "") << engine.transcript();
  // Under emulation the engine may take minutes to start: "isready" is typed
  // until it answers, and the first answer must come after those to the lines
  // typed ahead.
  lines.clear();
  const auto started = std::chrono::steady_clock::now();
  bool ready = false;
  while (!ready && millisSince(started) < StartPatience) {
    ready = engine.readUntil("readyok", lines, 2000);
    if (!ready) engine.send("isready\r");
  }
  ASSERT_TRUE(ready) << engine.transcript();
  EXPECT_EQ(countPrefix(lines, "uciok"), 1) << "the lines typed ahead went";
  EXPECT_EQ(countPrefix(lines, "bestmove "), 1) << "the lines typed ahead went";
  // A probe that waited for a line's end would wait for a line that only comes
  // after the answer. Answers to further tries of "isready" come before it.
  engine.send("go movetime 1000\r");
  EXPECT_TRUE(engine.readUntil("bestmove ", lines, Patience))
      << "the search's probe waited for a line's end" << engine.transcript();
  engine.send("quit\r");
  EXPECT_EQ(consoleMode(engine, "after", Patience), before);
  EXPECT_EQ(engine.waitForExit(Patience), 0);
}

// A read of no bytes from a pipe means that the GUI wrote no bytes, not that the
// input has ended.
TEST_P(WindowsEngine, ReadsOfNoBytesDoNotEndTheInput) {
  EngineSession engine(startedBy("empty-messages"));
  ASSERT_TRUE(engine.sendAndSync("uci\nposition startpos\n", StartPatience)) << engine.transcript();
  expectCommandActsAtOnce(engine, "go infinite", "stop", "\n", Patience);
  engine.closeInput();
  EXPECT_EQ(engine.waitForExit(Patience), 0);
}

INSTANTIATE_TEST_SUITE_P(Wine, WindowsEngine, testing::ValuesIn(enginePaths()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return engineLabel(info.param);
                         });

// Runs a Windows program under Wine, for at most five minutes; arguments may
// hold the shell's redirections. Its standard output.
std::string underWine(const std::string& arguments, int* exitCode = nullptr) {
  return commandOutput(std::string("WINEPREFIX='") + VELL_WINE_PREFIX + "' timeout 300 '" + VELL_WINE +
                           "' " + arguments + " 2>/dev/null",
                       exitCode);
}

const std::string WindowsTool = std::string(VELL_WINDOWS_64) + "/vell-tool.exe";
const std::string WindowsEngine64 = std::string(VELL_WINDOWS_64) + "/vell-w64.exe";

TEST(WindowsBuilds, ImportOnlyWindowsOwnDlls) {
  const std::vector<std::string> allowed = {"kernel32.dll", "msvcrt.dll"};
  for (const std::string& program :
       {WindowsEngine64, WindowsTool, std::string(VELL_WINDOWS_32) + "/vell-w32.exe",
        std::string(VELL_WINDOWS_32) + "/vell-w32-pop.exe"}) {
    int imports = 0;
    for (const std::string& line : splitLines(commandOutput("objdump -p '" + program + "'"))) {
      const size_t at = line.find("DLL Name: ");
      if (at == std::string::npos) continue;
      std::string dll = line.substr(at + 10);
      std::transform(dll.begin(), dll.end(), dll.begin(), [](unsigned char c) { return std::tolower(c); });
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), dll), allowed.end()) << program << " imports " << dll;
      ++imports;
    }
    EXPECT_GT(imports, 0) << program;
  }
}

// The per-position node counts and the signature; the times and speeds differ.
std::vector<std::string> benchCounts(const std::vector<std::string>& lines) {
  std::vector<std::string> counts;
  for (const std::string& line : lines)
    if (startsWith(line, "position ") || startsWith(line, "Bench: ")) counts.push_back(line);
  return counts;
}

TEST(WindowsBuilds, ToolBenchMatchesLinux) {
  int exitCode = -1;
  const auto windows = benchCounts(withoutCarriageReturns(splitLines(underWine("'" + WindowsTool + "' bench", &exitCode))));
  EXPECT_EQ(exitCode, 0);
  ToolRun linux = runTool("bench");
  ASSERT_EQ(linux.exitCode, 0);
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows, benchCounts(linux.lines));
}

// A file never makes a read wait, so commands from a file reach a running
// search: here "isready" and the "stop" that ends an infinite search.
TEST(WindowsBuilds, CommandsFromAFileReachTheSearch) {
  const std::string input = std::string(VELL_LINUX_BUILD) + "/wine-file-input.txt";
  const std::string commands = "position startpos\ngo infinite\nisready\nstop\n";
  ASSERT_EQ(commandOutput("printf '" + commands + "' > '" + input + "' && echo ok"), "ok\n");
  int exitCode = -1;
  const auto lines = withoutCarriageReturns(
      splitLines(underWine("'" + WindowsEngine64 + "' < '" + input + "'", &exitCode)));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(countPrefix(lines, "readyok"), 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(startsWith(lines.back(), "bestmove ")) << "stop answered, then the end of the file";
}

}  // namespace

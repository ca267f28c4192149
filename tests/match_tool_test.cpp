// vell-tool match end to end: a short real match between two copies of the
// engine, fake engines that lose on time, move illegally, crash or hang, and
// command lines it must refuse.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "processes.h"

namespace {

std::string enginePath() { return enginePaths().front(); }

std::string fakeEngine(const std::string& mode) {
  return "'cmd=bash " + std::string(VELL_MATCH_TEST_DIR) + "/fake-engine.sh " + mode + "'";
}

std::string tempPath(const char* name) { return testing::TempDir() + name; }

std::string toolCommand(const std::string& arguments) {
  return std::string(VELL_TOOL_PATH) + " " + arguments;
}

// The fault counts of the summary's row for an engine: time, illegal, crash, hang.
std::vector<int> faultRow(const ToolRun& run, const std::string& name) {
  bool inTable = false;
  for (const std::string& line : run.lines) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "faults") inTable = true;
    if (!inTable || line.compare(0, 2 + name.size(), "  " + name) != 0) continue;
    std::istringstream counts(line.substr(2 + name.size()));
    std::vector<int> row;
    for (int count; counts >> count;) row.push_back(count);
    return row;
  }
  return {};
}

int linesStartingWith(const ToolRun& run, const std::string& prefix) {
  int count = 0;
  for (const std::string& line : run.lines) count += line.compare(0, prefix.size(), prefix) == 0;
  return count;
}

bool hasLineWith(const ToolRun& run, const std::string& text) {
  for (const std::string& line : run.lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::string fileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Fast games on a shared machine: a busy scheduler can hold a process back for
// far longer than the usual 10 ms tolerance, so the clock gets a generous one
// here; the engine keeps 50 ms in reserve on top of it.
TEST(MatchTool, PlaysAShortMatchIntoAPgnThatPgncheckAccepts) {
  const std::string pgn = tempPath("match-real.pgn");
  // A position with Black to move (the Ruy Lopez after 4. Ba4), then moves from the start.
  const std::string openings = tempPath("match-openings.txt");
  std::ofstream(openings) << "r1bqkbnr/1ppp1ppp/p1n5/4p3/B3P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 1 4\n"
                          << "1. d4 Nf6 2. c4 e6 3. Nc3 Bb4 {Nimzo-Indian}\n";
  const ToolRun run =
      runTool("match --engine cmd=" + enginePath() + " name=First --engine cmd=" + enginePath() +
              " name=Second option.Hash=8 --games 4 --tc 1+0.01 " +
              "--tolerance 250 --concurrency 2 --openings " + openings + " --seed 0 --pgn " + pgn);
  std::string output;
  for (const std::string& line : run.lines) output += line + "\n";
  EXPECT_EQ(run.exitCode, 0) << output;
  EXPECT_EQ(linesStartingWith(run, "game "), 4) << output;
  EXPECT_TRUE(hasLineWith(run, "First: W/D/L ")) << output;
  EXPECT_EQ(faultRow(run, "First"), (std::vector<int>{0, 0, 0, 0})) << output;
  EXPECT_EQ(faultRow(run, "Second"), (std::vector<int>{0, 0, 0, 0})) << output;

  const ToolRun check = runTool("pgncheck " + pgn);
  EXPECT_EQ(check.exitCode, 0) << fileText(pgn);
  EXPECT_EQ(check.lines.back(), "4 games, 0 with errors");
  const std::string games = fileText(pgn);
  EXPECT_NE(games.find("[TimeControl \"1+0.01\"]"), std::string::npos);
  EXPECT_NE(games.find("[FEN \"r1bqkbnr/1ppp"), std::string::npos) << games;
  EXPECT_NE(games.find("\n\n4... "), std::string::npos) << games;
  EXPECT_NE(games.find("[Opening \"Nimzo-Indian\"]"), std::string::npos) << games;
  EXPECT_NE(games.find("[Termination \"normal\"]"), std::string::npos) << games;
  // Engine moves carry the mover's score, the depth and the time.
  EXPECT_TRUE(std::regex_search(games, std::regex(R"(\{[+-]([0-9]+\.[0-9]{2}|M[0-9]+)/[0-9]+ )"
                                                  R"([0-9]+\.[0-9]{2}s\})")))
      << games;
}

// Chess960 from the start positions, both engines told so; the PGN names the
// variant and each game's start, and replays under Chess960's castling rules.
TEST(MatchTool, PlaysChess960GamesThatPgncheckReplays) {
  const std::string pgn = tempPath("match-chess960.pgn");
  const ToolRun run =
      runTool("match --engine cmd=" + enginePath() + " name=First --engine cmd=" + enginePath() +
              " name=Second --variant chess960 --games 2 " + "--depth 3 --seed 5 --pgn " + pgn);
  std::string output;
  for (const std::string& line : run.lines) output += line + "\n";
  EXPECT_EQ(run.exitCode, 0) << output;
  EXPECT_EQ(linesStartingWith(run, "game "), 2) << output;
  EXPECT_TRUE(hasLineWith(run, "(the Chess960 start positions)")) << output;

  const ToolRun check = runTool("pgncheck " + pgn);
  const std::string games = fileText(pgn);
  EXPECT_EQ(check.exitCode, 0) << games;
  ASSERT_FALSE(check.lines.empty());
  EXPECT_EQ(check.lines.back(), "2 games, 0 with errors") << games;
  EXPECT_TRUE(std::regex_search(
      games,
      std::regex("\\[Variant \"Chess960\"\\]\n\\[SetUp \"1\"\\]\n\\[FEN \"[bnrqk]{8}/pppppppp/"
                 "8/8/8/8/PPPPPPPP/[BNRQK]{8} w KQkq - 0 1\"\\]")))
      << games;
  // The pair plays one start position, once with each engine as White.
  std::vector<std::string> fens;
  for (size_t at = games.find("[FEN "); at != std::string::npos; at = games.find("[FEN ", at + 1))
    fens.push_back(games.substr(at, games.find('\n', at) - at));
  ASSERT_EQ(fens.size(), 2u) << games;
  EXPECT_EQ(fens[0], fens[1]);
}

struct FaultCase {
  const char* mode;
  const char* options;  // clock and grace
  int column;           // in the fault row: time, illegal, crash, hang
  const char* reason;   // in the progress line of each game
  const char* termination;
};

// clang-format off
constexpr FaultCase FaultCases[] = {
    {"overrun",   "--tc 1+0 --grace 3000", 0, "loses on time",                 "time forfeit"},
    {"illegal",   "--tc 1+0",              1, "plays an illegal move: e2e5",   "rules infraction"},
    {"malformed", "--tc 1+0",              1, "sends a malformed move: castles", "rules infraction"},
    {"crash",     "--tc 1+0",              2, "engine crashed",                "abandoned"},
    {"hang",      "--tc 1+0 --grace 500",  3, "engine hangs",                  "abandoned"},
};
// clang-format on

// The fake engine goes wrong at its first move in both games of a pair, once as
// White and once as Black after the engine's first move; it is started afresh
// after a crash or a hang. Each fault loses the game and is counted for it alone.
TEST(MatchTool, CountsEachKindOfFaultAgainstTheEngineThatMadeIt) {
  for (const FaultCase& c : FaultCases) {
    const std::string pgn = tempPath("match-fault.pgn");
    const ToolRun run =
        runTool("match --engine " + fakeEngine(c.mode) + " name=Fake --engine cmd=" + enginePath() +
                " name=Vell --games 2 " + c.options + " --pgn " + pgn);
    std::string output;
    for (const std::string& line : run.lines) output += line + "\n";
    EXPECT_EQ(run.exitCode, 1) << c.mode << "\n" << output;
    std::vector<int> expected = {0, 0, 0, 0};
    expected[c.column] = 2;
    EXPECT_EQ(faultRow(run, "Fake"), expected) << c.mode << "\n" << output;
    EXPECT_EQ(faultRow(run, "Vell"), (std::vector<int>{0, 0, 0, 0})) << c.mode << "\n" << output;
    EXPECT_TRUE(hasLineWith(run, "Fake: W/D/L 0/0/2")) << c.mode << "\n" << output;
    EXPECT_TRUE(hasLineWith(run, "(White " + std::string(c.reason)) ||
                hasLineWith(run, "(White's " + std::string(c.reason)))
        << c.mode << "\n"
        << output;
    EXPECT_TRUE(hasLineWith(run, "(Black " + std::string(c.reason)) ||
                hasLineWith(run, "(Black's " + std::string(c.reason)))
        << c.mode << "\n"
        << output;

    const std::string games = fileText(pgn);
    EXPECT_NE(games.find("[Termination \"" + std::string(c.termination) + "\"]"), std::string::npos)
        << c.mode << "\n"
        << games;
    EXPECT_EQ(runTool("pgncheck " + pgn).exitCode, 0) << c.mode << "\n" << games;
  }
}

// Whatever an engine answers, the match's PGN reads back: a brace that would
// close the comment early and a NUL byte that would cut it are left out of it,
// and the log shows the NUL as \x00.
TEST(MatchTool, WritesAPgnThatReadsBackWhateverTheEngineSays) {
  for (const char* mode : {"brace", "nul"}) {
    const std::string pgn = tempPath("match-text.pgn"), log = tempPath("match-text.log");
    const ToolRun run = runTool("match --engine " + fakeEngine(mode) + " name=Fake --engine cmd=" +
                                enginePath() + " name=Vell --games 2 --tc 1+0 --pgn " + pgn +
                                " --log " + log);
    EXPECT_EQ(run.exitCode, 1) << mode;
    const std::string games = fileText(pgn);
    const ToolRun check = runTool("pgncheck " + pgn);
    EXPECT_EQ(check.exitCode, 0) << mode << "\n" << games;
    ASSERT_FALSE(check.lines.empty()) << mode;
    EXPECT_EQ(check.lines.back(), "2 games, 0 with errors") << mode << "\n" << games;
    EXPECT_EQ(games.find('\0'), std::string::npos) << mode;
    if (std::string(mode) == "nul") {
      EXPECT_NE(fileText(log).find("Fake > bestmove e2e4\\x00x}"), std::string::npos);
      EXPECT_NE(games.find("malformed move: e2e4x"), std::string::npos) << games;
    }
  }
}

// A PGN file or a log that cannot be written fails the match: the games would
// be lost without a word.
TEST(MatchTool, FailsWhenItsFilesCannotBeWritten) {
  for (const char* file : {"--pgn", "--log"}) {
    int exitCode = -1;
    const std::string errors =
        commandOutput(toolCommand("match --engine cmd=" + enginePath() + " --engine cmd=" +
                                  enginePath() + " --games 2 --depth 1 " + file +
                                  " /dev/full 2>&1 >/dev/null"),
                      &exitCode);
    EXPECT_EQ(exitCode, 2) << file;
    EXPECT_NE(errors.find("cannot write /dev/full: No space left on device"), std::string::npos)
        << file << ": " << errors;
  }
}

// An engine that exits at once is said to have exited, with its status, not
// to have kept quiet.
TEST(MatchTool, SaysHowAnEngineEndedBeforeItsGreeting) {
  int exitCode = -1;
  const std::string errors = commandOutput(
      toolCommand("match --engine cmd=/bin/false --engine cmd=" + enginePath() + " 2>&1"),
      &exitCode);
  EXPECT_EQ(exitCode, 2);
  EXPECT_EQ(errors, "vell-tool match: /bin/false exited with status 1 before uciok\n");
}

// Two fakes that each lose at their first move: White loses every game, so the
// first engine loses, wins, loses, ... With elo1 = 400 (a score of 0.909) the
// LLR falls to -2.05, -1.34, -2.60, -2.01 and -3.23 after game 7, below the
// lower bound: H0 is accepted and no further game starts.
TEST(MatchTool, StopsOnceTheSprtDecides) {
  const ToolRun run = runTool("match --engine " + fakeEngine("illegal") + " name=A --engine " +
                              fakeEngine("illegal") + " name=B --games 20 --tc 1+0 " +
                              "--concurrency 1 --sprt 0 400");
  std::string output;
  for (const std::string& line : run.lines) output += line + "\n";
  EXPECT_EQ(linesStartingWith(run, "game "), 7) << output;
  EXPECT_TRUE(hasLineWith(run,
                          "game 7/20: A - B 0-1 (White plays an illegal move: e2e5); "
                          "A W/D/L 3/0/4, LLR -3.23 [-2.94, 2.94]"))
      << output;
  EXPECT_TRUE(hasLineWith(run, "SPRT accepts H0 (Elo <= 0) after 7 games")) << output;
  EXPECT_TRUE(hasLineWith(run,
                          "SPRT elo0 0, elo1 400, alpha 0.05, beta 0.05: LLR -3.23 "
                          "[-2.94, 2.94], H0 accepted"))
      << output;
}

TEST(MatchTool, RefusesCommandLinesThatMakeNoMatch) {
  const std::string vell = " --engine cmd=" + enginePath();
  const std::string badOpenings = tempPath("match-bad-openings.txt");
  std::ofstream(badOpenings) << "1. e4 e5\n1. e4 Ke7 2. Ke3\n";
  const std::string cases[] = {
      "match",
      "match" + vell,
      "match" + vell + vell + vell,
      "match --engine name=NoCommand" + vell,
      "match" + vell + " colour=blue" + vell,
      "match" + vell + vell + " --games 0",
      "match" + vell + vell + " --tc fast",
      "match" + vell + vell + " --tc 0+1",
      "match" + vell + vell + " --depth",
      "match" + vell + vell + " --sprt 5 0",
      "match" + vell + vell + " --alpha 0.7",
      "match" + vell + vell + " --fast",
      "match" + vell + vell + " --openings /nonexistent/openings.txt",
      "match" + vell + vell + " --openings " + badOpenings,
      "match --engine cmd=/nonexistent/engine" + vell,
      "match" + vell + " option.NoSuchOption=1" + vell,
      "match" + vell + vell + " --pgn /nonexistent/dir/games.pgn",
      "match" + vell + vell + " --variant crazyhouse",
      // The fake engine does not declare UCI_Chess960.
      "match --engine " + fakeEngine("illegal") + vell + " --variant chess960",
  };
  for (const std::string& arguments : cases) {
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_TRUE(run.lines.empty()) << arguments;
  }
}

}  // namespace

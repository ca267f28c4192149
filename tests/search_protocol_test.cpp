// The go command as a GUI sees it, on each built engine: limits, pondering,
// analysis, stopping, the traffic gate, score texts, positions without moves and
// the same tree in every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "checkclock.h"
#include "partialline.h"
#include "processes.h"

namespace {

constexpr int Patience = 30000;  // ms; generous, the 32-bit builds may run emulated

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

// White mates in two: e2e8, and after a8e8 e1e8.
constexpr const char* MateInTwo = "position fen r5k1/5ppp/8/8/8/8/4RPPP/4R1K1 w - - 0 1";

int millisSince(std::chrono::steady_clock::time_point start) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now() - start).count());
}

// Runs a session of one search and ends the input once the answer is there
// (before, the end of the input would stop the search); the engine must then
// exit with 0. Everything it printed.
std::vector<std::string> session(const std::string& engine, const std::string& input) {
  return searchSession(engine, input, Patience);
}

// Lines before the answer, and the answer itself last.
std::vector<std::string> searchLines(EngineSession& engine, int timeoutMs = Patience) {
  std::vector<std::string> lines;
  EXPECT_TRUE(engine.readUntil("bestmove ", lines, timeoutMs)) << engine.transcript();
  return lines;
}

// Reads the running search's lines until one shows the engine's clock past ms
// (the line is kept last); false at the answer or after Patience.
bool readPastEngineMillis(EngineSession& engine, long long ms, std::vector<std::string>& lines) {
  while (engine.readUntil("", lines, Patience)) {
    if (startsWith(lines.back(), "bestmove")) return false;
    if (engineMillis(lines.back()) > ms) return true;
  }
  return false;
}

// Sends "isready" and reads to its answer: every line the engine printed
// before it read "isready" is then among lines. A search that answered by
// itself has printed its "bestmove" there.
void readThroughIsready(EngineSession& engine, std::vector<std::string>& lines) {
  engine.send("isready\n");
  EXPECT_TRUE(engine.readUntil("readyok", lines, Patience)) << engine.transcript();
}

// Sends "quit" and reads what the engine prints until it has ended.
std::vector<std::string> linesUntilExit(EngineSession& engine) {
  engine.send("quit\n");
  std::vector<std::string> lines;
  engine.readUntil("no line starts like this", lines, Patience);
  EXPECT_EQ(engine.waitForExit(Patience), 0) << engine.transcript();
  return lines;
}

// What a timed search took, as the test saw it: its lines to the answer, the
// milliseconds from "go" to the answer, and how the engine's main thread and
// this test spent them by the kernel's count (-1 where it does not say): how
// long the thread ran, and how long the machine kept each waiting for a
// processor. What the engine did is the time less what was withheld.
struct TimedSearch {
  std::vector<std::string> lines;
  long long wallMs = 0;
  long long engineRanMs = -1;
  long long withheldMs = -1;
};

TimedSearch timedSearch(EngineSession& engine, const std::string& go) {
  const int pid = engine.pid();
  const ProcessorTime engineBefore = processorTime(pid, pid), ownBefore = ownProcessorTime();
  const auto start = std::chrono::steady_clock::now();
  engine.send(go + "\n");
  TimedSearch search;
  search.lines = searchLines(engine);
  search.wallMs = millisSince(start);
  const ProcessorTime engineAfter = processorTime(pid, pid), ownAfter = ownProcessorTime();
  if (engineBefore.runningMs >= 0 && engineAfter.runningMs >= 0 && ownBefore.runningMs >= 0 &&
      ownAfter.runningMs >= 0) {
    search.engineRanMs = engineAfter.runningMs - engineBefore.runningMs;
    search.withheldMs = engineAfter.waitingMs - engineBefore.waitingMs + ownAfter.waitingMs -
                        ownBefore.waitingMs;
  }
  return search;
}

constexpr long long DefaultMoveOverhead = 50;  // ms
constexpr long long Slack = 100;               // ms, for a check, a line and the pipes
constexpr long long AtOnce = 1000;             // ms, for an answer without a search
// Every iteration and every new best shows, each with the engine's clock.
constexpr const char* EveryLine = "setoption name Traffic Depth value 0\n";

// The search ends at the first check past its budget, so only its final line
// may show the engine's clock beyond it: every earlier line reads at most
// budgetMs. One that searched on past its budget would print lines beyond.
void expectLinesWithinBudget(const std::vector<std::string>& lines, long long budgetMs,
                             const std::string& what) {
  for (size_t i = 0; i + 2 < lines.size(); ++i)
    EXPECT_LE(engineMillis(lines[i]), budgetMs + 1) << what << ": searched on past its time\n" << lines[i];
}

// The answer came within boundMs of "go", leaving out the time the machine
// withheld from the engine and from the test: what it spent by its own doing.
void expectAnswerWithin(const TimedSearch& search, long long boundMs, const std::string& what) {
  if (search.withheldMs < 0) return;  // without the kernel's count, the lines alone tell
  EXPECT_LE(search.wallMs - search.withheldMs, boundMs)
      << what << ": " << search.wallMs << " ms, of which the machine withheld " << search.withheldMs;
}

// From "go" to the answer the engine's main thread ran or was ready to run:
// it never slept, waiting for another thread, say.
void expectNoSleepBeforeTheAnswer(const TimedSearch& search, const std::string& what) {
  if (search.withheldMs < 0) return;
  EXPECT_LE(search.wallMs - search.engineRanMs - search.withheldMs, Slack)
      << what << ": " << search.wallMs << " ms, of which the main thread ran " << search.engineRanMs
      << " and the machine withheld " << search.withheldMs;
}

class Search : public testing::TestWithParam<std::string> {};

TEST_P(Search, DepthLimitCompletesItsIterations) {
  auto lines = session(GetParam(),
                       "setoption name Traffic Limit value Fast\nsetoption name Traffic Depth value 0\n"
                       "position startpos\ngo depth 5\n");
  ASSERT_EQ(lines.size(), 7u);  // five iterations, the final line, the answer
  for (int d = 1; d <= 5; ++d) EXPECT_TRUE(startsWith(lines[d - 1], "info depth " + std::to_string(d) + " "));
  EXPECT_TRUE(startsWith(lines[5], "info depth 5 ")) << "the final line repeats the last iteration";
  EXPECT_TRUE(startsWith(lines[6], "bestmove ")) << lines[6];
}

TEST_P(Search, NodeLimitEndsAtTheFirstCheckPastIt) {
  auto lines = session(GetParam(), "position startpos\ngo nodes 10000\n");
  ASSERT_EQ(lines.size(), 2u);
  const long long searched = field(lines[0], "nodes");
  EXPECT_GT(searched, 10000);
  EXPECT_LE(searched, 10240);
}

// A depth or node limit sent with a clock or a move time ends by the time too,
// as a GUI that caps the depth of a timed game needs; alone, it knows no time.
// Each of these would search for minutes to its cap.
TEST_P(Search, DepthOrNodeLimitWithATimeEndsByTheTime) {
  for (const char* go : {"go depth 60 wtime 500 btime 500", "go depth 60 movetime 100",
                         "go nodes 4000000000 movetime 100", "go nodes 4000000000 wtime 300 btime 300"}) {
    const auto lines = session(GetParam(), std::string("position startpos\n") + go + "\n");
    ASSERT_GE(lines.size(), 2u) << go;
    const std::string& result = lines[lines.size() - 2];
    EXPECT_LT(field(result, "depth"), 60) << go << ": " << result;
    EXPECT_LT(field(result, "nodes"), 4000000000LL) << go << ": " << result;
  }
}

TEST_P(Search, UltrafastPrintsOnlyTheResult) {
  auto lines = session(GetParam(),
                       "setoption name Traffic Limit value Ultrafast\nposition startpos\ngo depth 9\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(startsWith(lines[0], "info depth 9 seldepth "));
  EXPECT_TRUE(startsWith(lines[1], "bestmove "));
}

// Exact texts: spacing, the pv's extra space, no ponder move after a one-move line.
TEST_P(Search, ResultLinesHaveTheirExactShape) {
  auto lines = session(GetParam(),
                       "setoption name Traffic Limit value Ultrafast\n"
                       "position fen k7/8/1K6/8/8/8/8/7R b - - 0 1\ngo depth 4\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(startsWith(lines[0], "info depth 4 seldepth ")) << lines[0];
  EXPECT_NE(lines[0].find(" score mate -1 nps "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(" pv a8b8 h1h8  "), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "bestmove a8b8 ponder h1h8 ");
}

// With UCI_ShowWDL each score is followed by "wdl W D L", in per mille of the
// side to move: they sum to 1000, the win rises and the loss falls with the
// score, a mate is certain and a stalemate a draw. Without it, no line carries
// them.
TEST_P(Search, ShowWdlFollowsEachScore) {
  const char* positions[] = {
      "position startpos",
      "position fen 4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1",        // three pawns up
      "position fen 4k3/pp6/8/8/8/8/8/4K3 w - - 0 1",         // two pawns down
      "position fen 4k3/8/8/8/8/8/8/Q3K3 b - - 0 1",          // a queen down
      "position fen r5k1/5ppp/8/8/8/8/4RPPP/4R1K1 w - - 0 1", // mates in two
  };
  for (const char* position : positions) {
    const auto plain = session(GetParam(), std::string(position) + "\ngo depth 6\n");
    for (const std::string& line : plain) EXPECT_EQ(line.find(" wdl "), std::string::npos) << line;
  }
  std::vector<std::array<long long, 4>> last;  // each position's final score, W, D, L
  for (const char* position : positions) {
    const auto lines =
        session(GetParam(), "setoption name UCI_ShowWDL value true\n" + std::string(position) +
                                "\ngo depth 6\n");
    for (const std::string& line : lines) {
      const size_t at = line.find(" score ");
      if (at == std::string::npos) continue;
      std::istringstream words(line.substr(at + 7));
      std::string kind, wdl, next;
      long long value = 0, w = -1, d = -1, l = -1;
      ASSERT_TRUE(words >> kind >> value >> wdl >> w >> d >> l >> next) << line;
      EXPECT_EQ(wdl, "wdl") << "wdl follows the score: " << line;
      EXPECT_EQ(next, "nps") << line;
      EXPECT_TRUE(w >= 0 && d >= 0 && l >= 0 && w + d + l == 1000) << line;
      if (kind == "mate") {
        EXPECT_EQ(value > 0 ? w : l, 1000) << line;
      }
      const long long score = kind == "mate" ? (value > 0 ? 100000 : -100000) : value;
      if (line == lines[lines.size() - 2]) last.push_back({score, w, d, l});
    }
  }
  ASSERT_EQ(last.size(), std::size(positions));
  const auto stalemate = session(GetParam(), "setoption name UCI_ShowWDL value true\n"
                                             "position fen k7/8/1Q6/8/8/8/8/7K b - - 0 1\ngo depth 6\n");
  ASSERT_EQ(stalemate.size(), 2u);
  EXPECT_NE(stalemate[0].find(" score cp 0 wdl 0 1000 0 nps "), std::string::npos) << stalemate[0];
  std::sort(last.begin(), last.end());
  for (size_t i = 1; i < last.size(); ++i) {
    EXPECT_GT(last[i][0], last[i - 1][0]);
    EXPECT_GE(last[i][1], last[i - 1][1]) << "the win rises with the score";
    EXPECT_LE(last[i][3], last[i - 1][3]) << "the loss falls with the score";
  }
}

struct MateCase {
  const char* fen;
  const char* score;
  const char* answer;
};

TEST_P(Search, FindsForcedMates) {
  const MateCase cases[] = {
      {"r5k1/5ppp/8/8/8/8/4RPPP/4R1K1 w - - 0 1", "score mate 2 ", "bestmove e2e8 ponder a8e8 "},
      {"k7/8/2K5/8/8/8/8/1R6 w - - 0 1", "score mate 2 ", "bestmove c6c7 ponder a8a7 "},
      {"rr4k1/5ppp/8/8/8/4R3/4RPPP/4R1K1 w - - 0 1", "score mate 3 ", "bestmove e3e8 ponder b8e8 "},
  };
  for (const MateCase& c : cases) {
    auto lines = session(GetParam(), std::string("position fen ") + c.fen + "\ngo depth 12\n");
    ASSERT_GE(lines.size(), 2u);
    const std::string& result = lines[lines.size() - 2];
    EXPECT_NE(result.find(c.score), std::string::npos) << c.fen << "\n" << result;
    EXPECT_LT(field(result, "depth"), 12) << "a found mate ends the search";
    EXPECT_EQ(lines.back(), c.answer);
  }
}

// An infinite search goes on, by its own clock, past where a timed one would
// have answered, and answers only "stop": a second "go" meanwhile is ignored,
// and starts no search after it.
TEST_P(Search, InfiniteAnswersOnlyAfterStop) {
  EngineSession engine(GetParam());
  engine.send("position startpos\ngo infinite\n");
  std::vector<std::string> early;
  EXPECT_TRUE(engine.readUntil("info currmove ", early, Patience))
      << "an infinite search reports its root moves";
  ASSERT_TRUE(readPastEngineMillis(engine, 700, early)) << engine.transcript();
  readThroughIsready(engine, early);
  EXPECT_EQ(countPrefix(early, "bestmove"), 0);
  engine.send("go depth 1\nisready\nstop\n");
  auto lines = searchLines(engine);
  EXPECT_EQ(countPrefix(lines, "readyok"), 1);
  EXPECT_EQ(countPrefix(linesUntilExit(engine), "bestmove"), 0);
}

// A ponder search keeps no clock: it goes on, by its own clock, past all the
// time the clock would give the move, and answers "ponderhit" within a check
// or two of it.
TEST_P(Search, PonderAnswersAfterPonderhit) {
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync("position startpos\n", Patience));
  engine.send("go ponder wtime 1000 btime 1000\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(readPastEngineMillis(engine, 1000, lines)) << engine.transcript();
  readThroughIsready(engine, lines);
  EXPECT_EQ(countPrefix(lines, "bestmove"), 0);
  engine.send("stop\n");
  searchLines(engine);
  EngineSession fresh(GetParam());
  ASSERT_TRUE(fresh.sendAndSync("position startpos\n", Patience));
  expectCommandActsAtOnce(fresh, "go ponder wtime 100000 btime 100000", "ponderhit", "\n", Patience);
}

// An analysis that finds the mate shows its final line at once but holds its
// answer until "stop", and answers "isready" meanwhile.
TEST_P(Search, AnalysisThatEndsByItselfWaitsForStop) {
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync(std::string(MateInTwo) + "\n", Patience));
  engine.send("go infinite\n");
  std::vector<std::string> lines;
  // The iteration that found the mate, then the final line repeating it word for
  // word; then nothing until "stop".
  auto finalLineShown = [&lines] {
    const size_t n = lines.size();
    return n >= 2 && lines[n - 1] == lines[n - 2];
  };
  while (!finalLineShown())
    ASSERT_TRUE(engine.readUntil("info depth ", lines, Patience)) << engine.transcript();
  EXPECT_NE(lines.back().find(" score mate 2 "), std::string::npos) << lines.back();
  lines.clear();
  engine.send("ucinewgame\n");
  readThroughIsready(engine, lines);
  EXPECT_EQ(lines, std::vector<std::string>{"readyok"}) << "isready is answered during the wait";
  engine.send("stop\n");
  lines = searchLines(engine);
  ASSERT_EQ(lines.size(), 1u) << "only the answer waited for stop";
  EXPECT_EQ(lines.back(), "bestmove e2e8 ponder a8e8 ");
}

// An option sent while a finished analysis holds its answer is kept, as one sent
// during the search is: it takes effect with the answer, for the next search.
TEST_P(Search, OptionsSentWhileTheAnswerWaitsComeAfterIt) {
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync(std::string(MateInTwo) + "\n", Patience));
  engine.send("go infinite\n");
  // The iteration that finds the mate, then the final line that repeats it
  // while the answer waits.
  std::vector<std::string> lines;
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(engine.readUntil("info depth 1 seldepth 1 ", lines, Patience)) << engine.transcript();
  ASSERT_TRUE(engine.sendAndSync("setoption name MultiPV value 2\n", Patience));
  engine.send("stop\n");
  ASSERT_TRUE(engine.readUntil("bestmove ", lines, Patience));
  engine.send("go depth 3\n");
  lines = searchLines(engine);
  EXPECT_GT(countPrefix(lines, "info depth 3 seldepth"), 0);
  bool second = false;
  for (const std::string& line : lines) second = second || line.find(" multipv 2 ") != std::string::npos;
  EXPECT_TRUE(second) << engine.transcript();
}

// A "position" that comes during a search changes nothing of how it prints its
// moves: a Chess960 castling reads as the searched root writes it.
TEST_P(Search, CastlingTextStaysThatOfTheSearchedRoot) {
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync(
      "setoption name UCI_Chess960 value true\n"
      "position fen r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1\n", Patience));
  engine.send("go infinite searchmoves e1h1\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(engine.readUntil("info depth 2 ", lines, Patience)) << engine.transcript();
  ASSERT_TRUE(engine.sendAndSync(
      "position fen 1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1\n", Patience));
  engine.send("stop\n");
  lines = searchLines(engine);
  EXPECT_TRUE(startsWith(lines.back(), "bestmove e1h1 ")) << lines.back();
  engine.send("go depth 1 searchmoves e1g1\n");
  lines = searchLines(engine);
  EXPECT_TRUE(startsWith(lines.back(), "bestmove e1g1 ")) << "the next search writes its own root's";
}

// A ponder search that reached its depth shows its final line and holds its
// answer until "stop" or "ponderhit"; "isready" is answered, "quit" ends the
// program.
TEST_P(Search, PonderSearchThatEndsByItselfWaits) {
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync("position startpos\n", Patience));
  engine.send("go ponder depth 2\n");
  std::vector<std::string> shown;
  ASSERT_TRUE(engine.readUntil("info depth 2 ", shown, Patience)) << engine.transcript();
  readThroughIsready(engine, shown);
  ASSERT_EQ(shown.size(), 2u) << "the final line, not the answer, and isready is answered";
  engine.send("stop\n");
  auto lines = searchLines(engine);
  ASSERT_EQ(lines.size(), 1u);
  engine.send("go ponder depth 2\n");
  engine.send("ponderhit\n");
  lines = searchLines(engine);
  EXPECT_EQ(countPrefix(lines, "info depth 2 "), 1);
  engine.send("go ponder depth 2\n");
  shown.clear();
  EXPECT_TRUE(engine.readUntil("info depth 2 ", shown, Patience)) << engine.transcript();
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(linesUntilExit(engine).empty()) << engine.transcript();
  EXPECT_EQ(countPrefix(splitLines(engine.transcript()), "bestmove"), 2);
}

// The speed of the last line counts from the start of the search, not from the
// "ponderhit" that restarted the clock. Both sides of the comparison are the
// engine's own: the time its status lines give while it ponders, and the nodes
// and speed of its last line; so the test holds however busy the machine is.
TEST_P(Search, SpeedAfterPonderhitCountsTheWholeSearch) {
  constexpr long long PonderMs = 300;  // of the engine's clock, before "ponderhit"
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync("position startpos\n", Patience));
  engine.send("go ponder wtime 100000 btime 100000\n");
  long long pondered = 0;
  std::vector<std::string> lines;
  while (pondered < PonderMs) {
    ASSERT_TRUE(engine.readUntil("info nodes ", lines, Patience)) << engine.transcript();
    pondered = field(lines.back(), "time");
  }
  EXPECT_EQ(countPrefix(lines, "bestmove"), 0);
  engine.send("ponderhit\n");
  lines = searchLines(engine);
  ASSERT_GE(lines.size(), 2u);
  const std::string& result = lines[lines.size() - 2];
  const long long nps = field(result, "nps"), searched = field(result, "nodes");
  EXPECT_GT(nps, 0) << result;
  // At least PonderMs have passed since the start: counted from "ponderhit",
  // the speed would come out far higher.
  EXPECT_LE(nps * PonderMs, searched * 1000 + searched * 10) << result;
}

TEST_P(Search, QuitDuringASearchPrintsNoAnswer) {
  EngineSession engine(GetParam());
  engine.send("position startpos\ngo infinite\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(engine.readUntil("info depth 5 ", lines, Patience)) << engine.transcript();
  linesUntilExit(engine);
  EXPECT_EQ(engine.transcript().find("bestmove"), std::string::npos);
}

// The end of the input stops every search; one that holds its answer as well.
TEST_P(Search, EndOfInputStopsEverySearch) {
  expectEndOfInputStopsEverySearch(GetParam(), Patience, Patience);
  // Searches that hold their answer wait in a read, which the end ends.
  struct Held {
    const char* setup;
    const char* go;
    const char* shown;  // the final line, shown before the answer
  };
  const Held held[] = {
      {MateInTwo, "go infinite", "info depth 1 seldepth 1 "},
      {"position startpos", "go ponder depth 2", "info depth 2 "},
  };
  for (const Held& c : held) {
    EngineSession engine(GetParam());
    ASSERT_TRUE(engine.sendAndSync(std::string(c.setup) + "\n", Patience)) << engine.transcript();
    engine.send(std::string(c.go) + "\n");
    std::vector<std::string> lines;
    EXPECT_TRUE(engine.readUntil(c.shown, lines, Patience)) << c.go << engine.transcript();
    engine.closeInput();
    EXPECT_TRUE(engine.readUntil("bestmove ", lines, Patience)) << c.go << engine.transcript();
    EXPECT_EQ(engine.waitForExit(Patience), 0) << c.go;
    EXPECT_EQ(countPrefix(splitLines(engine.transcript()), "bestmove "), 1) << c.go;
  }
}

// A GUI may write a command and its line end separately. Meanwhile the search
// goes on by itself, and the command is answered once its end arrives.
TEST_P(Search, APartialLineDoesNotStallTheSearch) {
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync("", Patience));
  expectPartialLineDoesNotStall(engine, "\n", Patience);
}

// With 300 ms on its clock the engine keeps the Move Overhead back and answers
// within the clock.
TEST_P(Search, ClockSearchAnswersWithinTheClock) {
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync("uci\n" + std::string(EveryLine) + "position startpos moves e2e4 e7e5\n",
                                 Patience));
  const TimedSearch search = timedSearch(engine, "go wtime 300 btime 300");
  expectLinesWithinBudget(search.lines, 300 - DefaultMoveOverhead, "wtime 300");
  expectAnswerWithin(search, 300, "wtime 300");
}

TEST_P(Search, MoveTimeEndsTheSearch) {
  EngineSession engine(GetParam());
  engine.send("position startpos\ngo movetime 300\n");
  auto lines = searchLines(engine);
  EXPECT_EQ(countPrefix(lines, "bestmove "), 1);
}

// Mated, stalemated or without both kings: no iterations, one line at depth 0 and
// the null move, at once even with an hour on the clock (an engine that waited
// for the time the clock gives would not answer for a minute and a half); an
// analysis still waits for "stop".
TEST_P(Search, PositionsWithoutMovesAnswerAtOnce) {
  struct Case {
    const char* setup;
    const char* score;
  };
  const Case cases[] = {
      {"position fen 8/8/8/8/8/k7/8/K6q w - - 0 1", "score mate 0"},  // checkmated
      {"position fen k7/8/1Q6/8/8/8/8/7K b - - 0 1", "score cp 0"},   // stalemated
      {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "score cp 0"},
      {"position fen 4k3/8/8/8/8/8/8/8 w - - 0 1", "score cp 0"},
      {"debugFen", "score cp 0"},
  };
  EngineSession engine(GetParam());
  for (const Case& c : cases) {
    ASSERT_TRUE(engine.sendAndSync(std::string(c.setup) + "\n", Patience));
    const TimedSearch search = timedSearch(engine, "go wtime 3600000 btime 3600000");
    expectAnswerWithin(search, AtOnce, c.setup);
    const std::vector<std::string>& lines = search.lines;
    ASSERT_EQ(lines.size(), 2u) << c.setup;
    EXPECT_EQ(lines[0], std::string("info depth 0 seldepth 0 nodes 0 ") + c.score + " nps 0 pv  ");
    EXPECT_EQ(lines[1], "bestmove 0000 ");
  }
  engine.send("go infinite\n");
  std::vector<std::string> shown;
  EXPECT_TRUE(engine.readUntil("info depth 0 ", shown, Patience)) << engine.transcript();
  readThroughIsready(engine, shown);
  EXPECT_EQ(shown.size(), 2u) << "the line, and the answer waits";
  engine.send("stop\n");
  EXPECT_EQ(searchLines(engine).size(), 1u);
}

// The share of the table this search has written: above 0 after a while with a
// small table, 0 at the start of a search in a table that was just replaced.
TEST_P(Search, HashfullShowsTheTablesFill) {
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync("setoption name Hash value 1\nposition startpos\n", Patience));
  engine.send("go infinite\n");
  // Ten iterations write far more than a thousandth of a 1 MB table.
  std::vector<std::string> lines;
  ASSERT_TRUE(engine.readUntil("info depth 10 ", lines, Patience)) << engine.transcript();
  engine.send("stop\n");
  for (const std::string& line : searchLines(engine)) lines.push_back(line);
  long long hashfull = -1;
  for (const std::string& line : lines)
    if (startsWith(line, "info nodes ")) hashfull = field(line, "hashfull");
  EXPECT_GT(hashfull, 0);
  EXPECT_LE(hashfull, 1000);
  engine.send("setoption name Hash value 1\ngo infinite\n");
  lines.clear();
  ASSERT_TRUE(engine.readUntil("info nodes ", lines, Patience));
  EXPECT_EQ(field(lines.back(), "hashfull"), 0) << lines.back();
  engine.send("stop\n");
  searchLines(engine);
}

// Until a "position" line arrives the engine stands at the start position: the
// same search, line for line, as after "position startpos".
TEST_P(Search, GoBeforeAnyPositionPlaysFromTheStart) {
  auto withoutSpeed = [](std::vector<std::string> lines) {
    for (std::string& line : lines) line = line.substr(0, line.find(" nps "));
    return lines;
  };
  const auto first = session(GetParam(), "go depth 3\n");
  const auto given = session(GetParam(), "position startpos\ngo depth 3\n");
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(withoutSpeed(first), withoutSpeed(given));
}

// Typed at a terminal with the output going into a pipe, the information lines
// arrive while the analysis waits, not only with the answer.
TEST_P(Search, LinesReachAPipeWhileInputIsATerminal) {
  EngineSession engine(GetParam(), EngineInput::Terminal);
  ASSERT_TRUE(engine.sendAndSync(std::string(MateInTwo) + "\n", Patience)) << engine.transcript();
  engine.send("go infinite\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(engine.readUntil("info depth 1 seldepth 1 ", lines, Patience)) << engine.transcript();
  EXPECT_EQ(countPrefix(lines, "bestmove"), 0);
  engine.send("stop\n");
  EXPECT_EQ(searchLines(engine).back(), "bestmove e2e8 ponder a8e8 ");
  engine.send("quit\n");
  EXPECT_EQ(engine.waitForExit(Patience), 0);
}

// "go movetime N" answers within N ms of the "go" (give or take a check),
// whatever the position and whatever clock values come with it. Only the
// optimised 64-bit build runs natively at full speed, so only it is timed.
TEST(EnginesMoveTime, AnswersWithinTheMoveTime) {
  if (Sanitized) GTEST_SKIP() << "a sanitized engine is too slow for the bound";
  struct Case {
    const char* position;
    const char* more;  // on the line after the move time
  };
  const Case cases[] = {
      {"position startpos", ""},
      {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
       " wtime 600000 btime 600000"},
      {"position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", ""},
      {"position fen r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
       " wtime 600000 btime 600000 winc 5000 binc 5000"},
      {"position fen 4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", ""},  // one legal move
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 1", " wtime 900 btime 900"},
  };
  EngineSession engine(enginePaths().front());
  ASSERT_TRUE(engine.sendAndSync(EveryLine, Patience));
  long long largestOverrun = -1000000;
  for (int movetime : {100, 300, 1000}) {
    for (const Case& c : cases) {
      ASSERT_TRUE(engine.sendAndSync(std::string(c.position) + "\n", Patience));
      const std::string go = "go movetime " + std::to_string(movetime) + c.more;
      const TimedSearch search = timedSearch(engine, go);
      expectLinesWithinBudget(search.lines, movetime - DefaultMoveOverhead, c.position + (" " + go));
      expectAnswerWithin(search, movetime + Slack, c.position + (" " + go));
      largestOverrun = std::max(largestOverrun, search.wallMs - search.withheldMs - movetime);
    }
  }
  RecordProperty("largestOverrunMs", std::to_string(largestOverrun));
}

// On many more threads than the machine has processors, the search still ends
// by the move time less the Move Overhead, give or take a check: the helpers end
// it too. And the answer does not wait for each of them: the main thread never
// sleeps between "go" and the answer (it may wait for a processor, which its
// own helpers hold as much as other programs do).
TEST(EnginesMoveTime, ManyThreadsAnswerWithinTheMoveTime) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an engine under the thread sanitizer is too slow for the bound";
#endif
  if (Sanitized) GTEST_SKIP() << "a sanitized engine is too slow for the bound";
  EngineSession engine(enginePaths().front());
  ASSERT_TRUE(engine.sendAndSync(EveryLine + std::string("setoption name Threads value 64\n"), Patience));
  for (const char* position :
       {"position startpos",
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"}) {
    ASSERT_TRUE(engine.sendAndSync(std::string(position) + "\n", Patience));
    const TimedSearch search = timedSearch(engine, "go movetime 300");
    expectLinesWithinBudget(search.lines, 300 - DefaultMoveOverhead, position);
    expectNoSleepBeforeTheAnswer(search, position);
  }
}

// "go movetime N" answers by N less the Move Overhead: the search ends at the
// first check past that, and before it no line shows a later time.
TEST(EnginesMoveTime, MoveOverheadComesOffTheMoveTime) {
  if (Sanitized) GTEST_SKIP() << "a sanitized engine is too slow for the bound";
  constexpr int Overhead = 300;  // ms
  EngineSession engine(enginePaths().front());
  ASSERT_TRUE(engine.sendAndSync(EveryLine + std::string("setoption name Move Overhead value ") +
                                     std::to_string(Overhead) + "\n",
                                 Patience));
  for (const char* position :
       {"position startpos",
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"}) {
    for (int movetime : {400, 700, 1000}) {
      ASSERT_TRUE(engine.sendAndSync(std::string(position) + "\n", Patience));
      const std::string what = position + (" movetime " + std::to_string(movetime));
      const TimedSearch search = timedSearch(engine, "go movetime " + std::to_string(movetime));
      expectLinesWithinBudget(search.lines, movetime - Overhead, what);
      ASSERT_GE(search.lines.size(), 2u) << what;
      EXPECT_GE(engineMillis(search.lines[search.lines.size() - 2]), movetime - Overhead - 1)
          << what << ": it ended by the time";
      expectAnswerWithin(search, movetime - Overhead + Slack, what);
    }
  }
}

// "Clear Hash" empties the table: a repeated search costs as much as the first,
// where with the table kept it costs far less. Ponder only tells GUIs that
// pondering is understood.
TEST_P(Search, ClearHashEmptiesTheTable) {
  auto finalNodes = [](EngineSession& engine) {
    engine.send("go depth 8\n");
    auto lines = searchLines(engine);
    return lines.size() < 2 ? -1 : field(lines[lines.size() - 2], "nodes");
  };
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync("setoption name Ponder value true\nsetoption name Traffic Limit value "
                                 "Ultrafast\nposition startpos moves e2e4 e7e5 g1f3\n",
                                 Patience));
  const long long first = finalNodes(engine);
  const long long repeated = finalNodes(engine);
  ASSERT_TRUE(engine.sendAndSync("setoption name Clear Hash\n", Patience));
  const long long cleared = finalNodes(engine);
  EXPECT_LT(repeated * 2, first) << "a full table saves most of the work";
  EXPECT_GT(cleared * 10, first * 8) << "first " << first << ", after Clear Hash " << cleared;
  EXPECT_LT(cleared * 10, first * 12) << "first " << first << ", after Clear Hash " << cleared;
  engine.send("go ponder wtime 100000 btime 100000\n");
  std::vector<std::string> lines;
  readThroughIsready(engine, lines);
  EXPECT_EQ(countPrefix(lines, "bestmove"), 0);
  engine.send("ponderhit\n");
  EXPECT_EQ(countPrefix(searchLines(engine), "bestmove "), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, Search, testing::ValuesIn(enginePaths()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return engineLabel(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Search);

// Node counts of the final line of "go depth" searches.
// Each position in an engine of its own, as a fresh engine with a 16 MB table
// searches it: history from an earlier search would reorder the root moves.
std::vector<long long> nodeCounts(const std::string& path, const std::vector<std::string>& fens,
                                  int depth) {
  std::vector<long long> counts;
  for (const std::string& fen : fens) {
    EngineSession engine(path);
    engine.send("setoption name Traffic Limit value Ultrafast\nsetoption name Hash value 16\n"
                "position fen " + fen + "\ngo depth " + std::to_string(depth) + "\n");
    for (const std::string& line : searchLines(engine))
      if (startsWith(line, "info depth ")) counts.push_back(field(line, "nodes"));
  }
  return counts;
}

TEST(EnginesAgree, EveryBuildSearchesTheSameTree) {
  const std::vector<std::string> fens = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
  };
  const auto engines = enginePaths();
  ASSERT_FALSE(engines.empty());
  const auto reference = nodeCounts(engines[0], fens, 9);
  ASSERT_EQ(reference.size(), fens.size());
  for (size_t i = 1; i < engines.size(); ++i) EXPECT_EQ(nodeCounts(engines[i], fens, 9), reference) << engines[i];
}

// The benchmark walks the engine's own search: each of its counts is what every
// build prints for the same position searched to the same depth.
TEST(EnginesAgree, BenchCountsAreTheEnginesCounts) {
  constexpr int Depth = 7;
  ToolRun bench = runTool("bench " + std::to_string(Depth));
  ASSERT_EQ(bench.exitCode, 0);
  std::vector<std::string> fens;
  std::vector<long long> expected;
  for (const std::string& line : bench.lines) {
    if (!startsWith(line, "position ") || fens.size() == 4) continue;
    const size_t nodesAt = line.find(" nodes ");
    const size_t fenAt = line.find(' ', nodesAt + 7);
    expected.push_back(std::stoll(line.substr(nodesAt + 7)));
    fens.push_back(line.substr(fenAt + 1));
  }
  ASSERT_EQ(fens.size(), 4u);
  ASSERT_TRUE(startsWith(bench.lines.back(), "Bench: "));
  for (const std::string& engine : enginePaths()) EXPECT_EQ(nodeCounts(engine, fens, Depth), expected) << engine;
}

}  // namespace

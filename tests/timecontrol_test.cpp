// The go command's limits, mode and budgets, and the periodic check.
#include "search/timecontrol.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "search/context.h"
#include "search/options.h"
#include "uci/go.h"

namespace {

// The line is read by keyword, so order does not matter: depth is found behind a searchmoves list,
// and ponder behind depth. A limit that the line lacks reads as zero, which is how the later tests
// tell that it was not given.
TEST(ParseGo, ReadsEveryKeywordAnywhere) {
  SearchLimits l = parseGo("go wtime 60000 btime 50000 winc 1000 binc 2000 movestogo 20");
  EXPECT_EQ(l.wtime, 60000);
  EXPECT_EQ(l.btime, 50000);
  EXPECT_EQ(l.winc, 1000);
  EXPECT_EQ(l.binc, 2000);
  EXPECT_EQ(l.movestogo, 20);
  EXPECT_EQ(l.depth, 0);
  l = parseGo("go searchmoves e2e4 d2d4 depth 3 ponder");
  EXPECT_EQ(l.depth, 3);
  EXPECT_EQ(l.ponder, 1);
  l = parseGo("go infinite nodes 12345 movetime 777 mate 2");
  EXPECT_EQ(l.infinite, 1);
  EXPECT_EQ(l.nodeLimit, 12345);
  EXPECT_EQ(l.movetime, 777);
  EXPECT_EQ(l.mate, 2);
}

TEST(ParseGo, MalformedNumbersReadAsZeroOrSaturate) {
  struct Case {
    const char* line;
    int64_t depth, nodes, wtime;
  };
  const Case cases[] = {
      {"go depth", 0, 0, 0},
      {"go depth x5 nodes", 0, 0, 0},
      {"go depth -3 nodes -1", -3, -1, 0},
      // Clock values are held within some 30,000 years, so that no budget overflows.
      {"go depth 99999 wtime 99999999999999999999999", 32767, 0, 1000000000000000},
      {"go depth -99999 wtime -99999999999999999999999", -32768, 0, -1000000000000000},
      {"go depth  7", 7, 0, 0},
  };
  for (const Case& c : cases) {
    const SearchLimits l = parseGo(c.line);
    EXPECT_EQ(l.depth, c.depth) << c.line;
    EXPECT_EQ(l.nodeLimit, c.nodes) << c.line;
    EXPECT_EQ(l.wtime, c.wtime) << c.line;
  }
  // A move time is held to 32 bits rather than wrapped round.
  EXPECT_EQ(parseGo("go movetime 2147483648").movetime, INT32_MAX);
  EXPECT_EQ(parseGo("go movetime 99999999999999999999").movetime, INT32_MAX);
  EXPECT_EQ(parseGo("go movetime -99999999999").movetime, INT32_MIN);
}

// When a line names several limits, the order of precedence is depth, infinite, mate, nodes,
// ponder, movetime, clock. A zero counts as not given, so "go depth 0 nodes 5" is a node search.
// Ponder carries ModeClock along even beside a movetime, and a bare "go" falls through to the
// clock.
TEST(SearchModeChoice, FirstApplicableLimitWins) {
  struct Case {
    const char* line;
    int32_t mode;
  };
  const Case cases[] = {
      {"go depth 3 infinite nodes 5", ModeDepth},
      {"go infinite mate 2", ModeInfinite},
      {"go mate 2 nodes 5", ModeMate},
      {"go nodes 5 ponder", ModeNodes},
      {"go ponder movetime 5", ModePonder | ModeClock},
      {"go movetime 5 wtime 9", ModeMoveTime},
      {"go wtime 9", ModeClock},
      {"go", ModeClock},
      {"go depth 0 nodes 5", ModeNodes},
  };
  for (const Case& c : cases) {
    searchLimits = parseGo(c.line);
    chooseSearchMode();
    EXPECT_EQ(searchMode, c.mode) << c.line;
  }
}

// The expected figures fit nine tenths of the clock spread over 35 moves, or over movestogo: 54000
// / 35 gives 1542 and 54000 / 10 gives 5400. An increment of 1000 adds 900 / 35, cut to 25, which
// makes 1567. The maximum is a quarter of the clock, 15000 of 60000. The huge clock saturates at
// the 32-bit maximum instead of wrapping.
TEST(TimeAllocation, BudgetsFromTheMoversClock) {
  struct Case {
    const char* line;
    Colour side;
    // Set for a short clock without increment: 900 ms alone gives 1, but 900 ms with an increment
    // of 10 gives 0. A bare movetime has no clock at all and gives 1 too.
    int32_t target, max, lowTime;
  };
  const Case cases[] = {
      {"go wtime 60000 btime 60000", White, 1542, 15000, 0},
      {"go wtime 60000 winc 1000 btime 60000 binc 1000", White, 1567, 15000, 0},
      {"go wtime 60000 btime 900", Black, 23, 225, 1},
      {"go wtime 900 btime 900 binc 10", Black, 23, 225, 0},
      {"go wtime 60000 btime 60000 movestogo 10", White, 5400, 15000, 0},
      {"go movetime 1000", White, 0, 0, 1},
      {"go wtime 99999999999999", White, 2147483647, 2147483647, 0},
  };
  for (const Case& c : cases) {
    searchLimits = parseGo(c.line);
    allocateTime(c.side);
    EXPECT_EQ(timeBudget.targetTime, c.target) << c.line;
    EXPECT_EQ(timeBudget.maxTime, c.max) << c.line;
    EXPECT_EQ(timeBudget.lowTimeNoIncrement, c.lowTime) << c.line;
    // allocateTime leaves the factor at 1.0, so a test that wants another one must set it after
    // prepareCheck, which calls allocateTime.
    EXPECT_EQ(timeBudget.timeFactor, 1.0);
  }
}

// Sets up a search in mode for checkTime, its clock started elapsedMs ago.
void prepareCheck(const char* go, int depth, uint64_t searched, int elapsedMs) {
  // The limits come first because the mode and the budgets are both derived from them. Assigning
  // the whole struct also drops a stop or ponderhit that an earlier check has set.
  searchLimits = parseGo(go);
  chooseSearchMode();
  allocateTime(White);
  // Depth goes up by two for each iteration: 2 is the first, and "go depth 5" still runs at 10 but
  // ends at 12.
  iterationDepth = depth;
  // Past the first iteration its first line is done.
  answerReady = depth > 2;
  mainSearch.nodes = searched;
  // Soft stops are allowed by default; tests of the hard limit clear this after the call.
  timeBudget.softStopAllowed = 1;
  // The start is kept in seconds while the cases count milliseconds. The clock is real and runs on
  // during the test, so cases that must not end leave some slack, such as 240 ms against a limit
  // of 250.
  searchClock.start = double(monotonicMillis() - elapsedMs) / 1000.0;
}

// Turns the exception by which checkTime ends a search into a result. Other exceptions pass
// through and fail the test.
bool checkEnds() {
  try {
    checkTime();
  } catch (const SearchAborted&) {
    return true;
  }
  return false;
}

TEST(CheckTime, EndsTheSearchAtItsLimits) {
  struct Case {
    const char* go;
    int depth;
    uint64_t nodes;
    int elapsedMs;
    bool ends;
  };
  const Case cases[] = {
      {"go depth 5", 10, 0, 0, false},
      {"go depth 5", 12, 0, 0, true},
      {"go nodes 10000", 6, 10240, 0, true},
      {"go nodes 10000", 6, 9216, 0, false},
      {"go mate 3", 4, 0, 0, true},
      {"go infinite", 40, 0, 100000, false},
      {"go infinite", 512, 0, 0, true},  // the depth cap
      {"go", 2, 0, 100000, false},       // the first iteration always completes
      {"go", 4, 0, 5, true},             // no time at all
      {"go wtime 60000", 4, 0, 1000, false},
      {"go wtime 60000", 4, 0, 1600, true},  // past the target
      {"go wtime 60000 winc 100000", 4, 0, 3000, false},
      {"go wtime 60000 winc 100000", 4, 0, 4200, true},  // past the target of 4113 ms
      {"go wtime 1000 winc 100000", 4, 0, 240, false},
      {"go wtime 1000 winc 100000", 4, 0, 260, true},  // target capped by the clock
      {"go wtime 40 winc 100000", 4, 0, 5, true},      // less left than the margin
      {"go ponder wtime 1000", 4, 0, 100000, false},   // pondering has no clock
      {"go movetime 50", 4, 0, 100, true},
      {"go movetime 2147483648", 4, 0, 100000, false},  // no wrap to a negative time
      {"go wtime -99999999999999999999", 4, 0, 0, true},  // out of time, and no overflow
      // A depth or node limit alone knows no time; sent with a clock or a move
      // time, it ends by whichever comes first.
      {"go depth 30", 4, 0, 100000, false},
      {"go nodes 100000000", 4, 0, 100000, false},
      {"go depth 30 wtime 500 btime 500", 4, 0, 5, false},
      {"go depth 30 wtime 500 btime 500", 4, 0, 200, true},  // past the hard limit of 125 ms
      {"go depth 5 wtime 500 btime 500", 12, 0, 0, true},
      {"go depth 30 btime 500", 4, 0, 100000, false},  // White moves: not its clock
      {"go nodes 100000000 movetime 100", 4, 0, 5, false},
      {"go nodes 100000000 movetime 100", 4, 0, 150, true},
      {"go nodes 10000 movetime 100", 6, 10240, 0, true},
      {"go depth 30 movetime 100 wtime 60000", 4, 0, 150, true},  // the move time rules, as alone
      {"go infinite depth 30 wtime 500", 4, 0, 100000, false},    // an analysis waits for stop
      {"go ponder depth 30 wtime 500", 4, 0, 100000, false},      // pondering has no clock
  };
  for (const Case& c : cases) {
    prepareCheck(c.go, c.depth, c.nodes, c.elapsedMs);
    EXPECT_EQ(checkEnds(), c.ends) << c.go << " at depth " << c.depth;
  }
}

// The helpers watch the same time as the main thread: none for a depth or node
// limit alone, the move time's or the clock's when the line sends one.
TEST(CheckTime, HelpersShareTheTimeOfADepthOrNodeLimit) {
  struct Case {
    const char* go;
    bool deadline;
  };
  const Case cases[] = {
      {"go depth 30", false},
      {"go nodes 100000000", false},
      {"go depth 30 wtime 500 btime 500", true},
      {"go nodes 100000000 movetime 100", true},
      {"go movetime 100", true},
      {"go infinite", false},
  };
  for (const Case& c : cases) {
    prepareCheck(c.go, 4, 0, 0);
    EXPECT_EQ(sharedLimits().deadline != INT64_MAX, c.deadline) << c.go;
  }
}

// Once the first line of the first iteration is done, the other lines of that
// iteration stop at the limits like any later iteration; a depth or mate limit
// still lets the iteration finish.
TEST(CheckTime, LaterLinesOfTheFirstIterationStopAtTheLimits) {
  struct Case {
    const char* go;
    uint64_t nodes;
    int elapsedMs;
    bool ends;
  };
  const Case cases[] = {
      {"go movetime 50", 0, 100, true},   {"go wtime 10", 0, 5, true},
      {"go nodes 10000", 10240, 0, true}, {"go depth 1", 0, 100000, false},
      {"go mate 3", 0, 0, false},         {"go infinite", 0, 100000, false},
  };
  for (const Case& c : cases) {
    prepareCheck(c.go, 2, c.nodes, c.elapsedMs);
    // Overrides the 0 that prepareCheck sets at depth 2; with that 0 the limits would not be
    // looked at yet.
    answerReady = 1;
    EXPECT_EQ(checkEnds(), c.ends) << c.go;
  }
  prepareCheck("go infinite", 2, 0, 0);
  answerReady = 1;
  searchLimits.stopRequested = 1;
  EXPECT_TRUE(checkEnds()) << "a stop is obeyed";
}

TEST(CheckTime, SoftLimitsWaitForTheIterationUnlessTimeIsShort) {
  // 1600 ms is past the target of 1542 but far from the maximum of 15000, so only a soft stop
  // could end the search here. The next check, at 15100 ms, is past both.
  prepareCheck("go wtime 60000", 4, 0, 1600);
  timeBudget.softStopAllowed = 0;
  EXPECT_FALSE(checkEnds()) << "the target waits for the iteration";
  prepareCheck("go wtime 60000", 4, 0, 15100);
  timeBudget.softStopAllowed = 0;
  EXPECT_TRUE(checkEnds()) << "the hard limit does not";
  prepareCheck("go wtime 1000 winc 100000", 4, 0, 260);
  timeBudget.softStopAllowed = 0;
  EXPECT_TRUE(checkEnds()) << "the hard limit is capped by the clock";
  // The last setup is reused on purpose, since another prepareCheck would put the factor back to
  // 1.0. The capped target of 250 ms doubles to 500, so the same 260 ms no longer end the search.
  timeBudget.timeFactor = 2.0;
  timeBudget.softStopAllowed = 1;
  EXPECT_FALSE(checkEnds()) << "the factor stretches the target";
}

// The move time holds inside an iteration too, whatever clock values come with
// it; the iteration factor may shorten it but never stretch it.
TEST(CheckTime, MoveTimeIsACeiling) {
  struct Case {
    const char* go;
    int elapsedMs;
    double factor;
    int32_t softStopAllowed;
    bool ends;
  };
  const Case cases[] = {
      {"go movetime 300", 200, 1.0, 1, false},
      {"go movetime 300", 310, 1.0, 0, true},
      {"go movetime 300 wtime 60000 btime 60000", 310, 1.0, 0, true},
      {"go movetime 300", 310, 4.0, 1, true},
      {"go movetime 300", 100, 0.5, 1, false},
      {"go movetime 300", 160, 0.5, 0, true},
  };
  for (const Case& c : cases) {
    prepareCheck(c.go, 4, 0, c.elapsedMs);
    timeBudget.timeFactor = c.factor;
    timeBudget.softStopAllowed = c.softStopAllowed;
    EXPECT_EQ(checkEnds(), c.ends)
        << c.go << " after " << c.elapsedMs << " ms, factor " << c.factor;
  }
}

// Move Overhead is what the clock keeps back, and comes off the move time.
TEST(CheckTime, MoveOverheadIsKeptBack) {
  struct Case {
    int32_t overhead;
    const char* go;
    int elapsedMs;
    bool ends;
  };
  const Case cases[] = {
      {300, "go movetime 1000", 650, false},
      {300, "go movetime 1000", 720, true},
      {0, "go movetime 1000", 980, false},
      {2000, "go movetime 1000", 1, true},  // nothing left after the first iteration
      {DefaultMoveOverheadMs, "go wtime 1000 winc 100000", 120, false},
      {900, "go wtime 1000 winc 100000", 120, true},  // the clock leaves 100 ms
  };
  for (const Case& c : cases) {
    // Set before prepareCheck so that both the time allocation and the check see it.
    engineOptions.moveOverhead = c.overhead;
    prepareCheck(c.go, 4, 0, c.elapsedMs);
    EXPECT_EQ(checkEnds(), c.ends)
        << c.go << " with overhead " << c.overhead << " after " << c.elapsedMs << " ms";
  }
  // The options are global, so later tests would inherit the last overhead. EXPECT does not return
  // on failure, so this line is reached after a failed case too.
  engineOptions.moveOverhead = DefaultMoveOverheadMs;
}

TEST(CheckTime, StopAndPonderhitEndTheSearch) {
  prepareCheck("go infinite", 4, 0, 0);
  searchLimits.stopRequested = 1;
  EXPECT_TRUE(checkEnds());
  prepareCheck("go ponder", 4, 0, 0);
  EXPECT_FALSE(checkEnds());
  searchLimits.ponderhitReceived = 1;
  EXPECT_TRUE(checkEnds());
  // At depth 2 answerReady is 0: no line is finished, so there is no move to answer with and the
  // stop has to wait. The test of later lines checks the same stop with answerReady set.
  prepareCheck("go infinite", 2, 0, 0);
  searchLimits.stopRequested = 1;
  EXPECT_FALSE(checkEnds()) << "not during the first iteration";
}

}  // namespace

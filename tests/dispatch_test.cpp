// The dispatcher's matching rules, seen through the state the commands change.
#include <gtest/gtest.h>

#include "uci/dispatch.h"
#include "search/timecontrol.h"
#include "uci/position_command.h"

namespace {

// Sends whole command lines through dispatchCommand and reads the outcome from the globals
// currentPosition and searchLimits. Each check builds on the state left by the lines before it, so
// the order of calls matters.
bool isEmptyBoard(const Position& pos) { return (pos.pieces[White] | pos.pieces[Black]) == 0; }

TEST(Dispatch, PositionLinesReachThePositionCommand) {
  dispatchCommand("position startpos moves e2e4");
  EXPECT_EQ(currentPosition.board[E4], WhitePawn);
  dispatchCommand("debugFen anything");
  EXPECT_TRUE(isEmptyBoard(currentPosition));
  dispatchCommand("position startpos");
  dispatchCommand("positionfoo");  // a prefix match: neither startpos nor fen
  EXPECT_TRUE(isEmptyBoard(currentPosition));
  dispatchCommand("position startpos");
  dispatchCommand(" position startpos moves e2e4");  // no match: nothing changes
  EXPECT_EQ(currentPosition.board[E2], WhitePawn);
}

// The limits are global, so they are reset first. The near misses run before the exact words:
// flags still at zero show that even one trailing space prevents a match.
TEST(Dispatch, StopAndPonderhitRaiseTheirFlagsOnExactMatchOnly) {
  searchLimits = SearchLimits{};
  dispatchCommand("stop ");
  dispatchCommand("ponderhit now");
  EXPECT_EQ(searchLimits.stopRequested, 0);
  EXPECT_EQ(searchLimits.ponderhitReceived, 0);
  dispatchCommand("stop");
  dispatchCommand("ponderhit");
  EXPECT_EQ(searchLimits.stopRequested, 1);
  EXPECT_EQ(searchLimits.ponderhitReceived, 1);
}

}  // namespace

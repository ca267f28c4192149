// Perft against known leaf counts, properties checked at every node of perft
// trees (make/unmake, incremental state, evasions, quiet checks), and the
// vell-tool perft and divide commands.
#include "movegen/perft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/queries.h"
#include "board_helpers.h"
#include "processes.h"
#include "movegen/generators.h"
#include "uci/position_command.h"

namespace {

constexpr const char* Kiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* RookEndgame = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
constexpr const char* Promotions =
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
constexpr const char* Middlegame = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";

struct PerftCase {
  const char* fen;
  int depth;
  uint64_t nodes;
};

// Depths chosen to keep the suite quick; vell-tool runs the deep counts.
// clang-format off
constexpr PerftCase PerftCases[] = {
    {StartFen,    0, 1},       // the root alone
    {StartFen,    4, 197281},
    {Kiwipete,    3, 97862},   // castling both ways, pins, en passant
    {RookEndgame, 5, 674624},  // en passant that exposes the king along a rank
    {Promotions,  1, 6},       // in check at the root
    {Promotions,  4, 422333},  // promotions by capture and push, both colours
    {Middlegame,  3, 62379},
};
// clang-format on

TEST(Perft, MatchesKnownCounts) {
  for (const PerftCase& c : PerftCases) {
    Position pos = positionFrom(c.fen);
    EXPECT_EQ(perft(pos, c.depth), c.nodes) << c.fen << " depth " << c.depth;
  }
}

TEST(Perft, LeavesThePositionUntouched) {
  PlyRecord outer{};
  Position pos = positionFrom(Kiwipete);
  pos.plyRecord = &outer;
  const Position before = pos;
  perft(pos, 2);
  expectSamePosition(pos, before);
}

TEST(Perft, DivideSplitsTheCountByLegalRootMove) {
  Position pos = positionFrom(Kiwipete);
  PerftSplit splits[MaxMoves];
  const int count = perftDivide(pos, 2, splits);
  ASSERT_EQ(count, 48);
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) total += splits[i].nodes;
  EXPECT_EQ(total, 2039u);
}

// ---------------------------------------------------------------------------
// Properties at every node of a perft tree

std::vector<Move> sortedMoves(const MoveList& list) {
  std::vector<Move> moves(list.moves, list.moves + list.count);
  std::sort(moves.begin(), moves.end());
  return moves;
}

std::string moveName(Move m) { return moveToText(m); }

// Legal moves through the ordinary path: captures and quiet moves that pass isLegal.
MoveList screenedMoves(Position& pos) {
  MoveList all, legal;
  clearMoveList(all);
  clearMoveList(legal);
  GeneratorTables.captures[pos.sideToMove](pos, all, AllSquares);
  GeneratorTables.quiets[pos.sideToMove](pos, all, AllSquares);
  for (int i = 0; i < all.count; ++i)
    if (isLegal(pos, all.moves[i])) appendMove(legal, all.moves[i], 0);
  return legal;
}

// In check, the evasions are exactly the screened legal moves, each once.
testing::AssertionResult evasionsAreExact(Position& pos, const MoveList& legal) {
  MoveList evasions;
  clearMoveList(evasions);
  GeneratorTables.evasions[pos.sideToMove](pos, evasions);
  if (sortedMoves(evasions) != sortedMoves(legal))
    return testing::AssertionFailure() << "evasions differ from the legal moves (" << evasions.count
                                       << " vs " << legal.count << ")";
  return testing::AssertionSuccess();
}

// Out of check, the quiet checks are exactly the quiet non-castling moves that
// givesCheck accepts, each once (castling is covered by its own cases).
testing::AssertionResult quietChecksAreExact(Position& pos) {
  MoveList quiets, checks, expected, found;
  for (MoveList* l : {&quiets, &checks, &expected, &found}) clearMoveList(*l);
  GeneratorTables.quiets[pos.sideToMove](pos, quiets, AllSquares);
  GeneratorTables.quietChecks[pos.sideToMove](pos, checks);
  for (int i = 0; i < quiets.count; ++i)
    if (moveKind(quiets.moves[i]) != MoveKindCastle && givesCheck(pos, quiets.moves[i]))
      appendMove(expected, quiets.moves[i], 0);
  for (int i = 0; i < checks.count; ++i)
    if (moveKind(checks.moves[i]) != MoveKindCastle) appendMove(found, checks.moves[i], 0);
  if (sortedMoves(found) != sortedMoves(expected))
    return testing::AssertionFailure()
           << "quiet checks differ (" << found.count << " vs " << expected.count << ")";
  return testing::AssertionSuccess();
}

// Walks the tree below pos; at the first broken property returns the failure
// with the line of moves that leads to it.
testing::AssertionResult checkTree(Position& pos, int depth) {
  PlyRecord record;
  attachPlyRecord(pos, record);
  MoveList legal = screenedMoves(pos);
  testing::AssertionResult nodeOk =
      record.inCheck ? evasionsAreExact(pos, legal) : quietChecksAreExact(pos);
  if (!nodeOk || depth == 0) return nodeOk;

  for (int i = 0; i < legal.count; ++i) {
    const Move m = legal.moves[i];
    const Position before = pos;
    UndoRecord undo;
    makeMove(pos, undo, m);
    testing::AssertionResult result = isConsistent(pos);
    if (result) result = checkTree(pos, depth - 1);
    unmakeMove(pos, undo, m);
    if (result) result = samePosition(pos, before);
    if (!result) return result << " after " << moveName(m);
  }
  return testing::AssertionSuccess();
}

// The count is not used: the walk checks properties, not totals.
constexpr PerftCase PropertyTrees[] = {
    {StartFen, 3, 0}, {Kiwipete, 2, 0}, {RookEndgame, 4, 0}, {Promotions, 3, 0}, {Middlegame, 2, 0},
};

TEST(PerftTree, EveryNodeKeepsItsInvariants) {
  for (const PerftCase& c : PropertyTrees) {
    Position pos = positionFrom(c.fen);
    EXPECT_TRUE(checkTree(pos, c.depth)) << c.fen;
  }
}

// ---------------------------------------------------------------------------
// vell-tool perft and divide


TEST(PerftTool, PerftPrintsSpeedThenTheCount) {
  const ToolRun run = runTool("perft '" + std::string(Kiwipete) + "' 2");
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_NE(run.lines[0].find("leaves per second"), std::string::npos);
  EXPECT_EQ(run.lines[1], "2039");
}

TEST(PerftTool, DivideListsEveryRootMoveThenTheTotal) {
  const ToolRun run = runTool("divide startpos 2");
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.lines.size(), 21u);
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "e2e4: 20"), run.lines.end());
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "g1f3: 20"), run.lines.end());
  EXPECT_EQ(run.lines.back(), "400");

  // Promotion text: lower-case letter, "b" for either bishop code.
  // b8 is dark, e8 light.
  const ToolRun promo = runTool("divide '8/1P2P3/8/8/8/8/8/k1K5 w - - 0 1' 1");
  EXPECT_EQ(promo.exitCode, 0);
  for (const char* text : {"b7b8q: 1", "b7b8r: 1", "b7b8n: 1", "b7b8b: 1", "e7e8b: 1"})
    EXPECT_NE(std::find(promo.lines.begin(), promo.lines.end(), text), promo.lines.end()) << text;
}

TEST(PerftTool, BadArgumentsExitWithUsage) {
  const char* const cases[] = {
      "perft",
      "perft startpos",
      "perft startpos 2 3",
      "perft startpos x",
      "perft startpos 2x",
      "perft startpos -1",
      "perft startpos ''",
      "perft startpos 99999999999999999999",
      "divide '8/8/8/8/8/8/8/K7 w - - 0 1' 1",
      "divide '' 1",
  };
  for (const char* arguments : cases) {
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_TRUE(run.lines.empty()) << arguments;
  }
}

}  // namespace

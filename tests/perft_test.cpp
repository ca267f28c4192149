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

// Chess960 positions, every count cross-checked at depths 4 and 5 against
// another engine's perft with its Chess960 castling on. Rights come in the
// three forms: KQkq (the outermost rooks), Shredder-FEN files and X-FEN (KQkq
// with a file letter for a rook inside the outermost one).
// clang-format off
constexpr PerftCase Chess960PerftCases[] = {
    // King on b1 next to both rooks: long castling takes it to c1 and the rook
    // from a1 over b1 to d1.
    {"rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w KQkq - 0 1", 4, 201143},
    // King on g1 between rooks f1 and h1: short castling keeps it on g1.
    {"nnqbbrkr/pppppppp/8/8/8/8/PPPPPPPP/NNQBBRKR w KQkq - 0 1", 4, 164609},
    // Both rooks already on their landing squares d1 and f1.
    {"bbnrkrnq/pppppppp/8/8/8/8/PPPPPPPP/BBNRKRNQ w KQkq - 0 1", 4, 201176},
    {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1",          4, 317199},
    {"r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR b HAha - 0 1",          4, 318326},
    // King on c1: long castling moves only the rook, over the king's square.
    {"r1k4r/p1pppp1p/8/8/8/8/P1PPPP1P/R1K4R w AHah - 0 1",        4, 227999},
    // Short castling lands the king on its own rook's square g1.
    {"1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GBgb - 0 1",    4, 366277},
    // The e-file rook attacks the short castling's path.
    {"4r1k1/8/8/8/8/8/8/RK5R w HA - 0 1",                         4, 114483},
    {"4r1k1/8/8/8/8/8/8/RK5R w HA - 0 1",                         5, 2819419},
    // The rook on b1 shields c1 from the queen on a1 only until it castles.
    {"4k3/8/8/8/8/8/8/qR1K3R w HB - 0 1",                         4, 137070},
    {"4k3/8/8/8/8/8/8/qR1K3R w HB - 0 1",                         5, 2916113},
    {"Qr1k3r/8/8/8/8/8/8/4K3 b hb - 0 1",                         4, 137070},
    // X-FEN: short castling with the g1 rook although h1 holds one too.
    {"r3k2r/8/8/8/8/8/8/R3K1RR w GQkq - 0 1",                     4, 473421},
    {"rr2k1r1/8/8/8/8/8/8/RR2K1R1 w KBkb - 0 1",                  4, 702426},
    {"2r1kr2/8/8/8/8/8/8/2R1KR2 w KQkq - 0 1",                    4, 184478},
    {"3rkr2/pppppppp/8/8/8/8/PPPPPPPP/3RKR2 w FDfd - 0 1",        4, 272716},
    // A bishop on e4 eyes the castling rook on b1 and the long path.
    {"1rk3rb/pp1ppppp/2p5/8/4b3/8/PPPP1PPP/1RK1B1RB w GBgb - 0 1", 4, 302821},
};
// clang-format on

TEST(Perft, MatchesChess960Counts) {
  for (const PerftCase& c : Chess960PerftCases) {
    Position pos = positionFrom(c.fen, true);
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
// givesCheck accepts, each once (castling is covered by its own cases); a
// castling among them must check too, since the search takes its reply for one in check.
testing::AssertionResult quietChecksAreExact(Position& pos) {
  MoveList quiets, checks, expected, found;
  for (MoveList* l : {&quiets, &checks, &expected, &found}) clearMoveList(*l);
  GeneratorTables.quiets[pos.sideToMove](pos, quiets, AllSquares);
  GeneratorTables.quietChecks[pos.sideToMove](pos, checks);
  for (int i = 0; i < quiets.count; ++i)
    if (moveKind(quiets.moves[i]) != MoveKindCastle && givesCheck(pos, quiets.moves[i]))
      appendMove(expected, quiets.moves[i], 0);
  for (int i = 0; i < checks.count; ++i) {
    const Move m = checks.moves[i];
    if (moveKind(m) != MoveKindCastle)
      appendMove(found, m, 0);
    else if (!givesCheck(pos, m))
      return testing::AssertionFailure() << "castling " << moveToText(m) << " gives no check";
  }
  if (sortedMoves(found) != sortedMoves(expected))
    return testing::AssertionFailure()
           << "quiet checks differ (" << found.count << " vs " << expected.count << ")";
  return testing::AssertionSuccess();
}

// Walks the tree below pos, checking every move's givesCheck against the position
// it leaves; at the first broken property returns the failure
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
    const bool checks = givesCheck(pos, m);
    UndoRecord undo;
    makeMove(pos, undo, m);
    testing::AssertionResult result = isConsistent(pos);
    const Colour mover = opposite(Colour(pos.sideToMove));
    if (result && checks != isSquareAttacked(pos, pos.kingSquare[opposite(mover)], mover))
      result = testing::AssertionFailure() << "givesCheck is wrong";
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

// Chess960 trees: kings that stay put or land on their rook's square, rooks
// already on their landing squares, rook captures on inner start squares, and
// castling that checks.
constexpr PerftCase Chess960PropertyTrees[] = {
    {"1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GBgb - 0 1", 3, 0},
    {"r1k4r/p1pppp1p/8/8/8/8/P1PPPP1P/R1K4R w AHah - 0 1", 3, 0},
    {"bbnrkrnq/pppppppp/8/8/8/8/PPPPPPPP/BBNRKRNQ w KQkq - 0 1", 3, 0},
    {"rr2k1r1/8/8/8/8/8/8/RR2K1R1 w KBkb - 0 1", 2, 0},
    {"4k3/8/8/8/8/8/8/qR1K3R w HB - 0 1", 3, 0},
};

TEST(PerftTree, EveryNodeKeepsItsInvariants) {
  for (const PerftCase& c : PropertyTrees) {
    Position pos = positionFrom(c.fen);
    EXPECT_TRUE(checkTree(pos, c.depth)) << c.fen;
  }
  for (const PerftCase& c : Chess960PropertyTrees) {
    Position pos = positionFrom(c.fen, true);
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

// With --chess960 the king may castle from c1, where long castling moves only
// the rook; divide writes it as the king taking its rook. Without the flag the
// rights of that position are dropped.
TEST(PerftTool, Chess960CountsAndWritesCastlingAsKingTakesRook) {
  const std::string fen = "'r1k4r/p1pppp1p/8/8/8/8/P1PPPP1P/R1K4R w AHah - 0 1'";
  const ToolRun perft960 = runTool("perft --chess960 " + fen + " 4");
  EXPECT_EQ(perft960.exitCode, 0);
  ASSERT_EQ(perft960.lines.size(), 2u);
  EXPECT_EQ(perft960.lines[1], "227999");

  const ToolRun divide960 = runTool("divide --chess960 " + fen + " 2");
  EXPECT_EQ(divide960.exitCode, 0);
  for (const char* text : {"c1a1: 22", "c1h1: 22"})
    EXPECT_NE(std::find(divide960.lines.begin(), divide960.lines.end(), text),
              divide960.lines.end())
        << text;
  EXPECT_EQ(divide960.lines.back(), "481");

  const ToolRun standard = runTool("divide " + fen + " 2");
  EXPECT_EQ(standard.exitCode, 0);
  EXPECT_EQ(std::find(standard.lines.begin(), standard.lines.end(), "c1a1: 22"),
            standard.lines.end());
  EXPECT_EQ(standard.lines.back(), "398");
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
      "perft --chess960",
      "perft --chess960 startpos",
      "perft startpos 2 --chess960",
      "divide --chess960 --chess960 startpos 2",
  };
  for (const char* arguments : cases) {
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_TRUE(run.lines.empty()) << arguments;
  }
}

}  // namespace

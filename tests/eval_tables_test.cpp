// Piece-square table, packed scores and the pawn masks built at start-up.
#include <gtest/gtest.h>

#include <initializer_list>

#include "board/position.h"
#include "board/score.h"
#include "eval/tables.h"

namespace {

// Compares precomputed evaluation tables and packed-score arithmetic with values worked out by
// hand. Expected masks are spelled out as square lists, which this helper turns into bitboards, so
// a failure points at a table entry and not at shared arithmetic. The tests read the global tables
// as they stand, so these must be filled before the first test runs.
Bitboard squares(std::initializer_list<Square> list) {
  Bitboard b = 0;
  for (Square s : list) b |= bitOf(s);
  return b;
}

// Scores are from White's side, so a black piece carries the opposite sign: -42 for the knight on
// g1 becomes 42 on g8.
struct PsqCase { int code; Square square; int mg; int eg; };
constexpr PsqCase PsqCases[] = {
    {WhiteKnight, G1, -42, -17},       {BlackKnight, G8, 42, 17},
    {WhitePawn, E2, 2, -13},           {WhitePawn, A7, -17, -2},
    {BlackPawn, A2, 17, 2},            {WhiteLightBishop, F1, -11, -2},
    {WhiteDarkBishop, C1, -11, -2},    {BlackDarkBishop, F8, 11, 2},
    {WhiteRook, D1, 3, 0},             {WhiteRook, A6, -2, 1},
    {WhiteQueen, F8, 1, 1},            {WhiteQueen, C8, -1, -1},   // not mirror-symmetric
    {BlackQueen, C1, 1, 1},            {WhiteKing, G4, 39, -1},
    {WhiteKing, B4, 39, -3},           {WhiteKing, F3, 12, 9},
    {WhiteKing, C3, 12, 6},            {BlackKing, G8, -48, 54},
    {NoPiece, E4, 0, 0},               {1, E4, 0, 0},
};

TEST(PieceSquareTable, MatchesGridSamples) {
  for (const PsqCase& c : PsqCases) {
    EXPECT_EQ(psqTable[c.code][c.square], makeScore(c.mg, c.eg)) << "code " << c.code << " square " << c.square;
  }
}

// A black code is its white code plus one, hence the step of two. s ^ 56 flips the rank and keeps
// the file, so e2 pairs with e7.
TEST(PieceSquareTable, BlackIsNegatedMirrorAndBishopsShareGrids) {
  for (int code = WhitePawn; code <= WhiteKing; code += 2) {
    for (Square s = 0; s < 64; ++s) {
      ASSERT_EQ(psqTable[code + 1][s], -psqTable[code][s ^ 56]) << code << " " << s;
    }
  }
  for (Square s = 0; s < 64; ++s) EXPECT_EQ(psqTable[WhiteLightBishop][s], psqTable[WhiteDarkBishop][s]);
}

// The sum cancels only because both bishop codes share a grid: White's f1 bishop is a light one,
// its mirror on f8 a dark one.
TEST(PieceSquareTable, StartPositionSumsToZero) {
  Position pos;
  setupPosition(pos, StartFen);
  EXPECT_EQ(pos.psqScore, 0);
}

struct TaperCase { int mg; int eg; int phase; int expected; };
// Phase runs from 0, pure endgame, to 32, pure middle game: (-10 * 16 + 20 * 16) / 32 = 5. With -1
// at phase 1 the quotient -1/32 goes down to -1, where plain integer division would give 0.
constexpr TaperCase TaperCases[] = {
    {-10, 20, 16, 5}, {1, 0, 1, 0}, {-1, 0, 1, -1},  // rounds towards minus infinity
    {100, -50, 32, 100}, {100, -50, 0, -50}, {-7, -3, 0, -3},
};

TEST(PackedScore, HalvesSurviveSumsAndTaperRoundsDown) {
  for (const TaperCase& c : TaperCases) {
    EXPECT_EQ(taper(makeScore(c.mg, c.eg), c.phase), c.expected) << c.mg << "/" << c.eg << " @" << c.phase;
  }
  // A negative endgame half borrows from the middle-game half; extraction undoes it.
  const PackedScore sum = makeScore(3, -5) + makeScore(-4, 2) - makeScore(0, 10);
  // Half by half: 3 - 4 - 0 = -1 and -5 + 2 - 10 = -13.
  EXPECT_EQ(mgScore(sum), -1);
  EXPECT_EQ(egScore(sum), -13);
  EXPECT_EQ(mgScore(makeScore(2, -1) * 3), 6);
  EXPECT_EQ(egScore(makeScore(2, -1) * 3), -3);
}

// Edge files are sampled because a shifted mask could wrap round to the far side of the board. The
// phalanx mask is also empty on the first and last ranks, where no pawn can stand.
TEST(PawnMasks, FilesSpansAndPhalanx) {
  EXPECT_EQ(passedPawnMask[White][E4], squares({D5, D6, D7, D8, E5, E6, E7, E8, F5, F6, F7, F8}));
  EXPECT_EQ(passedPawnMask[Black][A5], squares({A4, A3, A2, A1, B4, B3, B2, B1}));
  EXPECT_EQ(forwardFileMask[Black][E4], squares({E3, E2, E1}));
  EXPECT_EQ(forwardFileMask[White][E8], 0u);
  EXPECT_EQ(attackSpanMask[White][H6], squares({G7, G8}));
  EXPECT_EQ(attackSpanMask[Black][B3], squares({A2, A1, C2, C1}));
  EXPECT_EQ(phalanxMask[A2], squares({B2}));
  EXPECT_EQ(phalanxMask[H7], squares({G7}));
  EXPECT_EQ(phalanxMask[D5], squares({C5, E5}));
  EXPECT_EQ(phalanxMask[E1], 0u);
  EXPECT_EQ(phalanxMask[E8], 0u);
}

struct KeySquareCase { Colour colour; Square pawn; Bitboard expected; };

// A white pawn on e4 has its key squares two ranks ahead, while from e6 both remaining ranks
// count. On e7 the pawn's own square drops out. Rook pawns get squares on the neighbouring file
// only, and none as far back as a4.
TEST(PawnMasks, KeySquares) {
  const KeySquareCase cases[] = {
      {White, E4, squares({D6, E6, F6})},
      {White, E2, squares({D4, E4, F4})},
      {White, E6, squares({D7, E7, F7, D8, E8, F8})},
      {White, E7, squares({D7, F7, D8, E8, F8})},
      {White, A5, squares({B7})},
      {White, A6, squares({B7, B8})},
      {White, A4, 0},
      {White, H7, squares({G7, G8})},
      {White, H2, 0},
      {White, E1, 0},
      {Black, H4, squares({G2})},
      {Black, H3, squares({G2, G1})},
      {Black, E5, squares({D3, E3, F3})},
      {Black, E3, squares({D2, E2, F2, D1, E1, F1})},
  };
  for (const KeySquareCase& c : cases) {
    EXPECT_EQ(keySquareMask[c.colour][c.pawn], c.expected) << "colour " << c.colour << " pawn " << c.pawn;
  }
}

// The king is inside when its distance to the promotion square is at most the pawn's moves, plus
// one if the king's side is to move. For e5 against a5 that is 4 > 3 with White to move, but 4 <=
// 3 + 1 with Black.
struct PawnSquareCase { Colour pawnColour; Square pawn; Colour toMove; Square king; bool inside; };
constexpr PawnSquareCase PawnSquareCases[] = {
    {White, E2, White, E6, true},    // distance 2 to e8, pawn needs 5
    {White, E2, White, A1, false},
    {White, E2, White, B3, true},    // e8 is five away: the double step counts
    {White, E2, Black, A1, false},   // 7 > 7 - 1 + 1 - 1
    {White, E2, Black, D1, true},    // beside the pawn, the double step does not count
    {White, E2, Black, B2, true},
    {White, E5, White, A5, false},   // 4 away, pawn needs 3
    {White, E5, Black, A5, true},    // the defender's tempo
    {White, E5, Black, A3, false},
    {Black, E7, Black, E3, true},
    {Black, E7, Black, A8, false},
    {Black, E7, White, A8, false},
    {Black, E7, White, D8, true},
    {Black, E4, White, A4, true},
    {Black, E4, Black, A4, false},
};

TEST(PawnMasks, SquareOfThePawn) {
  for (const PawnSquareCase& c : PawnSquareCases) {
    const bool inside = (pawnSquareMask[c.pawnColour][c.pawn][c.toMove] & bitOf(c.king)) != 0;
    EXPECT_EQ(inside, c.inside) << "pawn " << c.pawn << " of " << c.pawnColour << ", " << c.toMove
                                << " to move, king " << c.king;
  }
  // The king comes first here, then the pawn. Both results match the table rows for a white e2
  // pawn with Black to move.
  EXPECT_TRUE(inPawnSquareWithTempo(D1, E2));
  EXPECT_FALSE(inPawnSquareWithTempo(A1, E2));
}

}  // namespace

// Attack tables checked against a plain file/rank reference, plus the bit helpers
// and the move code they are built on.
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>

#include "board/attacks.h"

namespace {

// File and rank are tested separately, before makeSquare, because adding to a square number would
// wrap: one step right of H4 is file 8 and is refused here, while 31 + 1 would be A5.
bool onBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

Bitboard squares(std::initializer_list<Square> list) {
  Bitboard b = 0;
  for (Square s : list) b |= bitOf(s);
  return b;
}

// A step is kept as signed file and rank parts so that onBoard can check both before a square is
// formed.
struct Delta {
  int file, rank;
};

// slide and innerRays take exactly four deltas, so a slider's directions come as one of these two
// sets, and a queen needs both.
constexpr Delta DiagonalDeltas[4] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
constexpr Delta StraightDeltas[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr Delta KnightDeltas[8] = {{1, 2}, {2, 1}, {2, -1}, {1, -2},
                                   {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr Delta KingDeltas[8] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1},
                                 {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// Squares reached by single steps of the given deltas.
template <size_t N>
Bitboard leaps(Square s, const Delta (&deltas)[N]) {
  // Steps that leave the board are dropped, so a knight on A1 keeps two of its eight: B3 and C2.
  Bitboard b = 0;
  for (const Delta& d : deltas)
    if (onBoard(fileOf(s) + d.file, rankOf(s) + d.rank))
      b |= bitOf(makeSquare(fileOf(s) + d.file, rankOf(s) + d.rank));
  return b;
}

// Slides along each delta until the board ends or a blocker (included) is hit.
Bitboard slide(Square s, Bitboard occ, const Delta (&deltas)[4]) {
  Bitboard b = 0;
  for (const Delta& d : deltas) {
    for (int f = fileOf(s) + d.file, r = rankOf(s) + d.rank; onBoard(f, r);
         f += d.file, r += d.rank) {
      b |= bitOf(makeSquare(f, r));
      // The break comes after the square is added, so a blocker counts as reached whatever its
      // colour. The walk starts one step out, so the slider's own bit in occ cannot stop it.
      if (occ & bitOf(makeSquare(f, r))) break;
    }
  }
  return b;
}

// The squares of each ray that are not its last: a blocker on the last square
// changes nothing, so only these matter to the lookup.
Bitboard innerRays(Square s, const Delta (&deltas)[4]) {
  // The loop condition looks one step past the square being added, which drops the end of each
  // ray. A rook on A1 keeps A2 to A7 and B1 to G1, twelve squares, without A8 and H1.
  Bitboard b = 0;
  for (const Delta& d : deltas)
    for (int f = fileOf(s) + d.file, r = rankOf(s) + d.rank; onBoard(f + d.file, r + d.rank);
         f += d.file, r += d.rank)
      b |= bitOf(makeSquare(f, r));
  return b;
}

// Every subset of a square's mask, through the magic lookup, against the walk.
// Squares off the mask (the slider's own square included) are added to the
// occupancy too: the lookup must ignore them.
template <Bitboard (*Lookup)(Square, Bitboard)>
void checkEverySubset(const Bitboard* masks, const Delta (&deltas)[4]) {
  for (Square s = 0; s < 64; s++) {
    Bitboard mask = masks[s];
    // Mismatches are counted and reported once per square, since a rook on A1 alone has 4096
    // subsets, each compared twice.
    int failures = 0;
    Bitboard subset = 0;
    do {  // Carry-rippler: visits every subset of mask once, ending back at 0.
      if (Lookup(s, subset) != slide(s, subset, deltas)) failures++;
      if (Lookup(s, subset | ~mask) != slide(s, subset | ~mask, deltas)) failures++;
      // The subtraction borrows through the bits outside the mask. With mask 101 the subsets run
      // 000, 001, 100, 101 and back to 000. The empty set is both the first and the stopping
      // value, so the condition has to stand at the end of the loop.
      subset = (subset - mask) & mask;
    } while (subset);
    EXPECT_EQ(failures, 0) << "square " << s;
  }
}

// Plain functions with exactly the signature that the template parameter of checkEverySubset
// requires.
Bitboard bishopLookup(Square s, Bitboard occ) { return bishopAttacks(s, occ); }
Bitboard rookLookup(Square s, Bitboard occ) { return rookAttacks(s, occ); }

}  // namespace

TEST(SliderAttacks, EveryMaskSubsetMatchesRayWalk) {
  checkEverySubset<bishopLookup>(BishopMask, DiagonalDeltas);
  checkEverySubset<rookLookup>(RookMask, StraightDeltas);
}

TEST(SliderAttacks, MasksAreInnerRaysSizedByShift) {
  for (Square s = 0; s < 64; s++) {
    EXPECT_EQ(BishopMask[s], innerRays(s, DiagonalDeltas)) << s;
    EXPECT_EQ(RookMask[s], innerRays(s, StraightDeltas)) << s;
    // The shift must leave one index bit for each mask square: the rook on A1 has 12, so its shift
    // is 52 and its index runs from 0 to 4095.
    EXPECT_EQ(popCount(BishopMask[s]), 64 - BishopShift[s]) << s;
    EXPECT_EQ(popCount(RookMask[s]), 64 - RookShift[s]) << s;
  }
  EXPECT_EQ(RookMask[A1], squares({A2, A3, A4, A5, A6, A7, B1, C1, D1, E1, F1, G1}));
  // Away from the edge all four rays lose their rim square, so A4, H4, D1 and D8 are missing and
  // ten squares remain.
  EXPECT_EQ(RookMask[D4], squares({B4, C4, E4, F4, G4, D2, D3, D5, D6, D7}));
}

TEST(SliderAttacks, SampleLookups) {
  struct Case {
    Bitboard actual, expected;
  };
  // With AllSquares each ray ends on its first square, which leaves the queen in the corner three.
  // The slider's own square is occupied there too and must not matter.
  const Case cases[] = {
      {bishopAttacks(A1, 0), squares({B2, C3, D4, E5, F6, G7, H8})},
      {bishopAttacks(A1, bitOf(D4)), squares({B2, C3, D4})},
      {rookAttacks(A1, 0), squares({A2, A3, A4, A5, A6, A7, A8, B1, C1, D1, E1, F1, G1, H1})},
      {rookAttacks(D4, AllSquares), squares({C4, E4, D3, D5})},
      {queenAttacks(H8, AllSquares), squares({G8, H7, G7})},
  };
  for (size_t i = 0; i < std::size(cases); i++) EXPECT_EQ(cases[i].actual, cases[i].expected) << i;
}

TEST(SliderAttacks, OffsetsAreRunningSumsOfBlocks) {
  // The sum is not reset between the two loops: the rook blocks follow the bishop blocks in one
  // shared table.
  int32_t next = 0;
  for (Square s = 0; s < 64; s++) {
    EXPECT_EQ(BishopOffset[s], next) << s;
    // A block has one entry per subset of the mask. The bishop on A1 has 6 mask squares and takes
    // 64 entries, the one on B1 has 5 and takes 32, so C1 starts at 96.
    next += 1 << (64 - BishopShift[s]);
  }
  EXPECT_EQ(next, 5248);
  for (Square s = 0; s < 64; s++) {
    EXPECT_EQ(RookOffset[s], next) << s;
    next += 1 << (64 - RookShift[s]);
  }
  EXPECT_EQ(next, SliderAttackEntries);

  // Fixed numbers catch an error that offsets and shifts share, which the running sum would
  // follow. The last rook block starts at 103552 and holds 4096 entries, ending at 107648.
  const int32_t samples[][2] = {{BishopOffset[B1], 64},    {BishopOffset[C1], 96},
                                {BishopOffset[H8], 5184},  {RookOffset[A1], 5248},
                                {RookOffset[B1], 9344},    {RookOffset[C1], 11392},
                                {RookOffset[D1], 13440},   {RookOffset[F1], 17536},
                                {RookOffset[D8], 95360},   {RookOffset[F8], 99456},
                                {RookOffset[H8], 103552}};
  for (auto& sample : samples) EXPECT_EQ(sample[0], sample[1]);
}

TEST(AttackTables, LeapersMatchSteps) {
  for (Square s = 0; s < 64; s++) {
    EXPECT_EQ(KnightAttacks[s], leaps(s, KnightDeltas)) << s;
    EXPECT_EQ(KingAttacks[s], leaps(s, KingDeltas)) << s;
    EXPECT_EQ(PawnAttacks[White][s], leaps(s, {{-1, 1}, {1, 1}})) << s;
    EXPECT_EQ(PawnAttacks[Black][s], leaps(s, {{-1, -1}, {1, -1}})) << s;
  }
  EXPECT_EQ(PawnAttacks[White][H2], bitOf(G3));
  EXPECT_EQ(PawnAttacks[White][A2], bitOf(B3));
  // The tables are also defined for squares where no pawn can stand; a step past the last rank
  // gives an empty set.
  EXPECT_EQ(PawnAttacks[White][H8], 0u);
  EXPECT_EQ(PawnAttacks[Black][A1], 0u);
  EXPECT_EQ(PawnAttacks[Black][H7], bitOf(G6));
}

// LineThrough and Between against lines stepped out from one square to the other.
TEST(AttackTables, LinesAndBetweenMatchSteps) {
  for (Square i = 0; i < 64; i++) {
    for (Square j = 0; j < 64; j++) {
      int df = fileOf(j) - fileOf(i), dr = rankOf(j) - rankOf(i);
      bool aligned = i != j && (df == 0 || dr == 0 || df == dr || df == -dr);
      Bitboard line = 0, between = 0;
      if (aligned) {
        // The signs reduce the distance to a unit step: from A1 to D4, df and dr are both 3 and d
        // is {1, 1}.
        Delta d = {(df > 0) - (df < 0), (dr > 0) - (dr < 0)};
        Delta back = {-d.file, -d.rank};
        // slide wants four deltas, so both directions are given twice, which the OR absorbs. It
        // leaves out its starting square, so i is added.
        line = bitOf(i) | slide(i, 0, {d, d, back, back});
        // With j as the only blocker the walk stops on j and includes it, so j is masked off
        // again. Neighbouring squares therefore give an empty set.
        between = slide(i, bitOf(j), {d, d, d, d}) & ~bitOf(j);
      } else if (i == j) {
        // A square paired with itself has a full queen's star on the empty board as its line, and
        // nothing between.
        line = bitOf(i) | slide(i, 0, DiagonalDeltas) | slide(i, 0, StraightDeltas);
      }
      EXPECT_EQ(LineThrough[i][j], line) << i << " " << j;
      EXPECT_EQ(Between[i][j], between) << i << " " << j;
    }
  }
}

TEST(AttackTables, DocumentedGeometry) {
  struct Case {
    Bitboard actual, expected;
  };
  const Case cases[] = {
      {LineThrough[A1][H8], 0x8040201008040201ull},
      {LineThrough[C3][E5], 0x8040201008040201ull},
      {LineThrough[A1][B3], 0},
      {LineThrough[H1][A8], 0x0102040810204080ull},
      {Between[A1][H8], squares({B2, C3, D4, E5, F6, G7})},
      {Between[H8][A1], squares({B2, C3, D4, E5, F6, G7})},
      {Between[A1][B2], 0},
      {Between[E1][E8], squares({E2, E3, E4, E5, E6, E7})},
      {Between[A1][B3], 0},
      {AdjacentFiles[0], FileABits << 1},
      {AdjacentFiles[3], (FileABits << 2) | (FileABits << 4)},
      {AdjacentFiles[7], FileABits << 6},
      {FileMask[E4], FileABits << 4},
      {SquareBit[63], 1ull << 63},
  };
  for (size_t i = 0; i < std::size(cases); i++) EXPECT_EQ(cases[i].actual, cases[i].expected) << i;
}

TEST(AttackTables, PieceAttackFnsFollowPieceCode) {
  const Bitboard occ = squares({C3, D5, F6, B7, G2, E4});
  for (Square s = 0; s < 64; s++) {
    // Indexed by piece code: white codes are even and black ones odd, and bishops take four codes,
    // 6 to 9. Codes 0 and 1 are no piece but must still be callable and return no squares.
    const Bitboard expected[16] = {
        0, 0, PawnAttacks[White][s], PawnAttacks[Black][s], KnightAttacks[s], KnightAttacks[s],
        bishopAttacks(s, occ), bishopAttacks(s, occ), bishopAttacks(s, occ), bishopAttacks(s, occ),
        rookAttacks(s, occ), rookAttacks(s, occ), queenAttacks(s, occ), queenAttacks(s, occ),
        KingAttacks[s], KingAttacks[s]};
    for (int code = 0; code < 16; code++)
      EXPECT_EQ(PieceAttackFns[code](s, occ), expected[code]) << code << " " << s;
  }
  // The other colour's pawn entry gives the squares a pawn attacks s from.
  for (Square s = 0; s < 64; s++)
    for (Square t = 0; t < 64; t++)
      EXPECT_EQ((PieceAttackFns[BlackPawn](s, 0) >> t) & 1, (PawnAttacks[White][t] >> s) & 1);
}

TEST(BitHelpers, CountAndScan) {
  struct Case {
    Bitboard b;
    int count;
    Square lowest, highest;
  };
  const Case cases[] = {
      {1, 1, A1, A1},
      {bitOf(H8), 1, H8, H8},
      {bitOf(A1) | bitOf(B2), 2, A1, B2},
      {bitOf(H4) | bitOf(A5), 2, H4, A5},  // one square in each 32-bit half
      {LightSquares, 32, B1, G8},
      {AllSquares, 64, A1, H8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(popCount(c.b), c.count) << c.b;
    EXPECT_EQ(lowestSquare(c.b), c.lowest) << c.b;
    EXPECT_EQ(highestSquare(c.b), c.highest) << c.b;
  }
  // An empty set is tried on popCount alone; the scans above are given at least one bit.
  EXPECT_EQ(popCount(0), 0);
  Bitboard b = squares({C2, F7});
  EXPECT_EQ(popLowest(b), C2);
  EXPECT_EQ(b, bitOf(F7));
  EXPECT_EQ(LightSquares & squares({B1, H1, A2, A8}), squares({B1, H1, A2, A8}));
  EXPECT_EQ(LightSquares & squares({A1, G1, H8}), 0u);
}

TEST(MoveCode, FieldsRoundTrip) {
  struct Case {
    // The from-square is in the low six bits, the to-square in the next six and the kind in the
    // top four. 0xD009 splits into kind 13, to 0 and from 9: B2 to A1, becoming a black queen.
    Move code;
    Square from, to;
    int kind;
    bool promotion;
  };
  const Case cases[] = {
      {0x1184, E1, G1, MoveKindCastle, false},
      {0x1EBC, E8, C8, MoveKindCastle, false},
      {0xD009, B2, A1, BlackQueen, true},
      {0x4000 | (H8 << 6) | G7, G7, H8, WhiteKnight, true},
      {0x3000 | (E4 << 6) | E2, E2, E4, MoveKindDoublePush, false},
      {NullMoveCode, H8, H8, MoveKindNormal, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(moveFrom(c.code), c.from) << c.code;
    EXPECT_EQ(moveTo(c.code), c.to) << c.code;
    EXPECT_EQ(moveKind(c.code), c.kind) << c.code;
    EXPECT_EQ(isPromotion(c.code), c.promotion) << c.code;
    EXPECT_EQ(makeMoveCode(c.from, c.to, c.kind), c.code) << c.code;
  }
  // The edges of the promotion range: kind 3 is below it, 13 is its last value, and 14, a king, is
  // above it.
  EXPECT_FALSE(isPromotion(0x3FFF));
  EXPECT_TRUE(isPromotion(0xDFFF));
  EXPECT_FALSE(isPromotion(0xE000));
}

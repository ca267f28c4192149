// Piece-square table, pawn-structure masks, key squares and square-of-the-pawn
// masks. Built once at start-up; read-only afterwards.
#include "eval/tables.h"

// Fills the lookup tables the evaluation reads by square. Everything is worked out for White
// first, and Black's half follows by flipping the board, so a change to a white rule or grid
// carries over to Black. The three build functions each fill their own tables and read none that
// another fills here, so they can run in any order among themselves. Until they have run, the
// globals are zero: piece-square scores count nothing and every mask is empty.
PackedScore psqTable[16][64];

// Indexed by the pawn's colour, then its square. The square itself is left out; reading the mask
// with the other colour gives the squares behind the pawn.
Bitboard forwardFileMask[2][64];
Bitboard attackSpanMask[2][64];
// A pawn is passed when this mask holds no enemy pawn. The outpost terms use the same test to see
// whether an enemy pawn could still challenge the square.
Bitboard passedPawnMask[2][64];
Bitboard phalanxMask[64];
// Squares for the pawn's own king, unlike pawnSquareMask, which holds squares of the enemy king.
Bitboard keySquareMask[2][64];
// Indexed by pawn colour, pawn square and side to move. A set bit means an enemy king there
// catches the pawn.
Bitboard pawnSquareMask[2][64][2];

namespace {

// Grids for White in centipawns, printed as the board is seen from White's side:
// rank 8 first, file a on the left. Entry (s ^ 56) belongs to square s.
using Grid = int16_t[64];

// Ranks 1 and 8 are zero because no pawn can stand there.
constexpr Grid PawnMg = {
      0,   0,   0,   0,   0,   0,   0,   0,
    -17,  -5,   1,   8,   8,   1,  -5, -17,
    -18,  -6,   0,   7,   7,   0,  -6, -18,
    -19,  -7,  -1,   6,   6,  -1,  -7, -19,
    -21,  -9,  -3,   4,   4,  -3,  -9, -21,
    -22, -10,  -4,   3,   3,  -4, -10, -22,
    -23, -11,  -5,   2,   2,  -5, -11, -23,
      0,   0,   0,   0,   0,   0,   0,   0};

constexpr Grid PawnEg = {
      0,   0,   0,   0,   0,   0,   0,   0,
     -2,  -4,  -6,  -8,  -8,  -6,  -4,  -2,
     -4,  -6,  -8, -10, -10,  -8,  -6,  -4,
     -5,  -7,  -9, -11, -11,  -9,  -7,  -5,
     -6,  -8, -10, -12, -12, -10,  -8,  -6,
     -7,  -9, -11, -13, -13, -11,  -9,  -7,
     -7,  -9, -11, -13, -13, -11,  -9,  -7,
      0,   0,   0,   0,   0,   0,   0,   0};

// The far corners cost 120, against 21 one file further in.
constexpr Grid KnightMg = {
   -120, -21, -10,  -6,  -6, -10, -21,-120,
    -16,   0,  11,  15,  15,  11,   0, -16,
     -7,   9,  20,  24,  24,  20,   9,  -7,
     -5,  11,  22,  26,  26,  22,  11,  -5,
    -11,   5,  16,  20,  20,  16,   5, -11,
    -20,  -4,   7,  11,  11,   7,  -4, -20,
    -36, -20,  -9,  -5,  -5,  -9, -20, -36,
    -58, -42, -31, -27, -27, -31, -42, -58};

constexpr Grid KnightEg = {
    -15, -10,  -5,  -2,  -2,  -5, -10, -15,
     -8,  -1,   3,   5,   5,   3,  -1,  -8,
     -3,   3,   8,  10,  10,   8,   3,  -3,
     -4,   1,   6,  10,  10,   6,   1,  -4,
     -6,  -1,   4,   8,   8,   4,  -1,  -6,
    -10,  -4,   1,   3,   3,   1,  -4, -10,
    -15,  -8,  -4,  -2,  -2,  -4,  -8, -15,
    -22, -17, -12,  -9,  -9, -12, -17, -22};

constexpr Grid BishopMg = {
     -2,  -3,  -6,  -8,  -8,  -6,  -3,  -2,
     -3,   3,   0,  -2,  -2,   0,   3,  -3,
     -6,   0,   7,   6,   6,   7,   0,  -6,
     -8,  -2,   6,  15,  15,   6,  -2,  -8,
     -8,  -2,   6,  15,  15,   6,  -2,  -8,
     -6,   0,   7,   6,   6,   7,   0,  -6,
     -3,   3,   0,  -2,  -2,   0,   3,  -3,
     -7,  -8, -11, -13, -13, -11,  -8,  -7};

constexpr Grid BishopEg = {
      0,  -1,  -2,  -2,  -2,  -2,  -1,   0,
     -1,   1,   0,   0,   0,   0,   1,  -1,
     -2,   0,   3,   2,   2,   3,   0,  -2,
     -2,   0,   2,   5,   5,   2,   0,  -2,
     -2,   0,   2,   5,   5,   2,   0,  -2,
     -2,   0,   3,   2,   2,   3,   0,  -2,
     -1,   1,   0,   0,   0,   0,   1,  -1,
      0,  -1,  -2,  -2,  -2,  -2,  -1,   0};

constexpr Grid RookMg = {
     -2,  -1,   0,   1,   1,   0,  -1,  -2,
     -2,  -1,   0,   1,   1,   0,  -1,  -2,
     -2,  -1,   0,   1,   1,   0,  -1,  -2,
     -2,  -1,   0,   1,   1,   0,  -1,  -2,
     -2,  -1,   0,   1,   1,   0,  -1,  -2,
     -1,  -1,   1,   2,   2,   1,  -1,  -1,
     -1,  -1,   1,   2,   2,   1,  -1,  -1,
      0,  -1,   2,   3,   3,   2,  -1,   0};

constexpr Grid RookEg = {
      0,   0,   0,   0,   0,   0,   0,   0,
      1,   1,   1,   1,   1,   1,   1,   1,
      1,   1,   1,   1,   1,   1,   1,   1,
      1,   1,   1,   1,   1,   1,   1,   1,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0};

// The queen uses one grid for both halves.
constexpr Grid Queen = {
     -3,  -2,  -1,   0,   0,   1,  -2,  -3,
     -2,  -1,   0,   1,   1,   0,  -1,  -2,
     -1,   0,   1,   2,   2,   1,   0,  -1,
      0,   1,   2,   3,   3,   2,   1,   0,
     -1,   0,   1,   2,   2,   1,   0,  -1,
     -2,  -1,   0,   1,   1,   0,  -1,  -2,
     -3,  -2,  -1,   0,   0,  -1,  -2,  -3,
     -4,  -3,  -2,  -1,  -1,  -2,  -3,  -4};

// Pulls against KingEg, so the king's goal shifts with the phase: g1 scores 48 here and -54 there,
// e5 scores -15 here and 27 there.
constexpr Grid KingMg = {
      6,   9, -21, -39, -39, -21,   9,   6,
     15,  21,  -9, -30, -30,  -9,  21,  15,
     24,  30,   0, -21, -21,   0,  30,  24,
     30,  36,   6, -15, -15,   6,  36,  30,
     36,  39,   9,  -9,  -9,   9,  39,  36,
     39,  42,  12,  -6,  -6,  12,  42,  39,
     42,  45,  15,  -3,  -3,  15,  45,  42,
     45,  48,  18,   0,   0,  18,  48,  45};

constexpr Grid KingEg = {
    -48, -30, -15,  -9,  -9, -15, -30, -48,
    -36,  -9,   3,   9,   9,   3,  -9, -36,
    -24,  -3,  12,  18,  18,  12,  -3, -24,
    -18,   3,  18,  27,  27,  18,   3, -18,
    -24,  -3,  12,  21,  21,  12,  -1, -24,
    -27,  -9,   6,  12,  12,   9,  -9, -27,
    -39, -15,  -3,   3,   3,  -3, -15, -39,
    -54, -54, -34, -28, -28, -34, -54, -54};

// Only white codes are listed; buildPieceSquareTables derives the black ones. Both pointers must
// lead to full 64-entry grids.
struct PieceGrids {
  PieceCode code;
  const int16_t* mg;
  const int16_t* eg;
};

// Both bishop codes share the bishop grids.
constexpr PieceGrids WhiteGrids[] = {
    {WhitePawn, PawnMg, PawnEg},           {WhiteKnight, KnightMg, KnightEg},
    {WhiteLightBishop, BishopMg, BishopEg}, {WhiteDarkBishop, BishopMg, BishopEg},
    {WhiteRook, RookMg, RookEg},           {WhiteQueen, Queen, Queen},
    {WhiteKing, KingMg, KingEg}};

constexpr Square mirrorSquare(Square s) { return s ^ 56; }

// The same set seen from the other side of the board (rank 1 <-> rank 8).
constexpr Bitboard mirrorBoard(Bitboard b) {
  Bitboard m = 0;
  // Each rank is one byte, so rank 2 moves from shift 8 to shift 48 while the files keep their
  // order.
  for (int rank = 0; rank < 8; ++rank) m |= ((b >> (8 * rank)) & 0xFF) << (8 * (7 - rank));
  return m;
}

// The range test comes before makeSquare, so a neighbour beyond the a- or h-file becomes an empty
// set and not some other square.
Bitboard squareIfOnBoard(int file, int rank) {
  return file >= 0 && file < 8 && rank >= 0 && rank < 8 ? bitOf(makeSquare(file, rank)) : 0;
}

// Squares of one file strictly ahead of rank r for colour c.
Bitboard fileAhead(Colour c, int file, int rank) {
  Bitboard b = 0;
  // For rank index 3, White gets ranks 5 to 8 and Black ranks 1 to 3. A pawn on its last rank gets
  // an empty set.
  for (int r = 0; r < 8; ++r)
    if (c == White ? r > rank : r < rank) b |= bitOf(makeSquare(file, r));
  return b;
}

// Key squares of a white pawn on s: where its own king escorts it home.
Bitboard whiteKeySquares(Square s) {
  const int file = fileOf(s), rank = rankOf(s);
  if (rank == 0 || rank == 7) return 0;
  if (file == 0 || file == 7) {
    const int side = file == 0 ? 1 : 6;  // the b- or g-file
    // A rook pawn has no key squares before the fifth rank. On a5 it has b7, from a6 on b7 and b8.
    return (rank >= 4 ? bitOf(makeSquare(side, 6)) : 0) | (rank >= 5 ? bitOf(makeSquare(side, 7)) : 0);
  }
  // The edge files have returned above, so file + df stays on the board. A pawn on e4 gets d6, e6
  // and f6; on e6 it gets d7 to f7 and d8 to f8; on e7 it gets d8 to f8 plus d7 and f7.
  Bitboard b = 0;
  for (int df = -1; df <= 1; ++df) {
    if (rank <= 5) b |= bitOf(makeSquare(file + df, rank + 2));
    if (rank >= 5) b |= bitOf(makeSquare(file + df, rank + 1));
    if (rank == 6 && df != 0) b |= bitOf(makeSquare(file + df, rank));
  }
  return b;
}

// Moves a white pawn on s still needs to promote, counting the double step.
int promotionDistance(Square s) {
  const int rank = rankOf(s);
  // From e4 this is 4 moves; from e2 it is 5, not 6, thanks to the double step.
  return 7 - rank - (rank <= 1 ? 1 : 0);
}

// Square of the white pawn on s with the pawn's side to move.
bool inPawnSquare(Square kingSq, Square pawnSq) {
  // The king may arrive one move after promotion and capture on the last rank, hence <=. Against a
  // pawn on e4 a king on a4 is 4 steps from e8 and inside, while one on a3 needs 5 and is outside.
  return kingDistance(kingSq, makeSquare(fileOf(pawnSq), 7)) <= promotionDistance(pawnSq);
}

}  // namespace

void buildPieceSquareTables() {
  for (const PieceGrids& g : WhiteGrids) {
    for (Square s = 0; s < 64; ++s) {
      // For e4, square 28, the grid entry is 36, which gives a white pawn 4 and -12.
      psqTable[g.code][s] = makeScore(g.mg[mirrorSquare(s)], g.eg[mirrorSquare(s)]);
    }
    for (Square s = 0; s < 64; ++s) {
      // Relies on each black code being its white code plus one. The negation keeps the table in
      // White's view: a black pawn on e5 gets -4 and 12. The white row must be complete first,
      // since the mirrored square may lie later in it.
      psqTable[g.code + 1][s] = -psqTable[g.code][mirrorSquare(s)];
    }
  }
}

void buildPawnMasks() {
  for (Square s = 0; s < 64; ++s) {
    const int file = fileOf(s), rank = rankOf(s);
    for (Colour c = White; c <= Black; c = Colour(c + 1)) {
      forwardFileMask[c][s] = fileAhead(c, file, rank);
      // An edge pawn has a single neighbouring file, so the missing side adds nothing.
      attackSpanMask[c][s] = (file > 0 ? fileAhead(c, file - 1, rank) : 0) |
                             (file < 7 ? fileAhead(c, file + 1, rank) : 0);
      passedPawnMask[c][s] = forwardFileMask[c][s] | attackSpanMask[c][s];
    }
    phalanxMask[s] = rank == 0 || rank == 7
                         ? 0
                         : squareIfOnBoard(file - 1, rank) | squareIfOnBoard(file + 1, rank);
    keySquareMask[White][s] = whiteKeySquares(s);
  }
  // Needs its own loop, because a1 reads White's entry for a8, which the first loop fills much
  // later.
  for (Square s = 0; s < 64; ++s) {
    keySquareMask[Black][s] = mirrorBoard(keySquareMask[White][mirrorSquare(s)]);
  }
}

// With the defender to move, a pawn on e4 is caught from 5 steps away. From e2 the reach is 6, or
// 7 for an adjacent king; that matters only on d1, e1 and f1, which are 7 steps from e8 but can
// take the pawn at once.
bool inPawnSquareWithTempo(Square kingSq, Square pawnSq) {
  const int rank = rankOf(pawnSq);
  // The defender's tempo widens the square by one rank; a pawn that can still
  // make its double step takes that back, unless the king stands right beside it.
  const int reach = 7 - rank + 1 - (rank <= 1 && kingDistance(kingSq, pawnSq) != 1 ? 1 : 0);
  return kingDistance(kingSq, makeSquare(fileOf(pawnSq), 7)) <= reach;
}

void buildPawnSquareTables() {
  for (Square s = 0; s < 64; ++s) {
    Bitboard pawnToMove = 0, defenderToMove = 0;
    for (Square k = 0; k < 64; ++k) {
      if (inPawnSquare(k, s)) pawnToMove |= bitOf(k);
      if (inPawnSquareWithTempo(k, s)) defenderToMove |= bitOf(k);
    }
    pawnSquareMask[White][s][White] = pawnToMove;
    pawnSquareMask[White][s][Black] = defenderToMove;
  }
  for (Square s = 0; s < 64; ++s) {
    const Square m = mirrorSquare(s);
    // Mirroring swaps the colours, so the side-to-move index swaps too: Black to move with a black
    // pawn matches White to move with a white one.
    pawnSquareMask[Black][s][Black] = mirrorBoard(pawnSquareMask[White][m][White]);
    pawnSquareMask[Black][s][White] = mirrorBoard(pawnSquareMask[White][m][Black]);
  }
}

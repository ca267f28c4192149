// Attack tables: square relations, leaper attacks and the magic-multiplication
// tables for sliding pieces. All are filled once at start-up and read-only after.
#pragma once

#include "board/types.h"

extern Bitboard SquareBit[64];
extern Bitboard FileMask[64];
extern Bitboard AdjacentFiles[8];
extern Bitboard LineThrough[64][64];
extern Bitboard Between[64][64];

extern const Bitboard KnightAttacks[64];
extern const Bitboard KingAttacks[64];
extern const Bitboard PawnAttacks[2][64];

extern const uint64_t BishopMagic[64];
extern const uint64_t RookMagic[64];

// Where each square's block of attack sets lies in SliderAttacks. A square's mask
// holds its slider rays without the last square of each (a piece there blocks
// nothing further); the block has one entry per subset of the mask, indexed by the
// top (64 - shift) bits of the magic product. Blocks follow each other, all bishop
// squares first, then all rook squares.
namespace slider_layout {

struct Layout {
  int32_t bishopShift[64], rookShift[64];
  int32_t bishopOffset[64], rookOffset[64];
  int32_t entries;
};

// Squares on the rays from s in the directions (file step, rank step), each ray
// without its last square.
constexpr int maskSize(Square s, const int (&directions)[4][2]) {
  int size = 0;
  for (const auto& d : directions) {
    int file = fileOf(s) + d[0], rank = rankOf(s) + d[1];
    auto onBoard = [](int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; };
    for (; onBoard(file, rank) && onBoard(file + d[0], rank + d[1]); file += d[0], rank += d[1])
      ++size;
  }
  return size;
}

constexpr int BishopDirections[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
constexpr int RookDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

constexpr Layout build() {
  Layout layout{};
  int32_t next = 0;
  for (Square s = 0; s < 64; ++s) {
    layout.bishopShift[s] = 64 - maskSize(s, BishopDirections);
    layout.bishopOffset[s] = next;
    next += int32_t(1) << (64 - layout.bishopShift[s]);
  }
  for (Square s = 0; s < 64; ++s) {
    layout.rookShift[s] = 64 - maskSize(s, RookDirections);
    layout.rookOffset[s] = next;
    next += int32_t(1) << (64 - layout.rookShift[s]);
  }
  layout.entries = next;
  return layout;
}

inline constexpr Layout Data = build();

}  // namespace slider_layout

inline constexpr const int32_t (&BishopShift)[64] = slider_layout::Data.bishopShift;
inline constexpr const int32_t (&RookShift)[64] = slider_layout::Data.rookShift;
inline constexpr const int32_t (&BishopOffset)[64] = slider_layout::Data.bishopOffset;
inline constexpr const int32_t (&RookOffset)[64] = slider_layout::Data.rookOffset;

inline constexpr int SliderAttackEntries = slider_layout::Data.entries;
static_assert(SliderAttackEntries == 107648, "5248 bishop and 102400 rook entries");

extern Bitboard BishopMask[64];
extern Bitboard RookMask[64];
extern Bitboard SliderAttacks[SliderAttackEntries];

// Fills SquareBit, FileMask, AdjacentFiles, LineThrough and Between.
void initAttackTables();
// Fills the slider masks and SliderAttacks; runs after initAttackTables.
void initMagicTables();

inline Bitboard bishopAttacks(Square s, Bitboard occ) {
  return SliderAttacks[BishopOffset[s] + (((occ & BishopMask[s]) * BishopMagic[s]) >> BishopShift[s])];
}

inline Bitboard rookAttacks(Square s, Bitboard occ) {
  return SliderAttacks[RookOffset[s] + (((occ & RookMask[s]) * RookMagic[s]) >> RookShift[s])];
}

inline Bitboard queenAttacks(Square s, Bitboard occ) {
  return rookAttacks(s, occ) | bishopAttacks(s, occ);
}

// The attack set of a piece of code `piece` on s: what PieceAttackFns[piece]
// gives, without the indirect call, for the hottest callers. Code 0 and 1 give 0.
inline Bitboard pieceAttacks(int piece, Square s, Bitboard occ) {
  switch (typeOf(piece)) {
    case Pawn:
      return PawnAttacks[colourOf(piece)][s];
    case Knight:
      return KnightAttacks[s];
    case LightBishop:
    case DarkBishop:
      return bishopAttacks(s, occ);
    case Rook:
      return rookAttacks(s, occ);
    case Queen:
      return queenAttacks(s, occ);
    case King:
      return KingAttacks[s];
    default:
      return 0;
  }
}

// Attack function per PieceCode, for code paths where the piece is data.
using PieceAttackFn = Bitboard (*)(Square, Bitboard);
extern const PieceAttackFn PieceAttackFns[16];

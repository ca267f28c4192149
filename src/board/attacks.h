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
extern const int32_t BishopShift[64];
extern const int32_t RookShift[64];
extern const int32_t BishopOffset[64];
extern const int32_t RookOffset[64];

inline constexpr int SliderAttackEntries = 107648;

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

// Attack function per PieceCode, for code paths where the piece is data.
using PieceAttackFn = Bitboard (*)(Square, Bitboard);
extern const PieceAttackFn PieceAttackFns[16];

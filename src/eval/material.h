// Material balance, game phase, drawish-ending scale and per-side flags, cached
// per material configuration.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/types.h"

// Per-side flag bits of MaterialEntry::flags. "Pieces" are knights, bishops,
// rooks and queens.
enum : uint8_t {
  HasAttackForce = 1,         // a queen and at least two pieces
  SameColourBishopsOnly = 4,  // at least one pawn; every piece a bishop of one square colour
  LonePawn = 8                // exactly one pawn, no pieces; the other side has nothing
};

// Values of MaterialEntry::strongSide.
enum : uint8_t { StrongSideWhite = 1, StrongSideBlack = 2 };

inline constexpr int FullScale = 128;  // scale factor meaning "no scaling"

// One cached material evaluation, 16 bytes.
struct MaterialEntry {
  uint32_t check;      // upper 32 bits of the material key
  int16_t score;       // tapered balance times scale / 128, White's point of view
  uint8_t strongSide;  // StrongSideWhite when the balance favours White, else StrongSideBlack
  uint8_t scale;       // 0..128 for the strong side; 0 is a draw
  uint8_t phase;       // 0 (bare endgame) .. 32 (full middle game)
  uint8_t flags[2];    // per-side flag bits, White first
  uint8_t spare[5];
};

static_assert(sizeof(MaterialEntry) == 16, "cache entries are 16 bytes");

inline constexpr int MaterialTableSize = 1024;  // index = low 10 bits of the material key

// One searching thread's material entries. Never cleared; an entry is replaced
// whenever its check bits do not match.
using MaterialCache = MaterialEntry[MaterialTableSize];

// Piece counts of one side, in the order the scale rules read them.
struct MaterialCounts {
  int pawns;
  int knights;
  int lightBishops;
  int darkBishops;
  int rooks;
  int queens;
};

// The cached entry for the position, recomputed in place on a check mismatch.
MaterialEntry& probeMaterial(const Position& pos, MaterialCache& cache);

// Fills every field of the entry for the position.
void computeMaterial(const Position& pos, MaterialEntry& entry);

// Scale factor (128 = none) for the side with counts own against counts opp.
// May fall below 0 for a side that is not ahead; only the stronger side's value is used.
int materialScale(const MaterialCounts& own, const MaterialCounts& opp);

// Packed middle-game/endgame scores and the piece-square table. Make and unmake
// keep the position's running piece-square sum, so these live with the board; the
// evaluation fills the table at start-up.
#pragma once

#include <cstdint>

#include "board/types.h"

// PackedScore = middle game * 65536 + endgame, both halves in centipawns from
// White's point of view. The endgame half is the low 16 bits read as signed; the
// middle-game half is what remains once that half is taken away, so the borrow
// of a negative endgame half is undone on extraction. Sums and differences are
// plain integer arithmetic.
using PackedScore = int32_t;

constexpr PackedScore makeScore(int mg, int eg) { return mg * 65536 + eg; }
constexpr int egScore(PackedScore v) { return int16_t(uint16_t(uint32_t(v))); }
constexpr int mgScore(PackedScore v) { return (v - egScore(v)) >> 16; }

// Blend by game phase 0..32 (32 = full middle game), rounding towards minus infinity.
constexpr int taper(PackedScore v, int phase) {
  return (mgScore(v) * phase + egScore(v) * (32 - phase)) >> 5;
}

// [PieceCode][square]; black rows are the negated white rows mirrored top to bottom.
extern PackedScore psqTable[16][64];

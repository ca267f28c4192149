// The static evaluation: material, pawns and pieces blended by game phase,
// with a cache of finished evaluations.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "board/score.h"

// One finished evaluation, 8 bytes.
struct EvalCacheEntry {
  uint32_t check;  // upper 32 bits of the position key
  int32_t score;   // White's point of view
};

inline constexpr int EvalCacheSize = 65536;  // index = low 16 bits of the key

// The three caches of one searching thread: finished evaluations, pawn
// structures and material. Never cleared; every completed evaluation overwrites
// its slot.
struct EvalCaches {
  EvalCacheEntry evaluations[EvalCacheSize];
  PawnCache pawns;
  MaterialCache materials;
};

// Static score in centipawns for the side to move (positive: it stands better).
int evaluate(const Position& pos, EvalCaches& caches);

// Draw rules that can lower the material scale: a bishop of the wrong colour
// (or none) with rook pawns, and king and pawn against a king in front of it.
int wrongBishopScale(const Position& pos, const MaterialEntry& material);
int lonePawnScale(const Position& pos, const MaterialEntry& material);

// taper(total, phase) scaled by scale / 128, rounding towards minus infinity.
int blendPositional(PackedScore total, int phase, int scale);

// Everything an evaluation is made of, for a readable breakdown.
struct EvalTrace {
  MaterialEntry material;
  PawnEntry pawns;
  PieceTrace pieces;
  PackedScore psq;         // the position's piece-square sum
  PackedScore pieceScore;  // sum of the piece terms
  PackedScore total;       // psq + pawns + pieces
  int wrongBishop;         // scale from each draw rule; -1 when it did not run
  int lonePawn;
  int scale;          // material scale after the draw rules
  bool drawnByScale;  // a scale of 0 ended the evaluation early
  int positional;     // blended and scaled total
  int whiteScore;     // positional + material, White's point of view
};

// Evaluates from scratch, past all three caches and without touching them, and
// records every part. Returns the score for the side to move, as evaluate does.
int traceEvaluation(const Position& pos, EvalTrace& trace);

// Pawn structure and king shelter, cached per pawn structure, king squares and
// castling rights.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/types.h"
#include "board/score.h"

// One cached pawn evaluation, 16 bytes. Pairs are indexed by colour, White first.
struct PawnEntry {
  uint32_t check;          // upper 32 bits of the pawn-table key
  PackedScore score;       // all pawn terms, White's point of view
  uint8_t shelter[2];      // king shelter penalty (larger is worse)
  uint8_t passedFiles[2];  // bit f: a passed pawn on file f
  uint8_t pawnFiles[2];    // bit f: any pawn on file f
  uint8_t spare[2];
};

static_assert(sizeof(PawnEntry) == 16, "cache entries are 16 bytes");

inline constexpr int PawnTableSize = 16384;  // index = low 14 bits of the key

// One searching thread's pawn entries. Never cleared; an entry is replaced
// whenever its check bits do not match.
using PawnCache = PawnEntry[PawnTableSize];

// The pawns, both king squares and the castling rights folded into one key.
uint64_t pawnTableKey(const Position& pos);

// The cached entry for the position, recomputed in place on a check mismatch.
PawnEntry& probePawns(const Position& pos, PawnCache& cache);

// Fills the entry from scratch for the position (check bits included).
void computePawns(const Position& pos, PawnEntry& entry);

// Shelter penalty of a king of colour us if it stood on square k, storm included.
int kingShelter(const Position& pos, Colour us, Square k);

// Perft: counts the leaves of the legal move tree, walking the same path as the
// search (the generators, the legality test, make and unmake).
#pragma once

#include <cstdint>

#include "board/position.h"
#include "movegen/movelist.h"

// Deepest perft accepted; a deeper walk would outgrow the position's key history.
inline constexpr int MaxPerftDepth = MaxPly;

// Number of leaves depth plies below pos (1 at depth 0). depth must lie within
// 0..MaxPerftDepth. pos is left exactly as it was, plyRecord included.
uint64_t perft(Position& pos, int depth);

// Legal moves of pos, in the order the perft walk plays them.
void generateLegalMoves(Position& pos, MoveList& list);

// One root move and the leaves below it.
struct PerftSplit {
  Move move;
  uint64_t nodes;
};

// Fills splits with every legal root move and its perft(depth - 1) count;
// returns the number of moves. depth must lie within 1..MaxPerftDepth.
int perftDivide(Position& pos, int depth, PerftSplit (&splits)[MaxMoves]);

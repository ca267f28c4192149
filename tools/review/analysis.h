// The review's one door into the engine's search: everything it sets, runs and
// reads of the search stays behind searchPosition, so that a change of the
// search's interface is met in analysis.cpp alone.
#pragma once

#include <cstdint>
#include <vector>

#include "board/position.h"
#include "tools/review/review.h"

// One line of a search's root: its first move, its score for the side to move
// (centipawns or a mate score) and the moves the search expects.
struct SearchLine {
  int score;
  std::vector<Move> moves;
};

struct SearchOutcome {
  int depth;  // plies of the last completed iteration
  uint64_t nodes;
  std::vector<SearchLine> lines;  // best first; empty when the position has no move
};

// Searches pos within limit as the engine plays at full strength, no level,
// silently, on the threads setReviewThreads asked for. Each search starts from
// nothing: a table of ReviewTableMb, emptied, and cleared history, killers and
// caches, so that on one thread the outcome depends on the position (with the
// keys before it) and the limit alone. With moves given, the root searches only
// those, and lines (at most their number) lines come back.
SearchOutcome searchPosition(const Position& pos, const ReviewLimit& limit,
                             const std::vector<Move>& moves = {}, int lines = 1);

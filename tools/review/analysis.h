// The review's one door into the engine's search: everything it sets, runs and
// reads of the search stays behind searchPosition, so that a change of the
// search's interface is met in analysis.cpp alone.
#pragma once

#include <cstdint>
#include <vector>

#include "board/position.h"
#include "tools/review/review.h"

struct SearchOutcome {
  int score;  // for the side to move: centipawns, or a mate score
  int depth;  // plies of the last completed iteration
  uint64_t nodes;
  std::vector<Move> line;  // the principal variation, best move first
};

// Searches pos within limit as the engine plays at full strength: one thread,
// no level, one line, silently. With freshTable the transposition table is
// emptied first; otherwise what earlier searches stored in it is used.
SearchOutcome searchPosition(const Position& pos, const ReviewLimit& limit, bool freshTable);

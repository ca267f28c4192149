// One search from start to answer: iterative deepening over the root moves, the
// time factor after every iteration, and the final report.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "movegen/movelist.h"
#include "search/pvline.h"

// The result of the last completed iteration; it outlives the search.
struct SearchResult {
  Move bestMove;
  int score;  // for the side to move at the root
  int depth;  // plies
  int selDepth;
  PvLine pv;
};

extern SearchResult searchResult;

// True from the start of a search until its answer has been printed.
bool searchInProgress();

// Prepares a search of pos under searchLimits: mode, time budgets, a new table
// generation, and cleared counters and result.
void resetSearch(const Position& pos);

// Searches a private copy of pos until a limit, "stop" or a found mate ends the
// search, waits while a ponder or infinite search may not answer yet, then prints
// the result and the best move.
void iterativeDeepening(const Position& pos);

// The legal moves of pos, the table move first; also clears history and killers.
void buildRootMoves(Position& pos, MoveList& list);

// Puts move first and keeps the others in their order; the cursor returns to 0.
void promoteRootMove(MoveList& list, Move move);

// Searches every root move once at depth (half plies); returns the best score.
int rootSearch(Position& pos, MoveList& list, int depth);

// How an iteration moves the time budget: a single legal move, a clear best move
// or a winning score shrink it, a falling score stretches it, more so when the
// best move changed.
double iterationFactor(bool singleMove, bool clearBest, bool bestChanged, int score,
                       int previousScore);

// One search from start to answer: iterative deepening over the root moves, the
// time factor after every iteration, and the final report.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "movegen/movelist.h"
#include "search/rootmoves.h"

// True from the start of a search until its answer has been printed.
bool searchInProgress();

// Prepares a search of pos under searchLimits: mode, time budgets, a new table
// generation, and cleared counters and result.
void resetSearch(const Position& pos);

// Searches a private copy of pos until a limit, "stop" or a found mate ends the
// search, prints the last completed iteration's lines, waits while a ponder or
// infinite search may not answer yet, then prints the best move.
void iterativeDeepening(const Position& pos);

// Searches line `line` of the root at depth (half plies): every move of the list
// from index line on, once. Its best move goes to index line, and the line into
// result; returns its score.
int rootSearch(Position& pos, MoveList& list, int line, int depth, SearchResult& result);

// How an iteration moves the time budget: a single legal move, a clear best move
// or a winning score shrink it, a falling score stretches it, more so when the
// best move changed.
double iterationFactor(bool singleMove, bool clearBest, bool bestChanged, int score,
                       int previousScore);

// One search from start to answer: iterative deepening over the root moves, the
// time factor after every iteration, and the final report.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "movegen/movelist.h"
#include "search/context.h"
#include "search/rootmoves.h"

// Depth (half plies) of the first iteration.
inline constexpr int FirstIterationDepth = 2;

// True from the start of a search until its answer has been printed.
bool searchInProgress();

// Prepares a search of pos under searchLimits: mode, time budgets, a new table
// generation, and cleared counters and result.
void resetSearch(const Position& pos);

// Searches a copy of pos in the main thread's context, with the helper threads
// beside it, until a limit, "stop" or a found mate ends the search; prints the
// last completed iteration's lines, waits while a ponder or infinite search may
// not answer yet, then prints the best move.
void iterativeDeepening(const Position& pos);

// Points the context's position at its root ply record and fills the record.
void prepareRoot(SearchContext& ctx);

// Searches line `line` of the root at depth (half plies): every move of the list
// from index line on, once. Its best move goes to index line, and the line into
// result; returns its score. Only the main thread's root search prints.
int rootSearch(SearchContext& ctx, MoveList& list, int line, int depth, SearchResult& result);

// How an iteration moves the time budget: a single legal move, a clear best move
// or a winning score shrink it, a falling score stretches it, more so when the
// best move changed.
double iterationFactor(bool singleMove, bool clearBest, bool bestChanged, int score,
                       int previousScore);

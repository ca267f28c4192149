// The helper threads of a parallel search. They search the same root as the
// main thread, each on its own context, and meet it only in the transposition
// table: what one finds, the others read there. The main thread keeps the
// clock, the output and the answer; the helpers watch the search's hard limits
// too, so that a search on more threads than processors still ends on time.
#pragma once

#include <cstdint>

#include "board/build.h"
#include "board/position.h"
#include "movegen/movelist.h"
#include "search/context.h"
#include "search/sharedlimits.h"

// Sets how many threads search: the main thread and count - 1 helpers, brought
// into the range 1..MaxSearchThreads. New helpers start at once and sleep until
// a search wakes them. Never called while a search runs.
void setSearchThreads(int count);

// The threads that search, the main thread included.
int searchThreads();

// Wakes every helper to search root's moves (the root list, in its order) on a
// copy of root, until stopHelpers or the limits, and sets the check interval of
// every thread, the main one included, for a search on that many threads.
void startHelpers(const Position& root, const MoveList& moves, const SharedLimits& limits);

// Tells every helper to stop and waits until each sleeps again.
void stopHelpers();

// For a new search: sets every thread's node count to 0, clears the stop and
// gives the main thread the check interval of a thread searching alone.
void resetSearchNodes();

// The helper threads of a parallel search. They search the same root as the
// main thread, each on its own context, and meet it only in the transposition
// table: what one finds, the others read there. The main thread keeps the
// clock, the output and the answer.
#pragma once

#include <cstdint>

#include "board/build.h"
#include "board/position.h"
#include "movegen/movelist.h"
#include "search/context.h"

// Sets how many threads search: the main thread and count - 1 helpers, brought
// into the range 1..MaxSearchThreads. New helpers start at once and sleep until
// a search wakes them. Never called while a search runs.
void setSearchThreads(int count);

// The threads that search, the main thread included.
int searchThreads();

// Wakes every helper to search root's moves (the root list, in its order) on a
// copy of root, until stopHelpers.
void startHelpers(const Position& root, const MoveList& moves);

// Tells every helper to stop and waits until each sleeps again.
void stopHelpers();

// Nodes of the running or last search, on every thread.
uint64_t searchNodes();

// Sets every thread's node count to 0, for a new search.
void resetSearchNodes();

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

// Sets how many threads search: the main thread and count - 1 helpers, brought
// into the range 1..MaxSearchThreads. New helpers start at once and sleep until
// a search wakes them. Never called while a search runs.
void setSearchThreads(int count);

// The threads that search, the main thread included.
int searchThreads();

// What ends the search on every thread: more nodes in all than nodeLimit, or
// the monotonic clock (milliseconds) past deadline.
struct SharedLimits {
  uint64_t nodeLimit;
  int64_t deadline;
};

// Wakes every helper to search root's moves (the root list, in its order) on a
// copy of root, until stopHelpers or the limits, and sets the check interval of
// every thread, the main one included, for a search on that many threads.
void startHelpers(const Position& root, const MoveList& moves, const SharedLimits& limits);

// Replaces the limits the helpers watch; the time factor moves the deadline
// after every iteration.
void setSharedLimits(const SharedLimits& limits);

// Tells every helper to stop, without waiting.
void endSharedSearch();

// Tells every helper to stop and waits until each sleeps again.
void stopHelpers();

// True once a helper has found a shared limit passed: the main thread's search
// ends too.
bool sharedLimitReached();

// The main thread has read what input had come: helpers that gave up their
// processors for it search on.
void noteInputRead();

// Nodes of the running or last search, on every thread.
uint64_t searchNodes();

// For a new search: sets every thread's node count to 0, clears the stop and
// gives the main thread the check interval of a thread searching alone.
void resetSearchNodes();

// What the threads of one search share besides the transposition table: the
// limits every thread watches, the node counts those limits add up, the stop
// that ends the search on all of them, and the note that input has come for
// the main thread. The helper threads and the main thread's clock both stand
// on these, so neither needs the other.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/build.h"

// What ends the search on every thread: more nodes in all than nodeLimit, or
// the monotonic clock (milliseconds) past deadline.
struct SharedLimits {
  uint64_t nodeLimit;
  int64_t deadline;
};

// A thread's node count as of its last check, alone on its cache line so that
// the threads' stores do not slow one another.
struct alignas(64) CheckedNodes {
  std::atomic<uint64_t> nodes{0};
};

// Entry 0 is the main thread's count, entry i that of helper i.
extern CheckedNodes checkedNodeCounts[MaxSearchThreads];
// The helper threads that exist, searching or asleep.
extern int helperCount;
// The helpers search: from startHelpers until stopHelpers has seen each asleep.
// Written and read by the main thread only.
extern bool helpersAwake;
// Set when the search ends, by the main thread or by a helper that found a
// shared limit passed; every thread sees it at its next check.
extern std::atomic<bool> searchStop;
extern std::atomic<uint64_t> sharedNodeLimit;
extern std::atomic<int64_t> sharedDeadline;
// Input has come for the main thread, which may be waiting for a processor
// while the helpers hold them; set by a helper, cleared by the main thread.
extern std::atomic<bool> inputArrived;

// Replaces the limits the helpers watch; the time factor moves the deadline
// after every iteration.
void setSharedLimits(const SharedLimits& limits);

// Tells every helper to stop, without waiting.
void endSharedSearch();

// True once a helper has found a shared limit passed: the main thread's search
// ends too.
bool sharedLimitReached();

// The main thread has read what input had come: helpers that gave up their
// processors for it search on.
void noteInputRead();

// The nodes of all threads as of their last checks.
uint64_t checkedNodes();

// Nodes of the running or last search, on every thread.
uint64_t searchNodes();

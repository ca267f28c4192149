// The state that the threads of one search share, and the sums and setters
// that every thread's checks use.
#include "search/sharedlimits.h"

#include "search/context.h"

// Keeps the state that lets any thread end a search for all: each thread stores its node count at
// its checks, and the sums here read those counts without a lock, so a total may lag.
CheckedNodes checkedNodeCounts[MaxSearchThreads];
int helperCount = 0;
bool helpersAwake = false;
std::atomic<bool> searchStop{false};
std::atomic<uint64_t> sharedNodeLimit{UINT64_MAX};
std::atomic<int64_t> sharedDeadline{INT64_MAX};
std::atomic<bool> inputArrived{false};

void setSharedLimits(const SharedLimits& limits) {
  sharedNodeLimit.store(limits.nodeLimit, std::memory_order_relaxed);
  sharedDeadline.store(limits.deadline, std::memory_order_relaxed);
}

void endSharedSearch() { searchStop.store(true, std::memory_order_relaxed); }

// The stop flag stays set after stopHelpers until resetSearchNodes clears it, so it counts only
// while the helpers are awake.
bool sharedLimitReached() { return helpersAwake && searchStop.load(std::memory_order_relaxed); }

void noteInputRead() { inputArrived.store(false, std::memory_order_relaxed); }

uint64_t checkedNodes() {
  uint64_t total = 0;
  for (int i = 0; i <= helperCount; ++i)
    total += checkedNodeCounts[i].nodes.load(std::memory_order_relaxed);
  return total;
}

uint64_t searchNodes() {
  // The main thread's count is read live, so the loop starts at 1; entry 0 would count its nodes
  // twice.
  uint64_t total = mainSearch.nodes;
  for (int i = 1; i <= helperCount; ++i)
    total += checkedNodeCounts[i].nodes.load(std::memory_order_relaxed);
  return total;
}

// The helper threads: each keeps a search context of its own and runs an
// iterative deepening of the root's first line that prints nothing. Helpers with
// an odd number search every iteration half a ply deeper than the others, so
// that the threads spread over more depths than one and fill the table with
// what the main thread asks for next. They join once the main thread's first
// iteration is done, so that its lines are complete before any limit can end
// the search, as on one thread.
#include "search/threads.h"

#include <atomic>
#include <new>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/worker.h"
#include "search/driver.h"
#include "search/rootmoves.h"
#include "search/timecontrol.h"

namespace {

// Checks of a thread among others come at least this often, so that a thread
// the system lets run now and then still sees a limit or "stop" within a short
// stretch of its own.
constexpr uint32_t SharedCheckInterval = 256;
// Nodes that all threads together may pass a node limit by, at most, as a
// multiple of one check interval per thread.
constexpr uint64_t NodeLimitSlack = 8;
// Milliseconds between two looks at the input by the helpers.
constexpr int64_t InputLookInterval = 1;

struct Helper {
  SearchContext ctx;
  MoveList moves;  // the root's moves, in the order this helper tries them
  Worker* worker;
};

Helper* helpers[MaxSearchThreads];
std::atomic<int64_t> lastInputLook{0};

// The check interval less one (a mask) for every thread of a search on threads:
// small enough under a node limit that all of them together pass it by little.
uint32_t sharedCheckMask(uint64_t nodeLimit, int threads) {
  uint64_t interval = SharedCheckInterval;
  while (interval > 1 && interval * uint64_t(threads) * NodeLimitSlack > nodeLimit) interval /= 2;
  return uint32_t(interval - 1);
}

void stopSearch() {
  searchStop.store(true, std::memory_order_relaxed);
  throw SearchAborted{};
}

// When input has come, the helpers sleep until the main thread has read it, so
// that the main thread gets a processor at once and a "stop" ends the search
// without waiting for the system to give it one. The look costs a system call:
// one helper takes it now and then, for all of them.
void yieldToInput(int64_t now) {
  if (!pollLineHandler) return;
  if (!inputArrived.load(std::memory_order_relaxed)) {
    if (now - lastInputLook.load(std::memory_order_relaxed) < InputLookInterval) return;
    lastInputLook.store(now, std::memory_order_relaxed);
    if (!inputWaiting(standardInput)) return;
    inputArrived.store(true, std::memory_order_relaxed);
  }
  while (inputArrived.load(std::memory_order_relaxed) &&
         !searchStop.load(std::memory_order_relaxed))
    pauseBriefly();
}

void helperCheck(SearchContext& ctx) {
  checkedNodeCounts[ctx.helper].nodes.store(ctx.nodes, std::memory_order_relaxed);
  if (searchStop.load(std::memory_order_relaxed)) throw SearchAborted{};
  const uint64_t nodeLimit = sharedNodeLimit.load(std::memory_order_relaxed);
  if (nodeLimit != UINT64_MAX && checkedNodes() > nodeLimit) stopSearch();
  const int64_t now = monotonicMillis();
  if (now > sharedDeadline.load(std::memory_order_relaxed)) stopSearch();
  yieldToInput(now);
  if (searchStop.load(std::memory_order_relaxed)) throw SearchAborted{};
}

void helperSearch(SearchContext& ctx, MoveList& moves) {
  prepareRoot(ctx);
  clearHistoryAndKillers(ctx);
  SearchResult result;
  for (int depth = FirstIterationDepth + (ctx.helper & 1); depth < 2 * MaxPly; depth += 2)
    rootSearch(ctx, moves, 0, depth, result);
}

void helperJob(void* argument) {
  Helper& helper = *static_cast<Helper*>(argument);
  try {
    helperSearch(helper.ctx, helper.moves);
  } catch (const SearchAborted&) {
  }
  checkedNodeCounts[helper.ctx.helper].nodes.store(helper.ctx.nodes, std::memory_order_relaxed);
}

bool addHelper() {
  Helper* const helper = new (std::nothrow) Helper();
  if (!helper) return false;
  helper->worker = startWorker();
  if (!helper->worker) {
    delete helper;
    return false;
  }
  helper->ctx.helper = helperCount + 1;
  checkedNodeCounts[helper->ctx.helper].nodes.store(0, std::memory_order_relaxed);
  helpers[helperCount++] = helper;
  return true;
}

void removeHelper() {
  Helper* const helper = helpers[--helperCount];
  endWorker(helper->worker);
  delete helper;
}

}  // namespace

void checkNode(SearchContext& ctx) {
  if (ctx.helper == 0) {
    checkedNodeCounts[0].nodes.store(ctx.nodes, std::memory_order_relaxed);
    checkTime();
  } else {
    helperCheck(ctx);
  }
}

void setSearchThreads(int count) {
  const int wanted = (count < 1 ? 1 : count > MaxSearchThreads ? MaxSearchThreads : count) - 1;
  while (helperCount > wanted) removeHelper();
  // A system that gives fewer threads leaves fewer helpers.
  while (helperCount < wanted && addHelper()) {
  }
}

int searchThreads() { return helperCount + 1; }

void startHelpers(const Position& root, const MoveList& moves, const SharedLimits& limits) {
  if (helperCount == 0) return;
  setSharedLimits(limits);
  inputArrived.store(false, std::memory_order_relaxed);
  const uint32_t mask = sharedCheckMask(limits.nodeLimit, searchThreads());
  mainSearch.checkMask = mask;
  for (int i = 0; i < helperCount; ++i) {
    Helper& helper = *helpers[i];
    helper.ctx.pos = root;
    helper.ctx.nodes = 0;
    helper.ctx.selDepth = 0;
    helper.ctx.checkMask = mask;
    helper.moves = moves;
    giveJob(helper.worker, helperJob, &helper);
  }
  helpersAwake = true;
}

void stopHelpers() {
  if (!helpersAwake) return;
  endSharedSearch();
  for (int i = 0; i < helperCount; ++i) waitForWorker(helpers[i]->worker);
  helpersAwake = false;
}

void resetSearchNodes() {
  searchStop.store(false, std::memory_order_relaxed);
  mainSearch.checkMask = SoloCheckMask;
  mainSearch.nodes = 0;
  for (int i = 0; i <= helperCount; ++i)
    checkedNodeCounts[i].nodes.store(0, std::memory_order_relaxed);
}

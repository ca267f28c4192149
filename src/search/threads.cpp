// The helper threads: each keeps a search context of its own and runs an
// iterative deepening of the root's first line that prints nothing. Helpers with
// an odd number search every iteration half a ply deeper than the others, so
// that the threads spread over more depths than one and fill the table with
// what the main thread asks for next.
#include "search/threads.h"

#include <atomic>
#include <new>

#include "platform/worker.h"
#include "search/driver.h"
#include "search/rootmoves.h"
#include "search/timecontrol.h"

namespace {

struct Helper {
  SearchContext ctx;
  MoveList moves;                // the root's moves, in the order this helper tries them
  std::atomic<uint64_t> nodes;   // ctx.nodes as of the helper's last check
  Worker* worker;
};

Helper* helpers[MaxSearchThreads];
int helperCount = 0;
bool helpersAwake = false;
// Set by the main thread when its search ends; each helper sees it at its next check.
std::atomic<bool> helpersStop{false};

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
  helper.nodes.store(helper.ctx.nodes, std::memory_order_relaxed);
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
    checkTime();
    return;
  }
  helpers[ctx.helper - 1]->nodes.store(ctx.nodes, std::memory_order_relaxed);
  if (helpersStop.load(std::memory_order_relaxed)) throw SearchAborted{};
}

void setSearchThreads(int count) {
  const int wanted = (count < 1 ? 1 : count > MaxSearchThreads ? MaxSearchThreads : count) - 1;
  while (helperCount > wanted) removeHelper();
  // A system that gives fewer threads leaves fewer helpers.
  while (helperCount < wanted && addHelper()) {
  }
}

int searchThreads() { return helperCount + 1; }

void startHelpers(const Position& root, const MoveList& moves) {
  helpersStop.store(false, std::memory_order_relaxed);
  for (int i = 0; i < helperCount; ++i) {
    Helper& helper = *helpers[i];
    helper.ctx.pos = root;
    helper.ctx.nodes = 0;
    helper.ctx.selDepth = 0;
    helper.moves = moves;
    giveJob(helper.worker, helperJob, &helper);
  }
  helpersAwake = helperCount > 0;
}

void stopHelpers() {
  if (!helpersAwake) return;
  helpersStop.store(true, std::memory_order_relaxed);
  for (int i = 0; i < helperCount; ++i) waitForWorker(helpers[i]->worker);
  helpersAwake = false;
}

void resetSearchNodes() {
  mainSearch.nodes = 0;
  for (int i = 0; i < helperCount; ++i) helpers[i]->nodes.store(0, std::memory_order_relaxed);
}

uint64_t searchNodes() {
  uint64_t total = mainSearch.nodes;
  for (int i = 0; i < helperCount; ++i) total += helpers[i]->nodes.load(std::memory_order_relaxed);
  return total;
}

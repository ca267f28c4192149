// The state a searching thread writes as it searches: its copy of the position,
// its ply records with their killers, its history, its evaluation caches and its
// node count. Each thread owns one, and the search hands it down every call, so
// that threads share nothing but the transposition table.
#pragma once

#include <cstdint>

#include "board/plyrecord.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "movegen/history.h"

// A thread searching alone checks every 1024 nodes.
inline constexpr uint32_t SoloCheckMask = 1023;

struct SearchContext {
  Position pos;             // the position searched, made and unmade along the way
  PlyRecord stack[MaxPly];  // per ply: check state, pins, table move, killers
  HistoryTable history;
  EvalCaches caches;
  uint64_t nodes;    // nodes of the running search
  int32_t selDepth;  // deepest ply a main-search node has reached in it
  int32_t helper;    // 0 for the main thread, which owns clock and output; 1, 2, ... for helpers
  uint32_t checkMask = SoloCheckMask;  // the check runs when the node count has none of these bits set
  // Set by the root search of an iteration's first line; they steer the time factor.
  int32_t bestChanged;  // a move other than the first became best after a re-search
  int32_t clearBest;    // the best move stood far above the second
};

// The main thread's context. Its history, killers and caches carry over from
// one search to the next.
extern SearchContext mainSearch;

// Every so many nodes of a thread (see checkMask): the main thread checks its
// clock and input, a helper the limits and the stop. Either throws SearchAborted
// to end the search.
void checkNode(SearchContext& ctx);

// Counts a node; every (checkMask + 1)th runs the check.
inline void countNode(SearchContext& ctx) {
  if ((++ctx.nodes & ctx.checkMask) == 0) checkNode(ctx);
}

// The static evaluation of the context's position, through its caches.
inline int staticEval(SearchContext& ctx) { return evaluate(ctx.pos, ctx.caches); }

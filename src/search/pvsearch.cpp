// Principal-variation nodes: the open-window search along the expected line.
// The first move gets the full window; later moves must first beat alpha in a
// zero-window search before they are searched again with the window.
#include "board/makemove.h"
#include "eval/evaluate.h"
#include "search/node.h"
#include "search/stack.h"
#include "search/timecontrol.h"
#include "search/tt.h"

namespace {

// Depth counts two units per ply, as newDepth shows, so this is four plies and the reduction below
// is two.
constexpr int InternalDeepeningDepth = 8;
constexpr int InternalDeepeningReduction = 4;

}  // namespace

template <bool InCheck>
int pvSearch(SearchContext& ctx, int alpha, int beta, int depth, int ply, PvLine& line) {
  if (depth < 2) return pvQSearch<InCheck>(ctx, alpha, beta, depth, ply, line);
  countNode(ctx);
  if (ply == MaxPly) return staticEval(ctx);
  if (ply > ctx.selDepth) ctx.selDepth = ply;
  Position& pos = ctx.pos;
  int score;
  if (settledByBoundsOrDraw(pos, alpha, beta, ply, score)) return score;

  Move hashMove = ttProbe(pos, ply).move;
  // Without a table move the same node is first searched two plies shallower. Its score is
  // dropped; what counts is the move it leaves in the table, which may still be NoMove after a
  // fail low.
  if (depth >= InternalDeepeningDepth && hashMove == NoMove) {
    pvSearch<InCheck>(ctx, alpha, beta, depth - InternalDeepeningReduction, ply, line);
    hashMove = ttProbeMove(pos);
  }

  MovePicker picker;
  startMainNode(ctx, picker, ply, InCheck, hashMove, 1);
  Move m = nextMove(picker);
  // Mate scores count plies from the root, so being mated at ply 3 scores lower than at ply 5.
  if (m == NoMove) return InCheck ? ply - MateScore : 0;

  uint8_t bound = BoundUpper;
  Move bestMove = NoMove;
  int best = ScoreNone;
  TriedQuiets tried;
  tried.count = 0;
  for (int n = 1; m != NoMove; m = nextMove(picker), ++n) {
    const MoveFacts facts = examineMove(ctx, m, ply, true, tried);
    const int newDepth = depth - 2 + facts.extension.plies;
    PvLine child;
    bool researched;
    score = searchPvMove(ctx, m, facts.givesCheck, n == 1, alpha, beta, newDepth, ply, child,
                         researched);
    if (score <= best) continue;
    best = score;
    if (score <= alpha) continue;
    extendPvLine(line, m, child);
    alpha = score;
    bound = BoundExact;
    bestMove = m;
    if (score >= beta) {
      betaCutoff(ctx, ply, m, facts.quiet, depth, score, tried);
      return score;
    }
  }
  // Reached only without a cut-off: the bound is exact if a move raised alpha, otherwise upper,
  // with NoMove and a best that may lie below alpha.
  ttStore(pos, bestMove, depth, ply, bound, best);
  return best;
}

int searchPvMove(SearchContext& ctx, Move m, int k, bool first, int alpha, int beta,
                 int newDepth, int ply, PvLine& child, bool& researched) {
  // A child that ends early leaves its line unwritten, so the count must be zero beforehand.
  child.count = 0;
  researched = false;
  UndoRecord undo;
  makeMove(ctx.pos, undo, m);
  int score;
  if (first) {
    score = -PvSearch[k](ctx, -beta, -alpha, newDepth, ply + 1, child);
  } else {
    // With alpha 20 the child gets -20 as its bound. If it returns -35, the move scores 35 and is
    // searched again with the open window, whose score replaces this one.
    score = -CutSearch[k](ctx, -alpha, newDepth, ply + 1, NullAllowed);
    if (score > alpha) {
      researched = true;
      score = -PvSearch[k](ctx, -beta, -alpha, newDepth, ply + 1, child);
    }
  }
  unmakeMove(ctx.pos, undo, m);
  return score;
}

template int pvSearch<false>(SearchContext&, int, int, int, int, PvLine&);
template int pvSearch<true>(SearchContext&, int, int, int, int, PvLine&);

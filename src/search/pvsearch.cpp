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

constexpr int InternalDeepeningDepth = 8;
constexpr int InternalDeepeningReduction = 4;

}  // namespace

template <bool InCheck>
int pvSearch(Position& pos, int alpha, int beta, int depth, int ply, PvLine& line) {
  if (depth < 2) return pvQSearch<InCheck>(pos, alpha, beta, depth, ply, line);
  countNode();
  if (ply == MaxPly) return evaluate(pos);
  if (ply > selDepth) selDepth = ply;
  if (alpha < ply - MateScore) alpha = ply - MateScore;
  if (beta > MateScore - ply) beta = MateScore - ply;
  if (alpha >= beta) return alpha;
  if (isDraw(pos)) return 0;

  Move hashMove = ttProbe(pos, ply).move;
  if (depth >= InternalDeepeningDepth && hashMove == NoMove) {
    pvSearch<InCheck>(pos, alpha, beta, depth - InternalDeepeningReduction, ply, line);
    hashMove = ttProbeMove(pos);
  }

  MovePicker picker;
  startMainNode(pos, picker, ply, InCheck, hashMove, 1);
  Move m = nextMove(picker);
  if (m == NoMove) return InCheck ? ply - MateScore : 0;

  uint8_t bound = BoundUpper;
  Move bestMove = NoMove;
  int best = ScoreNone;
  TriedQuiets tried;
  tried.count = 0;
  for (int n = 1; m != NoMove; m = nextMove(picker), ++n) {
    const MoveFacts facts = examineMove(pos, m, ply, true, tried);
    const int newDepth = depth - 2 + facts.extension.plies;
    const int k = facts.givesCheck;
    PvLine child;
    child.count = 0;
    UndoRecord undo;
    makeMove(pos, undo, m);
    int score;
    if (n == 1) {
      score = -PvSearch[k](pos, -beta, -alpha, newDepth, ply + 1, child);
    } else {
      score = -CutSearch[k](pos, -alpha, newDepth, ply + 1, NullAllowed);
      if (score > alpha) score = -PvSearch[k](pos, -beta, -alpha, newDepth, ply + 1, child);
    }
    unmakeMove(pos, undo, m);
    if (score <= best) continue;
    best = score;
    if (score <= alpha) continue;
    extendPvLine(line, m, child);
    alpha = score;
    bound = BoundExact;
    bestMove = m;
    if (score >= beta) {
      betaCutoff(pos, ply, m, facts.quiet, depth, score, tried);
      return score;
    }
  }
  ttStore(pos, bestMove, depth, ply, bound, best);
  return best;
}

template int pvSearch<false>(Position&, int, int, int, int, PvLine&);
template int pvSearch<true>(Position&, int, int, int, int, PvLine&);

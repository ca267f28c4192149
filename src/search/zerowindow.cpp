// Zero-window nodes: they only decide whether a position reaches beta, and prune
// hard to decide it cheaply. Cut and all nodes alternate down to depth 7 with null
// move, reductions and move-count pruning; below that the shallow kind adds
// razoring and a static null move. Members in check prune nothing.
#include <cstdlib>

#include "board/makemove.h"
#include "board/see.h"
#include "eval/evaluate.h"
#include "search/node.h"
#include "search/stack.h"
#include "search/timecontrol.h"
#include "search/tt.h"

uint8_t lateMoveLimit[256];
uint8_t futilityMoveLimit[256];
uint8_t seeMoveLimit[256];

namespace {

constexpr int ShallowDepth = 7;  // zero-window nodes below it are shallow
constexpr int QuiescenceDepth = 2;
constexpr int NullMoveReduction = 6;
constexpr int DeepNullMoveReduction = 8;
constexpr int DeepNullMoveMargin = 160;
constexpr int ShallowNullMoveDepth = 4;
constexpr int InternalDeepeningDepth = 10;
constexpr int InternalDeepeningReduction = 4;
constexpr int FutilityMargin = 335;
constexpr int RazorMarginPerDepth = 65;
constexpr int StaticNullMarginPerDepth = 55;
// Moves before this number are never pruned or reduced.
constexpr int FirstPrunableMove = 4;
constexpr int TacticalReduction = 2;

// Null move, razoring and static null move are only tried against a beta that is
// not a mate score.
bool isPlainBound(int beta) { return std::abs(beta) <= MateThreshold - 1; }

uint8_t limitByDepth(int numerator) { return uint8_t(numerator > 255 ? 255 : numerator); }

// Depth as a move-count table index; every depth from 64 on reads 255 anyway.
int depthIndex(int depth) { return depth > 255 ? 255 : depth; }

// Whether a late quiet move is skipped without being searched.
bool skipsQuietMove(const Position& pos, Move m, int n, int depth, int eval, int beta) {
  const int d = depthIndex(depth);
  return n > lateMoveLimit[d] || (n > futilityMoveLimit[d] && eval + FutilityMargin < beta) ||
         (n > seeMoveLimit[d] && losesExchange(pos, m));
}

// Moves from the quiet or deferred stage, past the first three, that are neither
// checks nor otherwise exempt, while the node is not yet lost.
bool isEligible(const MovePicker& picker, const MoveFacts& facts, int n, int best) {
  return facts.extension.prunable && StageSequence[picker.stageIndex] >= StageQuiets &&
         best > -MateThreshold && n >= FirstPrunableMove;
}

// Where a zero-window node stands before it looks at moves.
struct NodeStart {
  Move hashMove;  // the table move, or NoMove
  int eval;       // the static evaluation; not needed (and 0) in check
};

// The common prologue: node count, ply cap, selective depth, mate-distance bounds,
// draw, table and, out of check, the static evaluation. Returns true with the
// node's score in score when the node ends here; otherwise beta may have been
// narrowed and start holds the table move and the evaluation.
template <bool InCheck>
bool zeroWindowPrologue(SearchContext& ctx, int& beta, int depth, int ply, NodeStart& start,
                        int& score) {
  countNode(ctx);
  if (ply == MaxPly) {
    score = staticEval(ctx);
    return true;
  }
  if (ply > ctx.selDepth) ctx.selDepth = ply;
  const Position& pos = ctx.pos;
  int alpha = beta - 1;
  if (settledByBoundsOrDraw(pos, alpha, beta, ply, score)) return true;
  const TTHit hit = ttProbe(pos, ply);
  start.hashMove = hit.move;
  if (ttCutoff(hit, depth, beta, score)) return true;
  start.eval = InCheck ? 0 : staticEval(ctx);
  return false;
}

// Null move with verification: true, with the score, when giving the opponent a
// free move still leaves the node at or above beta, and a reduced search of the
// node itself confirms it.
bool nullMoveCuts(SearchContext& ctx, int beta, int depth, int ply, int eval, int& score) {
  const int reduction = eval - DeepNullMoveMargin >= beta ? DeepNullMoveReduction : NullMoveReduction;
  const int reduced = depth - reduction - 2;
  UndoRecord undo;
  makeNullMove(ctx.pos, undo);
  const int k = sideToMoveInCheck(ctx.pos);
  const int v = -AllSearch[k](ctx, 1 - beta, reduced, ply + 1, NoNullMove);
  unmakeNullMove(ctx.pos, undo);
  if (v < beta) return false;
  const int verified = CutSearch[0](ctx, beta, reduced, ply, NoNullMove);
  if (verified < beta) return false;
  ttStore(ctx.pos, NoMove, depth, ply, BoundLower, verified);
  score = verified;
  return true;
}

enum class Loop { Cut, All, Shallow };

// The move loop of a zero-window node, from the node's set-up to its table store.
// Cut and all nodes search their children as the other kind, with reductions;
// shallow nodes search shallow children, unreduced.
template <Loop Kind, bool InCheck>
int searchMoves(SearchContext& ctx, int beta, int depth, int ply, Move hashMove, int eval) {
  constexpr bool Shallow = Kind == Loop::Shallow;
  Position& pos = ctx.pos;
  MovePicker picker;
  startMainNode(ctx, picker, ply, InCheck, hashMove, Shallow ? 0 : 1);
  Move m = nextMove(picker);
  if (m == NoMove) return InCheck ? ply - MateScore : 0;

  constexpr const ZeroWindowFn* Child =
      Kind == Loop::Cut ? AllSearch : Kind == Loop::All ? CutSearch : ShallowSearch;
  int best = ScoreNone;
  TriedQuiets tried;
  tried.count = 0;
  for (int n = 1; m != NoMove; m = nextMove(picker), ++n) {
    prefetchChild(ctx, m);
    const MoveFacts facts = examineMove(ctx, m, ply, false, tried);
    int reduction = 0;
    if (!InCheck && isEligible(picker, facts, n, best)) {
      if (facts.quiet && skipsQuietMove(pos, m, n, depth, eval, beta)) continue;
      if (!Shallow) reduction = facts.quiet ? lateMoveReduction(n) : TacticalReduction;
    }
    const int newDepth = depth - 2 + facts.extension.plies;
    const int k = facts.givesCheck;
    UndoRecord undo;
    makeMove(pos, undo, m);
    int score = -Child[k](ctx, 1 - beta, newDepth - reduction, ply + 1, NullAllowed);
    if (reduction > 0 && score >= beta)
      score = -Child[k](ctx, 1 - beta, newDepth, ply + 1, NullAllowed);
    unmakeMove(pos, undo, m);
    if (score <= best) continue;
    best = score;
    if (score >= beta) {
      betaCutoff(ctx, ply, m, facts.quiet, depth, score, tried);
      return score;
    }
  }
  ttStore(pos, NoMove, depth, ply, BoundUpper, best);
  return best;
}

}  // namespace

void buildMoveCountTables() {
  for (int d = 0; d < 256; ++d) {
    lateMoveLimit[d] = limitByDepth(d * d / 4 + 3);
    futilityMoveLimit[d] = limitByDepth(d * d / 8 + 3);
    seeMoveLimit[d] = limitByDepth(d * d / 16 + 3);
  }
}

template <ZeroWindowKind Node, bool InCheck>
int zeroWindowSearch(SearchContext& ctx, int beta, int depth, int ply, int flags) {
  if (depth < ShallowDepth) return shallowSearch<InCheck>(ctx, beta, depth, ply, flags);
  NodeStart start;
  int score;
  if (zeroWindowPrologue<InCheck>(ctx, beta, depth, ply, start, score)) return score;

  const int eval = start.eval;
  Move hashMove = start.hashMove;
  if constexpr (!InCheck) {
    if (hasOwnPieces(ctx.pos) && isPlainBound(beta) && (flags & 1) && eval >= beta &&
        nullMoveCuts(ctx, beta, depth, ply, eval, score))
      return score;
  }
  if constexpr (Node == ZeroWindowKind::Cut) {
    if (depth >= InternalDeepeningDepth && hashMove == NoMove) {
      zeroWindowSearch<ZeroWindowKind::Cut, InCheck>(ctx, beta, depth - InternalDeepeningReduction,
                                                     ply, NoNullMove);
      hashMove = ttProbeMove(ctx.pos);
    }
  }

  constexpr Loop Kind = Node == ZeroWindowKind::Cut ? Loop::Cut : Loop::All;
  return searchMoves<Kind, InCheck>(ctx, beta, depth, ply, hashMove, eval);
}

template <bool InCheck>
int shallowSearch(SearchContext& ctx, int beta, int depth, int ply, int flags) {
  if (depth < QuiescenceDepth) return qSearch<InCheck>(ctx, beta, 0, ply);
  NodeStart start;
  int score;
  if (zeroWindowPrologue<InCheck>(ctx, beta, depth, ply, start, score)) return score;

  const int eval = start.eval;
  if constexpr (!InCheck) {
    const int razorBound = beta - RazorMarginPerDepth * depth;
    if (eval < razorBound && isPlainBound(beta)) {
      const int v = qSearch<false>(ctx, razorBound, 0, ply);
      if (v < razorBound) return v;
    }
    if (hasOwnPieces(ctx.pos) && isPlainBound(beta) && (flags & 1)) {
      const int margin = StaticNullMarginPerDepth * depth;
      if (eval - margin >= beta) return eval - margin;
      if (depth >= ShallowNullMoveDepth && eval >= beta) {
        UndoRecord undo;
        makeNullMove(ctx.pos, undo);
        const int k = sideToMoveInCheck(ctx.pos);
        const int v = -QSearch[k](ctx, 1 - beta, 0, ply + 1);
        unmakeNullMove(ctx.pos, undo);
        if (v >= beta) return v;
      }
    }
  }

  return searchMoves<Loop::Shallow, InCheck>(ctx, beta, depth, ply, start.hashMove, eval);
}

template int zeroWindowSearch<ZeroWindowKind::Cut, false>(SearchContext&, int, int, int, int);
template int zeroWindowSearch<ZeroWindowKind::Cut, true>(SearchContext&, int, int, int, int);
template int zeroWindowSearch<ZeroWindowKind::All, false>(SearchContext&, int, int, int, int);
template int zeroWindowSearch<ZeroWindowKind::All, true>(SearchContext&, int, int, int, int);
template int shallowSearch<false>(SearchContext&, int, int, int, int);
template int shallowSearch<true>(SearchContext&, int, int, int, int);

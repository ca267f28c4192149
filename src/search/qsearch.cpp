// Quiescence: captures, promotions and (near the main search) quiet checks at the
// leaves, so that the static evaluation is trusted only in quiet positions. In
// check every evasion is searched and there is no standing pat.
#include "board/makemove.h"
#include "board/queries.h"
#include "board/see.h"
#include "eval/evaluate.h"
#include "movegen/generators.h"
#include "search/node.h"
#include "search/stack.h"
#include "search/timecontrol.h"

namespace {

// Far below beta, captures of cheap pieces cannot help: their victims leave the
// target set and the node's floor rises instead. Each step applies when the
// static score plus its margin stays below beta.
struct DeltaStep {
  int margin;
  int floor;
  uint32_t victimCodes;  // bit per PieceCode of the opponent's pieces dropped
};
constexpr uint32_t codeBits(PieceType type) { return (3u << (2 * type)); }
constexpr DeltaStep DeltaSteps[] = {
    {150, 95, codeBits(Pawn)},
    {498, 308, codeBits(Knight) | codeBits(LightBishop) | codeBits(DarkBishop)},
    {760, 475, codeBits(Rook)},
};

// A single reply to check keeps the quiet checks coming: it raises qdepth by this.
constexpr int SingleReplyBonus = 2;

// The prologue of every quiescence node: node count, ply cap, mate-distance
// bounds and draw. Returns true with the score when the node ends here.
bool qPrologue(SearchContext& ctx, int& alpha, int& beta, int ply, int& score) {
  countNode(ctx);
  if (ply == MaxPly) {
    score = staticEval(ctx);
    return true;
  }
  return settledByBoundsOrDraw(ctx.pos, alpha, beta, ply, score);
}

// Targets of the capture generator at a node whose static score is eval, and the
// floor the node then starts from.
Bitboard deltaTargets(const Position& pos, int eval, int beta, int& best) {
  const Colour them = opposite(Colour(pos.sideToMove));
  Bitboard targets = AllSquares;
  for (const DeltaStep& step : DeltaSteps) {
    if (eval + step.margin >= beta) break;
    best = eval + step.floor;
    // The step's codes of the opponent's colour, one bit each.
    for (uint32_t codes = step.victimCodes & (0x5555u << them); codes; codes &= codes - 1)
      targets &= ~pos.pieces[__builtin_ctz(codes)];
    if (step.victimCodes & codeBits(Pawn) && pos.epSquare != NoSquare)
      targets &= ~bitOf(pos.epSquare);
  }
  return targets;
}

// The set-up of a node in check: its check squares and its evasions, all legal, into list. False when
// there are none (mate); a single reply raises qdepth.
bool startEvasionNode(SearchContext& ctx, int ply, MoveList& list, int& qdepth) {
  enterNode(ctx, ply, 1, NoMove);
  findCheckSquares(ctx.pos, ctx.stack[ply].checks);
  clearMoveList(list);
  GeneratorTables.evasions[ctx.pos.sideToMove](ctx.pos, list);
  if (list.count == 1) qdepth += SingleReplyBonus;
  return list.count > 0;
}

// Whether the legal move m of the node at ply gives check: the child's in-check state.
int childInCheck(SearchContext& ctx, Move m, int ply) {
  return givesCheck(ctx.pos, m, ctx.stack[ply].checks) ? 1 : 0;
}

// Searches move m, whose child has in-check state k, of a quiescence node and
// raises best and alpha; an open window (Pv) also takes the move and the child's
// line into line. True on a beta cut-off. A zero-window node has alpha = beta - 1,
// so any move that raises its alpha cuts off.
template <bool Pv>
bool quiescenceMove(SearchContext& ctx, Move m, int k, int& alpha, int beta, int qdepth, int ply,
                    int& best, PvLine* line) {
  UndoRecord undo;
  makeMove(ctx.pos, undo, m);
  PvLine child;
  child.count = 0;
  const int v = Pv ? -PvQSearch[k](ctx, -beta, -alpha, qdepth - 1, ply + 1, child)
                   : -QSearch[k](ctx, -alpha, qdepth - 1, ply + 1);
  unmakeMove(ctx.pos, undo, m);
  if (v <= best) return false;
  best = v;
  if (v <= alpha) return false;
  alpha = v;
  if constexpr (Pv) extendPvLine(*line, m, child);
  return v >= beta;
}

// Both quiescence kinds. Only the zero window prunes: it drops cheap victims far
// below beta and captures that lose material; the open window searches every
// legal capture and keeps its line.
template <bool Pv, bool InCheck>
int quiescence(SearchContext& ctx, int alpha, int beta, int qdepth, int ply, PvLine* line) {
  int score;
  if (qPrologue(ctx, alpha, beta, ply, score)) return score;

  Position& pos = ctx.pos;
  MoveList list;
  int best = ScoreNone;
  if constexpr (InCheck) {
    // No standing pat in check: every evasion is searched.
    if (!startEvasionNode(ctx, ply, list, qdepth)) return ply - MateScore;
    for (int i = 0; i < list.count; ++i) {
      const Move m = list.moves[i];
      if (quiescenceMove<Pv>(ctx, m, childInCheck(ctx, m, ply), alpha, beta, qdepth, ply, best,
                             line))
        return best;
    }
    return best;
  } else {
    const int eval = staticEval(ctx);
    if (eval >= beta) return eval;
    best = eval;
    if (eval > alpha) alpha = eval;
    enterNode(ctx, ply, 0, NoMove);
    const Bitboard targets = Pv ? AllSquares : deltaTargets(pos, eval, beta, best);
    clearMoveList(list);
    GeneratorTables.captures[pos.sideToMove](pos, list, targets);
    // The check squares, which tell each child's check state, are found when the
    // first capture is about to be searched: most nodes search none.
    bool checksFound = false;
    for (int i = 0; i < list.count; ++i) {
      const Move m = list.moves[i];
      if (!isLegal(pos, m) || (!Pv && losesExchange(pos, m))) continue;
      prefetchEvaluation(ctx, keyAfterMove(pos, m));
      if (!checksFound) {
        findCheckSquares(pos, ctx.stack[ply].checks);
        checksFound = true;
      }
      if (quiescenceMove<Pv>(ctx, m, childInCheck(ctx, m, ply), alpha, beta, qdepth, ply, best,
                             line))
        return best;
    }
    if (qdepth < 0) return best;
    clearMoveList(list);
    GeneratorTables.quietChecks[pos.sideToMove](pos, list);
    for (int i = 0; i < list.count; ++i) {
      const Move m = list.moves[i];
      if (isLegal(pos, m) && !losesExchange(pos, m) &&
          quiescenceMove<Pv>(ctx, m, 1, alpha, beta, qdepth, ply, best, line))
        return best;
    }
    return best;
  }
}

}  // namespace

template <bool InCheck>
int qSearch(SearchContext& ctx, int beta, int qdepth, int ply) {
  return quiescence<false, InCheck>(ctx, beta - 1, beta, qdepth, ply, nullptr);
}

template <bool InCheck>
int pvQSearch(SearchContext& ctx, int alpha, int beta, int qdepth, int ply, PvLine& line) {
  return quiescence<true, InCheck>(ctx, alpha, beta, qdepth, ply, &line);
}

template int qSearch<false>(SearchContext&, int, int, int);
template int qSearch<true>(SearchContext&, int, int, int);
template int pvQSearch<false>(SearchContext&, int, int, int, int, PvLine&);
template int pvQSearch<true>(SearchContext&, int, int, int, int, PvLine&);

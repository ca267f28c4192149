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
bool qPrologue(const Position& pos, int& alpha, int& beta, int ply, int& score) {
  countNode();
  if (ply == MaxPly) {
    score = evaluate(pos);
    return true;
  }
  return settledByBoundsOrDraw(pos, alpha, beta, ply, score);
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

// The set-up of a node in check: its evasions, all legal, into list. False when
// there are none (mate); a single reply raises qdepth.
bool startEvasionNode(Position& pos, int ply, MoveList& list, int& qdepth) {
  enterNode(pos, ply, 1, NoMove);
  clearMoveList(list);
  GeneratorTables.evasions[pos.sideToMove](pos, list);
  if (list.count == 1) qdepth += SingleReplyBonus;
  return list.count > 0;
}

// Searches one move of a quiescence node and raises best and alpha; an open window
// (Pv) also takes the move and the child's line into line. True on a beta
// cut-off. A zero-window node has alpha = beta - 1, so any move that raises its
// alpha cuts off. A known child check state saves the test after the move.
template <bool Pv, bool ChildInCheckKnown>
bool quiescenceMove(Position& pos, Move m, int& alpha, int beta, int qdepth, int ply, int& best,
                    PvLine* line) {
  UndoRecord undo;
  makeMove(pos, undo, m);
  const int k = ChildInCheckKnown ? 1 : sideToMoveInCheck(pos);
  PvLine child;
  child.count = 0;
  const int v = Pv ? -PvQSearch[k](pos, -beta, -alpha, qdepth - 1, ply + 1, child)
                   : -QSearch[k](pos, -alpha, qdepth - 1, ply + 1);
  unmakeMove(pos, undo, m);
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
int quiescence(Position& pos, int alpha, int beta, int qdepth, int ply, PvLine* line) {
  int score;
  if (qPrologue(pos, alpha, beta, ply, score)) return score;

  MoveList list;
  int best = ScoreNone;
  if constexpr (InCheck) {
    // No standing pat in check: every evasion is searched.
    if (!startEvasionNode(pos, ply, list, qdepth)) return ply - MateScore;
    for (int i = 0; i < list.count; ++i)
      if (quiescenceMove<Pv, false>(pos, list.moves[i], alpha, beta, qdepth, ply, best, line))
        return best;
    return best;
  } else {
    const int eval = evaluate(pos);
    if (eval >= beta) return eval;
    best = eval;
    if (eval > alpha) alpha = eval;
    enterNode(pos, ply, 0, NoMove);
    const Bitboard targets = Pv ? AllSquares : deltaTargets(pos, eval, beta, best);
    clearMoveList(list);
    GeneratorTables.captures[pos.sideToMove](pos, list, targets);
    for (int i = 0; i < list.count; ++i) {
      const Move m = list.moves[i];
      prefetchEvaluation(keyAfterMove(pos, m));
      if (isLegal(pos, m) && (Pv || !losesExchange(pos, m)) &&
          quiescenceMove<Pv, false>(pos, m, alpha, beta, qdepth, ply, best, line))
        return best;
    }
    if (qdepth < 0) return best;
    clearMoveList(list);
    GeneratorTables.quietChecks[pos.sideToMove](pos, list);
    for (int i = 0; i < list.count; ++i) {
      const Move m = list.moves[i];
      if (isLegal(pos, m) && !losesExchange(pos, m) &&
          quiescenceMove<Pv, true>(pos, m, alpha, beta, qdepth, ply, best, line))
        return best;
    }
    return best;
  }
}

}  // namespace

template <bool InCheck>
int qSearch(Position& pos, int beta, int qdepth, int ply) {
  return quiescence<false, InCheck>(pos, beta - 1, beta, qdepth, ply, nullptr);
}

template <bool InCheck>
int pvQSearch(Position& pos, int alpha, int beta, int qdepth, int ply, PvLine& line) {
  return quiescence<true, InCheck>(pos, alpha, beta, qdepth, ply, &line);
}

template int qSearch<false>(Position&, int, int, int);
template int qSearch<true>(Position&, int, int, int);
template int pvQSearch<false>(Position&, int, int, int, int, PvLine&);
template int pvQSearch<true>(Position&, int, int, int, int, PvLine&);

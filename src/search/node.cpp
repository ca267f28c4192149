// The pieces every main-search node shares: extensions, the cut-off bookkeeping
// and the node's ply record.
#include "search/node.h"

#include "board/queries.h"
#include "board/see.h"
#include "eval/tables.h"
#include "movegen/history.h"
#include "search/stack.h"
#include "search/tt.h"

namespace {

constexpr int OnePly = 2;
// Relative rank index of the seventh rank, where a safe passed pawn is extended.
constexpr int SeventhRank = 6;

}  // namespace

Extension tacticalOrPawnExtension(const SearchContext& ctx, Move m, bool pvNode, int ply) {
  const Position& pos = ctx.pos;
  // Castling comes here only when the king lands on its own rook's square.
  if (moveKind(m) == MoveKindCastle) return {0, false};
  const Square to = moveTo(m);
  const bool capture = pos.board[to] != NoPiece;
  if (ply == 0) {
    if (capture && !losesExchange(pos, m)) return {OnePly, false};
  } else if (capture && to == ctx.stack[ply - 1].lastTacticalTo && see(pos, m) > 0) {
    // A winning recapture: extended only on the principal variation.
    return {pvNode ? OnePly : 0, false};
  }
  const int mover = pos.board[moveFrom(m)];
  if (!isPawn(mover)) return {0, true};
  const Colour us = colourOf(mover);
  if (passedPawnMask[us][to] & pos.pieces[pieceCode(Pawn, opposite(us))]) return {0, true};
  if (losesExchange(pos, m)) return {0, true};
  const int rank = us == White ? rankOf(to) : 7 - rankOf(to);
  return {rank == SeventhRank ? OnePly : 0, false};
}

void betaCutoff(SearchContext& ctx, int ply, Move m, bool quiet, int depth, int score,
                const TriedQuiets& tried) {
  const Position& pos = ctx.pos;
  HistoryTable& history = ctx.history;
  const int bonus = depth * depth;
  if (quiet) {
    PlyRecord& record = ctx.stack[ply];
    if (record.killer1 != m) {
      record.killer2 = record.killer1;
      record.killer1 = m;
    }
    int32_t& h = history[pos.board[moveFrom(m)]][moveTo(m)];
    h = h + bonus > HistoryLimit ? HistoryLimit : h + bonus;
  }
  // Every quiet move tried before the last one failed to cut off.
  for (int i = 0; i + 1 < tried.count; ++i) {
    int32_t& h = history[pos.board[moveFrom(tried.moves[i])]][moveTo(tried.moves[i])];
    h = h - bonus < -HistoryLimit ? -HistoryLimit : h - bonus;
  }
  ttStore(pos, m, depth, ply, BoundLower, score);
}

int sideToMoveInCheck(const Position& pos) {
  const Colour us = Colour(pos.sideToMove);
  return isSquareAttacked(pos, pos.kingSquare[us], opposite(us)) ? 1 : 0;
}

void enterNode(SearchContext& ctx, int ply, int inCheck, Move hashMove) {
  PlyRecord& record = ctx.stack[ply];
  record.inCheck = inCheck;
  record.pinned = pinnedPieces(ctx.pos, Colour(ctx.pos.sideToMove));
  record.hashMove = hashMove;
  ctx.pos.plyRecord = &record;
}

void startMainNode(SearchContext& ctx, MovePicker& picker, int ply, int inCheck, Move hashMove,
                   int seeQuiets) {
  enterNode(ctx, ply, inCheck, hashMove);
  findCheckSquares(ctx.pos, ctx.stack[ply].checks);
  ctx.stack[ply].lastTacticalTo = NoSquare;
  startMovePicker(picker, ctx.pos, ctx.history, seeQuiets);
}

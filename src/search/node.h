// What the search's node kinds share: their entry points and the two-slot tables
// that pick a kind's member by the in-check state of the side to move, the move
// classification and extensions, and the bookkeeping of a beta cut-off.
#pragma once

#include <cstdint>

#include "board/makemove.h"
#include "board/position.h"
#include "board/queries.h"
#include "eval/evaluate.h"
#include "movegen/movelist.h"
#include "movegen/picker.h"
#include "search/context.h"
#include "search/pvline.h"
#include "search/stack.h"
#include "search/tt.h"

// Bit 0 of a zero-window node's flags allows a null move.
inline constexpr int NullAllowed = -1;
inline constexpr int NoNullMove = -2;

// Principal-variation nodes: open window, fill line with the expected moves.
template <bool InCheck>
int pvSearch(SearchContext& ctx, int alpha, int beta, int depth, int ply, PvLine& line);

// Zero-window nodes (alpha = beta - 1): expected to fail high (Cut) or low (All),
// and the shallow kind that every zero-window node below depth 7 forwards to.
enum class ZeroWindowKind { Cut, All };
template <ZeroWindowKind Kind, bool InCheck>
int zeroWindowSearch(SearchContext& ctx, int beta, int depth, int ply, int flags);
template <bool InCheck>
int shallowSearch(SearchContext& ctx, int beta, int depth, int ply, int flags);

// Quiescence: zero window, and open window with a line.
template <bool InCheck>
int qSearch(SearchContext& ctx, int beta, int qdepth, int ply);
template <bool InCheck>
int pvQSearch(SearchContext& ctx, int alpha, int beta, int qdepth, int ply, PvLine& line);

using PvSearchFn = int (*)(SearchContext&, int, int, int, int, PvLine&);
using ZeroWindowFn = int (*)(SearchContext&, int, int, int, int);
using QSearchFn = int (*)(SearchContext&, int, int, int);
using PvQSearchFn = int (*)(SearchContext&, int, int, int, int, PvLine&);

// Indexed by whether the side to move at the node being entered is in check.
inline constexpr PvSearchFn PvSearch[2] = {pvSearch<false>, pvSearch<true>};
inline constexpr ZeroWindowFn CutSearch[2] = {zeroWindowSearch<ZeroWindowKind::Cut, false>,
                                              zeroWindowSearch<ZeroWindowKind::Cut, true>};
inline constexpr ZeroWindowFn AllSearch[2] = {zeroWindowSearch<ZeroWindowKind::All, false>,
                                              zeroWindowSearch<ZeroWindowKind::All, true>};
inline constexpr ZeroWindowFn ShallowSearch[2] = {shallowSearch<false>, shallowSearch<true>};
inline constexpr QSearchFn QSearch[2] = {qSearch<false>, qSearch<true>};
inline constexpr PvQSearchFn PvQSearch[2] = {pvQSearch<false>, pvQSearch<true>};

// Move-count limits by depth (half plies): beyond them late quiet moves are
// skipped outright, skipped when the position is far below beta, or skipped
// when they lose material. 255 never prunes.
extern uint8_t lateMoveLimit[256];
extern uint8_t futilityMoveLimit[256];
extern uint8_t seeMoveLimit[256];
void buildMoveCountTables();

// Reduction (half plies) of the n-th move, n >= 4, when it is a late quiet move:
// floor(log2 n).
inline int lateMoveReduction(int n) { return 31 - __builtin_clz(unsigned(n)); }

// Capture, en passant and promotion are tactical; everything else is quiet.
// Castling is quiet also where the king lands on its own rook's square.
inline bool isQuietMove(const Position& pos, Move m) {
  const int kind = moveKind(m);
  return (pos.board[moveTo(m)] == NoPiece || kind == MoveKindCastle) &&
         kind <= MoveKindDoublePush && kind != MoveKindEnPassant;
}

// The quiet moves a node has tried, in order; they lose history on a cut-off.
struct TriedQuiets {
  int count;
  Move moves[MaxMoves];
};

// Extension in half plies of a move that does not give check, and whether the
// move may be pruned or reduced. pvNode is true at the root and pvSearch nodes.
struct Extension {
  int plies;
  bool prunable;
};
// moveExtension for captures, pawn moves and castling.
Extension tacticalOrPawnExtension(const SearchContext& ctx, Move m, bool pvNode, int ply);

inline Extension moveExtension(const SearchContext& ctx, Move m, bool pvNode, int ply) {
  // A quiet move of a piece is never extended, and may be pruned unless it castles.
  const Position& pos = ctx.pos;
  if (pos.board[moveTo(m)] == NoPiece && !isPawn(pos.board[moveFrom(m)]))
    return {0, moveKind(m) != MoveKindCastle};
  return tacticalOrPawnExtension(ctx, m, pvNode, ply);
}

// Extension of any move: a check always gets one ply and is never pruned.
inline Extension extensionOf(const SearchContext& ctx, Move m, bool givesCheck, bool pvNode,
                             int ply) {
  return givesCheck ? Extension{2, false} : moveExtension(ctx, m, pvNode, ply);
}

// Killers, history and the table entry after move m (already unmade) reached
// beta at a node of the given depth.
void betaCutoff(SearchContext& ctx, int ply, Move m, bool quiet, int depth, int score,
                const TriedQuiets& tried);

// True when the side to move has a piece other than pawns and king.
inline bool hasOwnPieces(const Position& pos) {
  const int us = int(pos.sideToMove);
  return (pos.pieces[us] & ~pos.pieces[pieceCode(Pawn, Colour(us))] &
          ~pos.pieces[pieceCode(King, Colour(us))]) != 0;
}

// Mate-distance bounds and the draw test: narrows alpha and beta to the scores a
// node at this ply can still reach, and returns true, with the node's score, when
// that settles the node.
inline bool settledByBoundsOrDraw(const Position& pos, int& alpha, int& beta, int ply, int& score) {
  if (alpha < ply - MateScore) alpha = ply - MateScore;
  if (beta > MateScore - ply) beta = MateScore - ply;
  if (alpha >= beta) {
    score = alpha;
    return true;
  }
  if (isDraw(pos)) {
    score = 0;
    return true;
  }
  return false;
}

// Plays and searches move m of a principal-variation node (the root included):
// the first move with the full window, later moves with a zero window first and
// with the full window again only when they beat alpha, which sets researched.
// k is the child's in-check state; child receives the child's line.
int searchPvMove(SearchContext& ctx, Move m, int k, bool first, int alpha, int beta,
                 int newDepth, int ply, PvLine& child, bool& researched);

// Whether the side to move, after a move or a null move, stands in check.
int sideToMoveInCheck(const Position& pos);

// Fills the check state, pins and hash move of the node's ply record (ply must be
// below MaxPly) and points the position at it.
void enterNode(SearchContext& ctx, int ply, int inCheck, Move hashMove);

// The set-up of a main-search node before its first move: the ply record, with
// its check squares and no tactical move tried yet, and the move picker.
void startMainNode(SearchContext& ctx, MovePicker& picker, int ply, int inCheck, Move hashMove,
                   int seeQuiets);

// What a main-search node learns about a move before making it.
struct MoveFacts {
  int givesCheck;  // the child's in-check state
  bool quiet;
  Extension extension;
};

// Classifies m, records it in the node's tried quiets or as its latest tactical
// destination, and works out its extension.
inline MoveFacts examineMove(SearchContext& ctx, Move m, int ply, bool pvNode, TriedQuiets& tried) {
  MoveFacts facts;
  facts.givesCheck = givesCheck(ctx.pos, m, ctx.stack[ply].checks) ? 1 : 0;
  facts.quiet = isQuietMove(ctx.pos, m);
  if (!facts.quiet)
    ctx.stack[ply].lastTacticalTo = moveTo(m);
  else if (tried.count < MaxMoves)
    tried.moves[tried.count++] = m;
  facts.extension = extensionOf(ctx, m, facts.givesCheck, pvNode, ply);
  return facts;
}

// Start loading what the child after m reads first, so that the loads overlap the
// work before the child runs: a quiescence child its evaluation-cache slot, a
// main-search child its table window too. Both must be inlined early: GCC takes
// an out-of-line function that only prefetches for one without effects, and
// drops its calls.
[[gnu::always_inline]] inline void prefetchEvaluation(const SearchContext& ctx, uint64_t key) {
  __builtin_prefetch(&ctx.caches.evaluations[key & (EvalCacheSize - 1)]);
}

[[gnu::always_inline]] inline void prefetchChild(const SearchContext& ctx, Move m) {
  const uint64_t key = keyAfterMove(ctx.pos, m);
  __builtin_prefetch(&transpositionTable.entry[key & transpositionTable.mask]);
  prefetchEvaluation(ctx, key);
}

// Looking again at a best move for the praise it may earn. The searches are
// spent only where they can change a word: the glance at the other moves where
// the move is neither forced nor the obvious recapture, and the deeper look
// where the glance or the line says the move may be good.
#include "tools/review/goodmove.h"

#include <algorithm>

#include "board/see.h"
#include "movegen/perft.h"
#include "search/wdl.h"
#include "tools/pgn/pgn.h"
#include "tools/review/reason.h"
#include "tools/review/weighing.h"

namespace {

// The glance at the other moves spends this fraction of the limit, or two
// plies fewer.
constexpr int GlanceDivisor = 4;
constexpr int GlanceFewerPlies = 2;

// The second look wants every other move a blunder's worth worse: what Vell
// sees as a mistake's worth between two moves, a much deeper search (the
// README's reference) often sees as less.
constexpr double OnlyMoveMargin = BlunderDrop;

// Kept off the stack: a position holds its whole key history.
Position lookPosition;

ReviewLimit glanceLimit(const ReviewLimit& limit) {
  if (limit.kind == ReviewLimit::Kind::Depth)
    return {limit.kind, std::max<int64_t>(1, limit.amount - GlanceFewerPlies)};
  return {limit.kind, std::max<int64_t>(1, limit.amount / GlanceDivisor)};
}

std::vector<Move> otherMoves(const Position& pos, Move played) {
  lookPosition = pos;
  MoveList legal;
  generateLegalMoves(lookPosition, legal);
  std::vector<Move> others;
  for (int i = 0; i < legal.count; ++i)
    if (legal.moves[i] != played) others.push_back(legal.moves[i]);
  return others;
}

// True for a move that mates on the board: the only move to mate is no praise.
bool mates(const Position& pos, Move move) {
  lookPosition = pos;
  return moveToSan(lookPosition, move).back() == '#';
}

// Taking material that the exchange wins is the obvious move, however alone.
bool winsByExchange(const Position& pos, Move move) {
  return pos.board[moveTo(move)] != NoPiece && see(pos, move) > 0;
}

bool isOnlyMove(const Position& pos, Move played, const SearchLine& best,
                const ReviewLimit& limit) {
  if (mates(pos, played) || winsByExchange(pos, played)) return false;
  const std::vector<Move> others = otherMoves(pos, played);
  if (others.empty()) return false;
  const int gone = materialGone(pos);
  const SearchOutcome glance = searchPosition(pos, glanceLimit(limit), others);
  if (glance.lines.empty() || chancesDrop(best.score, glance.lines[0].score, gone) < MistakeDrop)
    return false;
  const SearchOutcome deeper = searchPosition(pos, deeperLimit(limit), {}, 2);
  return deeper.lines.size() == 2 && deeper.lines[0].moves.front() == played &&
         chancesDrop(deeper.lines[0].score, deeper.lines[1].score, gone) >= OnlyMoveMargin;
}

// A sacrifice that leaves the mover worse off than this is no brilliancy.
constexpr double BrilliantLeastChances = -MistakeDrop;

bool isBrilliant(const Position& pos, int moveNumber, Move played, const SearchLine& best,
                 const ReviewLimit& limit) {
  if (winningChances(best.score, materialGone(pos)) <= BrilliantLeastChances ||
      brilliantText(pos, moveNumber, best).empty())
    return false;
  const SearchOutcome deeper = searchPosition(pos, deeperLimit(limit));
  return !deeper.lines.empty() && deeper.lines[0].moves.front() == played &&
         !brilliantText(pos, moveNumber, deeper.lines[0]).empty();
}

}  // namespace

GoodMove lookForGoodMove(const Position& pos, int moveNumber, Move played, const SearchLine& best,
                         const ReviewLimit& limit, Square lastTo) {
  const bool takesBack = moveTo(played) == lastTo && pos.board[lastTo] != NoPiece;
  if (best.moves.empty() || best.moves.front() != played || takesBack) return GoodMove::None;
  if (isBrilliant(pos, moveNumber, played, best, limit)) return GoodMove::Brilliant;
  if (isOnlyMove(pos, played, best, limit)) return GoodMove::Only;
  return GoodMove::None;
}

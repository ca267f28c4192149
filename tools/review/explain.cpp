// The reasons and the good moves of an annotated game: each judged move's two
// lines taken from the records and put to the reasons.
#include "tools/review/lineplay.h"
#include "tools/review/reason.h"
#include "tools/review/weighing.h"

namespace {

// Kept off the stack: a position holds its whole key history.
Position beforeMove;

// The lines that the move's judgement rests on: the weighing's, or where a
// search of the position before the move found the best move's mate, or one
// of the position after it the move's, the line of that search.
SearchLine bestLine(const ReviewGame& game, const PositionRecord& record, const MoveReview& move,
                    int sign) {
  const bool mateFromBefore = isMateScore(move.bestScore) && !isMateScore(sign * record.bestScore);
  const std::vector<std::string>& uci =
      mateFromBefore || record.weighedLineUci.empty() ? record.lineUci : record.weighedLineUci;
  return {move.bestScore, uciLine(beforeMove, uci, game.chess960)};
}

SearchLine playedLine(const ReviewGame& game, const std::vector<PositionRecord>& records, size_t k,
                      const MoveReview& move, int sign) {
  const PositionRecord& record = records[k - 1];
  const bool mateFromAfter = isMateScore(move.playedScore) &&
                             !isMateScore(sign * record.playedScore) && k < records.size();
  std::vector<std::string> uci = record.playedLineUci;
  if (mateFromAfter) {
    uci = {game.uci[k - 1]};
    uci.insert(uci.end(), records[k].lineUci.begin(), records[k].lineUci.end());
  }
  return {move.playedScore, uciLine(beforeMove, uci, game.chess960)};
}

}  // namespace

void explainMoves(const ReviewGame& game, const std::vector<PositionRecord>& records,
                  std::vector<MoveReview>& moves) {
  for (size_t k = 1; k <= moves.size() && k < records.size() + 1; ++k) {
    const PositionRecord& record = records[k - 1];
    MoveReview& move = moves[k - 1];
    if (!record.weighed) continue;
    beforeMove = replayTo(game, int(k - 1)).pos;
    const int sign = beforeMove.sideToMove == White ? 1 : -1;
    const int ply = int(game.firstSide) + int(k - 1);
    const int moveNumber = game.firstMoveNumber + ply / 2;
    if (move.mark != Mark::None) {
      const SearchLine best = bestLine(game, record, move, sign);
      const Mark previous = k >= 2 ? moves[k - 2].mark : Mark::None;
      move.reason = explainMove(
          beforeMove,
          {moveNumber, best, playedLine(game, records, k, move, sign), move.mark, previous});
    } else if (record.good != GoodMove::None) {
      const SearchLine best{move.bestScore, uciLine(beforeMove, record.lineUci, game.chess960)};
      move.good = record.good;
      move.goodText = record.good == GoodMove::Only ? OnlyMoveText
                                                    : brilliantText(beforeMove, moveNumber, best);
    }
  }
}

// The reasons and the good moves of an annotated game: each judged move's two
// lines taken from the records and put to the reasons.
#include "tools/review/lineplay.h"
#include "tools/review/reason.h"
#include "tools/review/weighing.h"

namespace {

// Kept off the stack: a position holds its whole key history.
Position beforeMove;

// The line of the move played that its judgement rests on: the weighing's,
// or where the search of the position after it found the mate the judgement
// took, the move and that search's line.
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
    const SearchLine best{move.bestScore, uciLine(beforeMove, record.lineUci, game.chess960)};
    if (move.mark != Mark::None) {
      const Mark previous = k >= 2 ? moves[k - 2].mark : Mark::None;
      move.reason = explainMove(
          beforeMove,
          {moveNumber, best, playedLine(game, records, k, move, sign), move.mark, previous});
    } else if (record.good != GoodMove::None) {
      move.good = record.good;
      move.goodText = record.good == GoodMove::Only ? OnlyMoveText
                                                    : brilliantText(beforeMove, moveNumber, best);
    }
  }
}

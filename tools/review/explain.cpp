// The reasons and the good moves of an annotated game: each judged move's two
// lines taken from the records and put to the reasons.
#include "tools/review/lineplay.h"
#include "tools/review/reason.h"
#include "tools/review/weighing.h"

namespace {

// Kept off the stack: a position holds its whole key history.
Position beforeMove;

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
    const SearchLine best{sign * record.bestScore,
                          uciLine(beforeMove, record.lineUci, game.chess960)};
    if (move.mark != Mark::None) {
      const SearchLine played{sign * record.playedScore,
                              uciLine(beforeMove, record.playedLineUci, game.chess960)};
      const Mark previous = k >= 2 ? moves[k - 2].mark : Mark::None;
      move.reason = explainMove(beforeMove, {moveNumber, best, played, move.mark, previous});
    } else if (record.good != GoodMove::None) {
      move.good = record.good;
      move.goodText =
          record.good == GoodMove::Only ? OnlyMoveText : brilliantText(beforeMove, moveNumber, best);
    }
  }
}

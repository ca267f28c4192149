// Ordering quiet moves by the history.
#include "movegen/history.h"

void orderByHistory(MoveList& list, int first, const Position& pos, const HistoryTable& history) {
  for (int i = first; i < list.count; ++i) {
    const Move m = list.moves[i];
    // The cast to 16 bits loses nothing while entries stay within HistoryLimit, since 32000 is
    // below 32767.
    list.scores[i] = int16_t(history[pos.board[moveFrom(m)]][moveTo(m)]);
  }
  sortLongMoveList(list);
}

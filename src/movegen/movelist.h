// The move list shared by the generators, the move picker and the root, and its
// stable sort by ordering score.
#pragma once

#include <cstdint>

#include "board/types.h"

// More than any position can produce; the generators never check the capacity.
inline constexpr int MaxMoves = 255;

struct MoveList {
  uint16_t cursor;  // next entry the picker hands out; generators leave it alone
  uint16_t count;   // number of entries
  Move moves[MaxMoves];
  int16_t scores[MaxMoves];  // ordering score of the move at the same index
};

// Empties the list (cursor and count); the arrays need no clearing.
inline void clearMoveList(MoveList& list) {
  list.cursor = 0;
  list.count = 0;
}

// Appends one move with its ordering score. The score must fit 16 bits. The count
// is read once: a store into the 16-bit arrays could otherwise alias it.
inline void appendMove(MoveList& list, Move move, int score) {
  const int n = list.count;
  list.moves[n] = move;
  list.scores[n] = int16_t(score);
  list.count = uint16_t(n + 1);
}

// Insertion sort of every entry by descending score. Stable: equal scores keep
// their generation order, which the search's move order relies on. An entry
// that is not above its predecessor stays where it is.
inline void sortMoveList(MoveList& list) {
  const int count = list.count;
  for (int i = 1; i < count; ++i) {
    const int16_t score = list.scores[i];
    if (list.scores[i - 1] >= score) continue;
    const Move move = list.moves[i];
    int j = i;
    for (; j > 0 && list.scores[j - 1] < score; --j) {
      list.moves[j] = list.moves[j - 1];
      list.scores[j] = list.scores[j - 1];
    }
    list.moves[j] = move;
    list.scores[j] = score;
  }
}

// The same order as sortMoveList, for long lists, with no branch on the scores:
// each entry's key holds its score above the complement of its index, so that
// no two keys are equal and a higher key comes first exactly when sortMoveList
// puts its entry first; an entry's place is then the number of keys above its
// own. The insertion sort mispredicts about once an entry on a list that the
// history leaves out of order; this counting costs the same on every list of a
// length, and the compiler spreads it over vector lanes.
inline void sortLongMoveList(MoveList& list) {
  const int count = list.count;
  static_assert(MaxMoves <= 256, "an index's complement fits in the key's low byte");
  int32_t keys[MaxMoves];
  Move moves[MaxMoves];
  for (int i = 0; i < count; ++i) {
    keys[i] = int32_t(list.scores[i]) * 256 + (255 - i);
    moves[i] = list.moves[i];
  }
  for (int i = 0; i < count; ++i) {
    const int32_t key = keys[i];
    int place = 0;
    for (int j = 0; j < count; ++j) place += keys[j] > key;
    list.moves[place] = moves[i];
    list.scores[place] = int16_t(key >> 8);
  }
}

// The move list shared by the generators, the move picker and the root, and its
// stable sort by ordering score.
#pragma once

#include <cstdint>
#include <climits>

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

// The same order as sortMoveList, for long lists: each entry is packed into one
// 32-bit key, the score above the move, so that the insertion sort shifts one
// array instead of two, and a key above every other stands before the first so
// that the shifting needs no bound test. A key is below score * 65536 exactly
// when its own score is lower than score, which keeps the sort stable.
inline void sortLongMoveList(MoveList& list) {
  const int count = list.count;
  int32_t keys[MaxMoves + 1];
  keys[0] = INT32_MAX;
  for (int i = 0; i < count; ++i) keys[i + 1] = int32_t(list.scores[i]) * 65536 + list.moves[i];
  for (int i = 2; i <= count; ++i) {
    const int32_t key = keys[i];
    const int32_t scoreFloor = key & ~0xFFFF;
    int j = i;
    for (; keys[j - 1] < scoreFloor; --j) keys[j] = keys[j - 1];
    keys[j] = key;
  }
  for (int i = 0; i < count; ++i) {
    const int32_t key = keys[i + 1];
    list.moves[i] = Move(key & 0xFFFF);
    list.scores[i] = int16_t((key & ~0xFFFF) / 65536);
  }
}

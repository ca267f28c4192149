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

// Appends one move with its ordering score. The score must fit 16 bits.
inline void appendMove(MoveList& list, Move move, int score) {
  list.moves[list.count] = move;
  list.scores[list.count] = int16_t(score);
  ++list.count;
}

// Insertion sort of every entry by descending score. Stable: equal scores keep
// their generation order, which the search's move order relies on.
inline void sortMoveList(MoveList& list) {
  for (int i = 1; i < list.count; ++i) {
    Move move = list.moves[i];
    int16_t score = list.scores[i];
    int j = i;
    for (; j > 0 && list.scores[j - 1] < score; --j) {
      list.moves[j] = list.moves[j - 1];
      list.scores[j] = list.scores[j - 1];
    }
    list.moves[j] = move;
    list.scores[j] = score;
  }
}

// A principal variation: the moves the search expects, best first.
#pragma once

#include <cstdint>
#include <cstring>

#include "board/types.h"

inline constexpr int MaxPvMoves = 127;

struct PvLine {
  uint16_t count;
  Move moves[MaxPvMoves];
};

// line = move followed by as much of child as fits.
inline void extendPvLine(PvLine& line, Move move, const PvLine& child) {
  const int taken = child.count < MaxPvMoves - 1 ? child.count : MaxPvMoves - 1;
  line.moves[0] = move;
  std::memcpy(line.moves + 1, child.moves, sizeof(Move) * size_t(taken));
  line.count = uint16_t(taken + 1);
}

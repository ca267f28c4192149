// The draw test that every search node runs before it looks at moves.
#include "search/stack.h"

namespace {

// A position needs at least this many plies to recur: two moves by each side.
inline constexpr int FirstRepetitionDistance = 4;
inline constexpr int FiftyMoveLimit = 100;

}  // namespace

bool isDraw(const Position& pos) {
  if (pos.rule50 >= FiftyMoveLimit) return true;
  if (pos.rule50 < FirstRepetitionDistance) return false;
  // Only keys since the last irreversible move can match, only those with the
  // same side to move (every second one), and never before the oldest stored key,
  // whatever half-move clock the set-up brought in.
  const int current = pos.historyCount - 1;
  const int reach = pos.rule50 < current ? pos.rule50 : current;
  for (int distance = FirstRepetitionDistance; distance <= reach; distance += 2)
    if (pos.keyHistory[current - distance] == pos.key) return true;
  return false;
}

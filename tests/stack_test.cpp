// The draw test of search nodes, on key histories built by hand.
#include <gtest/gtest.h>

#include <vector>

#include "search/stack.h"

namespace {

constexpr uint64_t Repeated = 0xABCDEF0123456789ull;

// A history of distinct keys, with the current position's key last; the keys
// at the given distances back from it are set equal to it.
void fillHistory(Position& pos, int count, std::vector<int> repeats, int rule50) {
  pos = Position{};
  for (int i = 0; i < count; i++) pos.keyHistory[i] = 1000 + i;
  pos.historyCount = count;
  pos.key = pos.keyHistory[count - 1] = Repeated;
  for (int distance : repeats) pos.keyHistory[count - 1 - distance] = Repeated;
  pos.rule50 = uint8_t(rule50);
}

struct DrawCase {
  const char* name;
  int count;
  std::vector<int> repeats;
  int rule50;
  bool draw;
};

}  // namespace

TEST(IsDraw, FiftyMovesAndRepetitions) {
  const DrawCase cases[] = {
      {"fifty-move rule", 1, {}, 100, true},
      {"clock past 100", 1, {}, 255, true},
      {"one ply short of fifty moves", 120, {}, 99, false},
      {"repeat four plies back", 10, {4}, 4, true},
      {"repeat far back within the clock", 40, {30}, 30, true},
      {"clock too short to scan", 10, {4}, 3, false},
      {"two plies back is never compared", 10, {2}, 10, false},
      {"odd distances are skipped", 10, {3, 5}, 10, false},
      {"scan stops at the last irreversible move", 20, {8}, 7, false},
      {"scan reaches the oldest stored key", 5, {4}, 50, true},
      {"clock larger than the stored history", 4, {}, 50, false},
  };
  Position pos;
  for (const DrawCase& c : cases) {
    fillHistory(pos, c.count, c.repeats, c.rule50);
    EXPECT_EQ(isDraw(pos), c.draw) << c.name;
  }
}

// With a clock from a FEN larger than the history, a scan that ran past the
// first key would read the fields stored before the history; here those hold
// the current key, so such a scan would report a false draw.
TEST(IsDraw, NeverReadsBeforeFirstKey) {
  Position pos;
  for (int count = 1; count <= 4; count++) {
    fillHistory(pos, count, {}, 90);
    pos.pawnKey = pos.materialKey = Repeated;
    EXPECT_FALSE(isDraw(pos)) << count;
  }
}

// The transposition table: sizes, windows, replacement, mate-score conversion.
#include <gtest/gtest.h>

#include "board_helpers.h"
#include "board/makemove.h"
#include "search/pvline.h"
#include "search/tt.h"

namespace {

// A small empty table for each test; the engine's default size afterwards.
class Table : public testing::Test {
 protected:
  // Resizing also empties the table, so no entry passes from one test to the next. The replacement
  // test counts on generation 1 when it works out its slot values.
  void SetUp() override {
    ttResize(1);
    searchGeneration = 1;
  }
  void TearDown() override { ttResize(64); }

  // A position whose key is key: only the key matters to the table.
  static Position withKey(uint64_t key) {
    Position pos{};
    pos.key = key;
    return pos;
  }
  // Slot i of the four that a key may use. The exclusive or changes only the two lowest index
  // bits, so the four stay in one aligned group and never run past the table's end: an index of
  // 0x201 with i = 1 gives 0x200. The reference dies with the next ttResize.
  static TTEntry& slot(uint64_t key, int i) {
    return transpositionTable.entry[(key & transpositionTable.mask) ^ uint64_t(i)];
  }
};

// Sizes round down to a power of two, so 100 gives 64, and are held between 1 and TableCapMb. Zero
// and negative values give 1.
TEST(TableSize, FollowsTheHashValue) {
  struct Case {
    int64_t hash, megabytes;
  };
  const Case cases[] = {{1, 1},       {3, 2},     {64, 64},   {100, 64},
                        {2048, TableCapMb >= 2048 ? 2048 : TableCapMb}, {0, 1},     {-5, 1},    {INT64_MIN, 1},
                        {5000, TableCapMb},       {INT64_MAX, TableCapMb}};
  for (const Case& c : cases) EXPECT_EQ(tableMegabytes(c.hash), c.megabytes) << c.hash;
  EXPECT_EQ(tableMegabytes(3000), TableCapMb >= 2048 ? 2048 : TableCapMb);
}

// 3 MB round down to 2, which at 16 bytes an entry makes 131072 entries. The alignment to 64 bytes
// keeps each group of four entries within one 64-byte block.
TEST_F(Table, ResizeGivesAnEmptyTableOfThatSize) {
  ttStore(withKey(0x1234567800000010ull), 0x1111, 4, 0, BoundExact, 17);
  ttResize(3);
  EXPECT_EQ(transpositionTable.bytes, 2u << 20);
  EXPECT_EQ(transpositionTable.entries, (2u << 20) / 16);
  EXPECT_EQ(transpositionTable.mask, transpositionTable.entries - 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(transpositionTable.entry) % 64, 0u);
  EXPECT_EQ(ttProbeMove(withKey(0x1234567800000010ull)), NoMove);
}

TEST_F(Table, LargestTableOfTheBuild) {
  ttResize(5000);
  EXPECT_EQ(transpositionTable.bytes, uint64_t(TableCapMb) << 20);
  // All index bits are set, so this key starts at the very last entry and shows that the end of
  // the table is usable.
  const Position pos = withKey(0x7777777700000000ull | transpositionTable.mask);
  ttStore(pos, 0x0555, 1, 0, BoundExact, 3);
  EXPECT_EQ(ttProbeMove(pos), 0x0555);
}

// A mate score is stored as seen from the node: 29990 at ply 4 becomes 29994, and a probe at ply 6
// gives back 29994 - 6 = 29988. Negative scores mirror this. 29744 returns unchanged; had it been
// converted, the probe at ply 9 would give 29739.
TEST_F(Table, MateScoresAreStoredRelativeToTheNode) {
  const Position pos = withKey(0xABCDEF0100000040ull);
  ttStore(pos, 0x0123, 6, 4, BoundExact, 29990);
  EXPECT_EQ(ttFind(pos.key)->score, 29994);
  EXPECT_EQ(ttProbe(pos, 6).score, 29988);
  ttStore(pos, 0x0123, 6, 4, BoundExact, -29990);
  EXPECT_EQ(ttFind(pos.key)->score, -29994);
  EXPECT_EQ(ttProbe(pos, 2).score, -29992);
  ttStore(pos, 0x0123, 6, 4, BoundExact, 29744);  // not a mate score
  EXPECT_EQ(ttProbe(pos, 9).score, 29744);
}

// For the same position the new result wins even when shallower, here depth 2 over 20. Only the
// move survives, because storing NoMove would throw away a useful one.
TEST_F(Table, SamePositionIsOverwrittenAndKeepsItsMove) {
  const Position pos = withKey(0x5555AAAA00000100ull);
  ttStore(pos, 0x0456, 20, 0, BoundExact, 5);
  ttStore(pos, NoMove, 2, 0, BoundUpper, -7);
  const TTEntry* entry = ttFind(pos.key);
  EXPECT_EQ(entry->move, 0x0456);
  EXPECT_EQ(entry->depth, 2);
  EXPECT_EQ(entry->bound, BoundUpper);
  EXPECT_EQ(entry->score, -7);
}

// The slot with the highest value is replaced, and the first one wins a tie. The values fit 256 -
// depth for the current generation, with 256 more for one generation back: 256 - 4 = 252, and 512
// - 20 = 492. So an old entry goes before any current one here, however deep it is.
TEST_F(Table, ReplacesOlderGenerationsFirstThenShallowEntries) {
  const uint64_t key = 0x0000000100000200ull;
  const int depths[4] = {10, 4, 4, 8};
  for (int i = 0; i < 4; ++i) slot(key, i) = TTEntry{uint32_t(100 + i), 1, BoundExact, int16_t(depths[i]), 0x0777, 0, 0};
  ttStore(withKey(key), NoMove, 3, 0, BoundLower, 1);
  EXPECT_EQ(slot(key, 1).lock, 1u) << "the first of the two shallowest slots (value 252)";
  EXPECT_EQ(slot(key, 1).move, NoMove) << "a replaced slot takes NoMove as given";
  EXPECT_EQ(slot(key, 2).lock, 102u);

  slot(key, 3) = TTEntry{103, 0, BoundExact, 20, 0x0777, 0, 0};  // older generation: value 492
  // Adding to the upper 32 bits keeps the same four slots but changes the lock from 1 to 10, so
  // this counts as another position.
  ttStore(withKey(key + (uint64_t(9) << 32)), 0x0888, 1, 0, BoundLower, 1);
  EXPECT_EQ(slot(key, 3).lock, 10u);
}

// A full probe marks the entry as used in the current search, which protects it from replacement;
// ttProbeMove and ttFind leave the generation alone. The last key shares the slots but not the
// lock, so it must miss.
TEST_F(Table, ProbeRefreshesTheGenerationAndMoveProbeDoesNot) {
  const Position pos = withKey(0x0000000200000300ull);
  ttStore(pos, 0x0999, 5, 0, BoundExact, 0);
  searchGeneration = 7;
  EXPECT_EQ(ttProbeMove(pos), 0x0999);
  EXPECT_EQ(ttFind(pos.key)->generation, 1);
  EXPECT_TRUE(ttProbe(pos, 0).found);
  EXPECT_EQ(ttFind(pos.key)->generation, 7);
  EXPECT_FALSE(ttProbe(withKey(0x0000000300000300ull), 0).found);
}

// The entry must be at least as deep as asked, here 8. A score of 50 against beta 40 needs a lower
// or exact bound, and 30 needs an upper or exact one. Bound 0 never cuts, even at depth 100.
TEST(TableCutoff, NeedsDepthAndAFittingBound) {
  struct Case {
    uint8_t bound;
    int depth, score, beta;
    bool cuts;
  };
  const Case cases[] = {
      {BoundLower, 8, 50, 40, true},   {BoundExact, 8, 50, 40, true},  {BoundUpper, 8, 50, 40, false},
      {BoundUpper, 8, 30, 40, true},   {BoundExact, 8, 30, 40, true},  {BoundLower, 8, 30, 40, false},
      {BoundLower, 7, 50, 40, false},  {0, 100, 50, 40, false},        {0, 100, 30, 40, false},
  };
  for (const Case& c : cases) {
    int score = 0;
    const TTHit hit{true, NoMove, c.bound, c.depth, c.score};
    EXPECT_EQ(ttCutoff(hit, 8, c.beta, score), c.cuts) << int(c.bound) << " " << c.depth << " " << c.score;
    if (c.cuts) {
      EXPECT_EQ(score, c.score);
    }
  }
}

TEST_F(Table, PrincipalVariationGoesBackIntoTheTable) {
  Position pos = positionFrom(StartFen);
  PvLine line;
  line.count = 4;
  const Move e2e4 = makeMoveCode(E2, E4, MoveKindDoublePush), e7e5 = makeMoveCode(E7, E5, MoveKindDoublePush);
  const Move g1f3 = makeMoveCode(G1, F3), bogus = makeMoveCode(A3, A4);
  line.moves[0] = e2e4;
  line.moves[1] = e7e5;
  line.moves[2] = g1f3;
  line.moves[3] = bogus;
  // The walk starts at the root and leaves pos there, since the probe below still finds the root's
  // move. Entries get bound 0, so they supply a move for ordering but cannot cause a cutoff.
  reinsertPv(pos, line, 0, e2e4);
  EXPECT_EQ(ttProbeMove(pos), e2e4);
  UndoRecord u1, u2, u3;
  makeMove(pos, u1, e2e4);
  EXPECT_EQ(ttProbeMove(pos), e7e5);
  makeMove(pos, u2, e7e5);
  EXPECT_EQ(ttProbeMove(pos), g1f3);
  EXPECT_EQ(ttFind(pos.key)->bound, 0);
  makeMove(pos, u3, g1f3);
  EXPECT_EQ(ttProbeMove(pos), NoMove) << "a move that is not pseudo-legal ends the walk";
}

}  // namespace

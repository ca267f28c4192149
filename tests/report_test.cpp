// Search output texts, the traffic gate and the option command that sets it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "search/options.h"
#include "search/report.h"
#include "search/timecontrol.h"
#include "search/tt.h"
#include "uci/options.h"

namespace {

std::string scoreText(int score) {
  char text[64];
  formatScore(text, sizeof text, score);
  return text;
}

TEST(Report, ScoreTexts) {
  struct Case {
    int score;
    const char* text;
  };
  const Case cases[] = {
      {29990, "score mate 5 "},    {29991, "score mate 5 "},    {29999, "score mate 1 "},
      {29745, "score mate 128 "},  {29744, "score cp 29744 "},  {-29744, "score cp -29744 "},
      {-29996, "score mate -2 "},  {-29997, "score mate -1 "},  {-29998, "score mate -1 "},
      {-32000, "score mate 1000 "}, {0, "score cp 0 "},         {-35, "score cp -35 "},
  };
  for (const Case& c : cases) EXPECT_EQ(scoreText(c.score), c.text) << c.score;
}

TEST(Report, PvTexts) {
  char text[1024];
  PvLine line{};
  formatPv(text, sizeof text, line);
  EXPECT_STREQ(text, "pv ");
  line.count = 2;
  line.moves[0] = makeMoveCode(E2, E4, MoveKindDoublePush);
  line.moves[1] = makeMoveCode(E7, E8, WhiteQueen);
  formatPv(text, sizeof text, line);
  EXPECT_STREQ(text, "pv e2e4 e7e8q ");
  line.count = MaxPvMoves;
  for (int i = 0; i < MaxPvMoves; ++i) line.moves[i] = makeMoveCode(B7, B8, WhiteKnight);
  formatPv(text, sizeof text, line);
  EXPECT_EQ(std::string(text).size(), 3u + 6u * MaxPvMoves);
}

// The fill counts the sampled slots that this generation wrote, never a slot that
// was only cleared, and reading it changes nothing in the table.
TEST(Report, HashfullCountsTheCurrentGenerationsSlots) {
  const uint8_t savedGeneration = searchGeneration;
  ttResize(1);
  searchGeneration = 0;
  EXPECT_EQ(ttHashfull(), 0) << "an empty table, also in generation 0";
  Position pos{};
  for (uint64_t i = 0; i < 500; ++i) {
    pos.key = (i + 1) << 32 | i;  // slot i of the table
    ttStore(pos, NoMove, 2, 0, BoundUpper, 0);
  }
  const TTEntry* entries = transpositionTable.entry;
  const std::vector<TTEntry> before(entries, entries + transpositionTable.entries);
  EXPECT_EQ(ttHashfull(), 500);
  EXPECT_EQ(std::memcmp(before.data(), entries, transpositionTable.bytes), 0);
  ++searchGeneration;
  EXPECT_EQ(ttHashfull(), 0) << "entries of an earlier search";
  searchGeneration = savedGeneration;
  ttResize(DefaultHashMb);
}

class Options : public testing::Test {
 protected:
  void TearDown() override {
    engineOptions = DefaultEngineOptions;
    ttResize(DefaultHashMb);
    searchLimits = SearchLimits{};
  }
};

TEST_F(Options, TrafficGate) {
  struct Case {
    int32_t limit;
    int depth;
    bool allows[3];  // iteration, new best, current move
  };
  const Case cases[] = {
      {TrafficUltrafast, 40, {false, false, false}}, {TrafficFast, 20, {true, false, false}},
      {TrafficFast, 18, {false, false, false}},      {TrafficNormal, 20, {true, true, false}},
      {TrafficAnalyse, 20, {true, true, true}},      {TrafficAnalyse, 18, {false, false, false}},
      {TrafficIgnore, 2, {true, true, true}},
  };
  searchLimits = SearchLimits{};
  for (const Case& c : cases) {
    engineOptions.trafficLimit = c.limit;
    engineOptions.trafficDepth = 20;
    for (int kind = 0; kind < 3; ++kind)
      EXPECT_EQ(trafficAllows(c.depth, kind), c.allows[kind]) << c.limit << " " << c.depth << " " << kind;
  }
  searchLimits.infinite = 1;
  engineOptions.trafficLimit = TrafficUltrafast;
  for (int kind = 0; kind < 3; ++kind) EXPECT_TRUE(trafficAllows(2, kind));
}

TEST_F(Options, SetOptionTexts) {
  setOptionCommand("setoption name Traffic Limit value Fast");
  EXPECT_EQ(engineOptions.trafficLimit, TrafficFast);
  setOptionCommand("setoption name Traffic Limit value fast");
  EXPECT_EQ(engineOptions.trafficLimit, TrafficFast);
  setOptionCommand("setoption name Traffic Limit value Ultrafast");
  EXPECT_EQ(engineOptions.trafficLimit, TrafficUltrafast);
  setOptionCommand("setoption name Traffic Depth value 300");
  EXPECT_EQ(engineOptions.trafficDepth, 600);
  setOptionCommand("setoption name Traffic Depth value");
  EXPECT_EQ(engineOptions.trafficDepth, 0);
  setOptionCommand("setoption name Traffic Depth value 4 Hash value 8");
  EXPECT_EQ(engineOptions.trafficDepth, 8);
  EXPECT_EQ(transpositionTable.bytes, uint64_t(8) << 20);
  setOptionCommand("setoption name Hash value 100");
  EXPECT_EQ(transpositionTable.bytes, uint64_t(64) << 20);
  setOptionCommand("setoption name Hash value");
  EXPECT_EQ(transpositionTable.bytes, uint64_t(1) << 20);
  setOptionCommand("setoption name Traffic Depth value 99999999999999");
  EXPECT_GT(engineOptions.trafficDepth, 0) << "saturates instead of overflowing";
}

TEST_F(Options, SettingTheHashEmptiesTheTable) {
  setOptionCommand("setoption name Hash value 2");
  Position pos{};
  pos.key = 0x0102030400000500ull;
  ttStore(pos, 0x0321, 4, 0, BoundExact, 1);
  setOptionCommand("setoption name Hash value 2");
  EXPECT_EQ(ttProbeMove(pos), NoMove);
}

}  // namespace

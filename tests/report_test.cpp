// Search output texts, the traffic gate and the option command that sets it.
#include "search/report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "search/options.h"
#include "search/timecontrol.h"
#include "search/tt.h"
#include "uci/options.h"

namespace {

// Returns a std::string so that EXPECT_EQ compares the characters; two const char* arguments would
// be compared as addresses.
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
  // A mate is counted in moves from the distance d between the score's size and 30000. The winning
  // side rounds up: 29990 and 29991 give d = 10 and 9, both mate 5. The losing side rounds down:
  // -29996 and -29997 give d = 4 and 3, so -2 and -1. At 29745, d = 255 is still a mate; at 29744,
  // d = 256 prints centipawns. For -32000, d is -2000 and the sign turns round, giving mate 1000.
  const Case cases[] = {
      {29990, "score mate 5 "},     {29991, "score mate 5 "},   {29999, "score mate 1 "},
      {29745, "score mate 128 "},   {29744, "score cp 29744 "}, {-29744, "score cp -29744 "},
      {-29996, "score mate -2 "},   {-29997, "score mate -1 "}, {-29998, "score mate -1 "},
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
  // The longest line possible: 3 characters for "pv " and 6 for each promotion with its blank. The
  // length check fails if the text is cut short, so the buffer must grow once MaxPvMoves passes
  // 170: 3 + 6 * 170 plus the terminator is exactly 1024.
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
  // A zeroed slot also carries generation 0, so a count that compared generations alone would
  // report an empty table as full.
  searchGeneration = 0;
  EXPECT_EQ(ttHashfull(), 0) << "an empty table, also in generation 0";
  Position pos{};
  for (uint64_t i = 0; i < 500; ++i) {
    // The low half picks the slot and the high half, i + 1, is never 0, so even the key for slot 0
    // differs from an empty one.
    pos.key = (i + 1) << 32 | i;  // slot i of the table
    ttStore(pos, NoMove, 2, 0, BoundUpper, 0);
  }
  const TTEntry* entries = transpositionTable.entry;
  // Copied before the fill is read, so that the memcmp below can show a write. That comparison
  // needs bytes to equal entries times the entry size, or it would run past the copy.
  const std::vector<TTEntry> before(entries, entries + transpositionTable.entries);
  EXPECT_EQ(ttHashfull(), 500);
  EXPECT_EQ(std::memcmp(before.data(), entries, transpositionTable.bytes), 0);
  // Ages all 500 entries at once without touching the table.
  ++searchGeneration;
  EXPECT_EQ(ttHashfull(), 0) << "entries of an earlier search";
  searchGeneration = savedGeneration;
  ttResize(DefaultHashMb);
}

// The options, the table and the search limits are globals shared by all tests in the process.
// Restoring them in TearDown, which runs even after a failed assertion, keeps one test's settings
// out of the next.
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
  // Depth 20 itself passes the gate and 18 does not. Ultrafast refuses even at depth 40, while
  // Ignore skips the depth test and allows everything at depth 2.
  const Case cases[] = {
      {TrafficUltrafast, 40, {false, false, false}}, {TrafficFast, 20, {true, false, false}},
      {TrafficFast, 18, {false, false, false}},      {TrafficNormal, 20, {true, true, false}},
      {TrafficAnalyse, 20, {true, true, true}},      {TrafficAnalyse, 18, {false, false, false}},
      {TrafficIgnore, 2, {true, true, true}},
  };
  // An infinite search overrides the gate, so a leftover flag would make the refusing cases fail.
  searchLimits = SearchLimits{};
  for (const Case& c : cases) {
    engineOptions.trafficLimit = c.limit;
    engineOptions.trafficDepth = 20;
    for (int kind = 0; kind < 3; ++kind)
      EXPECT_EQ(trafficAllows(c.depth, kind), c.allows[kind])
          << c.limit << " " << c.depth << " " << kind;
  }
  // trafficDepth is still 20 from the loop, so depth 2 under Ultrafast would be refused twice over
  // without the infinite flag.
  searchLimits.infinite = 1;
  engineOptions.trafficLimit = TrafficUltrafast;
  for (int kind = 0; kind < 3; ++kind) EXPECT_TRUE(trafficAllows(2, kind));
}

// The commands build on each other: each starts from the state the previous one left.
TEST_F(Options, SetOptionTexts) {
  setOptionCommand("setoption name Traffic Limit value Fast");
  EXPECT_EQ(engineOptions.trafficLimit, TrafficFast);
  // Not a declared word, so the command is ignored and Fast stays.
  setOptionCommand("setoption name Traffic Limit value fast");
  EXPECT_EQ(engineOptions.trafficLimit, TrafficFast);
  setOptionCommand("setoption name Traffic Limit value Ultrafast");
  EXPECT_EQ(engineOptions.trafficLimit, TrafficUltrafast);
  // The option is stored doubled: 300 becomes 600. A missing value counts as 0.
  setOptionCommand("setoption name Traffic Depth value 300");
  EXPECT_EQ(engineOptions.trafficDepth, 600);
  setOptionCommand("setoption name Traffic Depth value");
  EXPECT_EQ(engineOptions.trafficDepth, 0);
  // The size is rounded down to a power of two, 100 to 64 MB, and a missing value ends at the
  // minimum of 1 MB.
  setOptionCommand("setoption name Hash value 100");
  EXPECT_EQ(transpositionTable.bytes, uint64_t(64) << 20);
  setOptionCommand("setoption name Hash value");
  EXPECT_EQ(transpositionTable.bytes, uint64_t(1) << 20);
  // Too large for 32 bits even before the doubling; a wrapped result could come out negative or
  // zero.
  setOptionCommand("setoption name Traffic Depth value 99999999999999");
  EXPECT_GT(engineOptions.trafficDepth, 0) << "saturates instead of overflowing";
}

// Compares field by field, since padding bytes need not match. A field added to EngineOptions must
// be added here too, or stray changes to it go unnoticed.
bool sameOptions(const EngineOptions& a, const EngineOptions& b) {
  return a.hash == b.hash && a.trafficLimit == b.trafficLimit && a.trafficDepth == b.trafficDepth &&
         a.multiPv == b.multiPv && a.ponder == b.ponder && a.moveOverhead == b.moveOverhead &&
         a.chess960 == b.chess960 && a.limitStrength == b.limitStrength &&
         a.eloLevel == b.eloLevel && a.levelSeed == b.levelSeed;
}

// Each line sets exactly the option it names, whatever other names its text
// contains, and a button given a value only presses the button.
TEST_F(Options, ALineSetsOnlyTheOptionItNames) {
  struct Case {
    const char* line;
    void (*expect)(EngineOptions& options);  // the change the line makes to the defaults
    // Checked apart from the hash option, because the option and the real table size could drift
    // apart.
    uint64_t tableMb;
  };
  // In the Traffic Depth line the expected 8 is the 4 doubled, not the 8 that follows Hash.
  // Partial names such as Overhead match nothing, and Hash without the word "value" changes
  // nothing, unlike an empty value, which gives 1 MB.
  const Case cases[] = {
      {"setoption name Clear Hash value true", [](EngineOptions&) {}, 2},
      {"setoption name Clear Hash value 8", [](EngineOptions&) {}, 2},
      {"setoption name Traffic Depth value 4 Hash value 8",
       [](EngineOptions& o) { o.trafficDepth = 8; }, 2},
      {"setoption name Hash value 8 MultiPV value 3", [](EngineOptions& o) { o.hash = 8; }, 8},
      {"setoption name MultiPV value 3 UCI_Elo value 1500", [](EngineOptions& o) { o.multiPv = 3; },
       2},
      {"setoption name UCI_Elo value 1500", [](EngineOptions& o) { o.eloLevel = 1500; }, 2},
      {"setoption name Move Overhead value 9", [](EngineOptions& o) { o.moveOverhead = 9; }, 2},
      {"setoption name Overhead value 9", [](EngineOptions&) {}, 2},
      {"setoption name UCI_LimitStrength value true", [](EngineOptions& o) { o.limitStrength = 1; },
       2},
      {"setoption name LimitStrength value true", [](EngineOptions&) {}, 2},
      {"setoption name Hash", [](EngineOptions&) {}, 2},
      {"setoption name Chess960 value true", [](EngineOptions&) {}, 2},
  };
  for (const Case& c : cases) {
    engineOptions = DefaultEngineOptions;
    engineOptions.hash = 2;
    // Assigning the option does not resize the table, so both are set by hand.
    ttResize(2);
    setOptionCommand(c.line);
    EngineOptions expected = DefaultEngineOptions;
    expected.hash = 2;
    c.expect(expected);
    EXPECT_TRUE(sameOptions(engineOptions, expected)) << c.line;
    EXPECT_EQ(transpositionTable.bytes, c.tableMb << 20) << c.line;
  }
}

// Names in any case and with any blanks between the words, true and false in
// any case; the exact forms as ever. Combo values stay the declared words.
TEST_F(Options, NamesAndCheckValuesIgnoreCaseAndBlanks) {
  struct Case {
    const char* line;
    // A pointer to member lets one loop check a different option in each case.
    int32_t EngineOptions::*field;
    int32_t value;
  };
  // "truer" must give 0, so the whole word is compared and not just its start. Lower-case
  // "analyse" leaves the default, Normal.
  const Case cases[] = {
      {"setoption name MultiPV value 3", &EngineOptions::multiPv, 3},
      {"setoption name multipv value 3", &EngineOptions::multiPv, 3},
      {"setoption name MultiPV  value 3", &EngineOptions::multiPv, 3},
      {"setoption  name   move   OVERHEAD\tvalue  7 ", &EngineOptions::moveOverhead, 7},
      {"setoption name UCI_Chess960 value true", &EngineOptions::chess960, 1},
      {"setoption name uci_chess960 value True", &EngineOptions::chess960, 1},
      {"setoption name UCI_Chess960 value TRUE ", &EngineOptions::chess960, 1},
      {"setoption name UCI_Chess960 value truer", &EngineOptions::chess960, 0},
      {"setoption name Ponder value True", &EngineOptions::ponder, 1},
      {"setoption name traffic limit value Analyse", &EngineOptions::trafficLimit, TrafficAnalyse},
      {"setoption name Traffic Limit value analyse", &EngineOptions::trafficLimit, TrafficNormal},
      {"setoption name Traffic Limit value Fast ", &EngineOptions::trafficLimit, TrafficFast},
  };
  for (const Case& c : cases) {
    engineOptions = DefaultEngineOptions;
    setOptionCommand(c.line);
    EXPECT_EQ(engineOptions.*c.field, c.value) << c.line;
  }
  engineOptions = DefaultEngineOptions;
  // Starts from 1, so that a False that was ignored would show.
  engineOptions.chess960 = 1;
  setOptionCommand("setoption name UCI_Chess960 value False");
  EXPECT_EQ(engineOptions.chess960, 0);
}

TEST_F(Options, SettingTheHashEmptiesTheTable) {
  setOptionCommand("setoption name Hash value 2");
  Position pos{};
  pos.key = 0x0102030400000500ull;
  ttStore(pos, 0x0321, 4, 0, BoundExact, 1);
  // The size is unchanged on purpose: the table must be emptied even when no new size is asked
  // for.
  setOptionCommand("setoption name Hash value 2");
  EXPECT_EQ(ttProbeMove(pos), NoMove);
}

}  // namespace

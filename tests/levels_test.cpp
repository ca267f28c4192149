// Strength levels: the limits by Elo, the choice among the root's lines, and what
// the engine plays at its lowest level.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "processes.h"
#include "search/rootmoves.h"
#include "search/strength.h"

namespace {

constexpr int Patience = 60000;  // ms; generous, the 32-bit builds may run emulated

TEST(Levels, StrongerLevelsSearchMoreAndErrLess) {
  Level previous = levelFor(MinLevelElo);
  EXPECT_EQ(levelFor(MinLevelElo - 500).nodes, previous.nodes);
  for (int elo = MinLevelElo + 50; elo <= MaxLevelElo; elo += 50) {
    const Level level = levelFor(elo);
    EXPECT_GE(level.nodes, previous.nodes) << elo;
    EXPECT_LE(level.temperature, previous.temperature) << elo;
    EXPECT_LE(level.maximumLoss, previous.maximumLoss) << elo;
    EXPECT_GE(level.lines, 2) << elo;
    EXPECT_LE(level.lines, MaxMultiPv) << elo;
    previous = level;
  }
  EXPECT_EQ(levelFor(MaxLevelElo + 500).nodes, previous.nodes);
}

// How often each line is chosen over many seeds at a level; lines are given as
// (move number, score) and the move codes are their numbers.
std::map<int, int> choices(const std::vector<int>& scores, int elo) {
  std::map<int, int> chosen;
  const Level level = levelFor(elo);
  static RootMoves root;
  for (uint64_t seed = 1; seed <= 500; ++seed) {
    seedLevelChoices(seed);
    root.completedLines = int(scores.size());
    for (size_t i = 0; i < scores.size(); ++i)
      root.lines[i] = SearchResult{Move(i + 1), scores[i], 5, 5, {}};
    chooseLevelLine(root, level);
    ++chosen[root.lines[0].bestMove];
  }
  return chosen;
}

TEST(Levels, ChoicesStayAmongSensibleLines) {
  // Lines of nearly equal worth are all played now and then.
  EXPECT_EQ(choices({10, 5, 0}, MinLevelElo).size(), 3u);
  // A found mate is always played.
  EXPECT_EQ(choices({MateScore - 3, 800, 700}, MinLevelElo), (std::map<int, int>{{1, 500}}));
  // A clear win is not given away, and no line far below the best is chosen.
  EXPECT_EQ(choices({600, 450, 250, 200}, MinLevelElo).count(3), 0u);
  EXPECT_EQ(choices({30, 20, -600}, MinLevelElo).count(3), 0u);
  EXPECT_EQ(choices({30, 20, -MateScore + 4}, MinLevelElo).count(3), 0u);
  // The best level rarely strays from the best line.
  EXPECT_GT(choices({40, 0, -20}, MaxLevelElo)[1], 400);
}

class LevelEngine : public testing::TestWithParam<std::string> {};

// The move an engine answers at the lowest level with the seed, after the moves.
std::string levelMove(const std::string& engine, const std::string& position, uint64_t seed) {
  const auto lines = searchSession(
      engine,
      "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value " +
          std::to_string(MinLevelElo) + "\nsetoption name Level Seed value " +
          std::to_string(seed) + "\nucinewgame\n" + position + "\ngo wtime 10000 btime 10000\n",
      Patience);
  if (lines.empty() || !startsWith(lines.back(), "bestmove ")) return "";
  return lines.back().substr(9, lines.back().find(' ', 9) - 9);
}

// The score (cp) of a full-strength 'go depth 6' restricted to the moves.
int scoreOf(const std::string& engine, const std::string& position, const std::string& moves) {
  const auto lines =
      searchSession(engine, position + "\ngo depth 6 searchmoves " + moves + "\n", Patience);
  if (lines.size() < 2) return -100000;
  const std::string& result = lines[lines.size() - 2];
  const size_t at = result.find(" score cp ");
  return at == std::string::npos ? -100000 : std::stoi(result.substr(at + 10));
}

// A fixed seed repeats the move; other seeds vary it among moves that a full
// search finds nearly as good as the best.
TEST_P(LevelEngine, LowestLevelVariesAmongSensibleMoves) {
  const std::string position = "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6";
  const std::string first = levelMove(GetParam(), position, 7);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(levelMove(GetParam(), position, 7), first);
  std::set<std::string> played;
  for (uint64_t seed = 1; seed <= 12; ++seed) played.insert(levelMove(GetParam(), position, seed));
  EXPECT_GE(played.size(), 3u);
  std::string all;
  for (const std::string& move : played) all += move + " ";
  const int best = scoreOf(GetParam(), position, all);
  for (const std::string& move : played) {
    EXPECT_EQ(move.size(), 4u);
    EXPECT_GE(scoreOf(GetParam(), position, move), best - 250) << move;
  }
}

// More lines shown do not widen a level's choice: the line it plays (shown first)
// is always among its own number of best lines.
TEST_P(LevelEngine, MoreLinesShownDoNotWidenTheChoice) {
  const int own = levelFor(MinLevelElo).lines;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    const auto lines = searchSession(
        GetParam(),
        "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value " +
            std::to_string(MinLevelElo) +
            "\nsetoption name MultiPV value 30\nsetoption name Level Seed value " +
            std::to_string(seed) +
            "\nucinewgame\nposition startpos moves e2e4 e7e5 g1f3\ngo wtime 10000 btime 10000\n",
        Patience);
    std::vector<int> scores;  // the final lines, in the order shown
    for (const std::string& line : lines) {
      const size_t at = line.find(" multipv ");
      if (at == std::string::npos) continue;
      if (std::stoi(line.substr(at + 9)) == 1) scores.clear();
      const size_t cp = line.find(" score cp ");
      scores.push_back(cp == std::string::npos ? 0 : std::stoi(line.substr(cp + 10)));
    }
    ASSERT_GE(scores.size(), size_t(own)) << "seed " << seed;
    int better = 0;
    for (size_t i = 1; i < scores.size(); ++i) better += scores[i] > scores[0];
    EXPECT_LT(better, own) << "seed " << seed;
  }
}

// The lowest level still plays a mate in two that it sees, and sees it.
TEST_P(LevelEngine, LowestLevelPlaysTheMate) {
  for (uint64_t seed = 1; seed <= 5; ++seed)
    EXPECT_EQ(levelMove(GetParam(), "position fen r5k1/5ppp/8/8/8/8/4RPPP/4R1K1 w - - 0 1", seed),
              "e2e8");
}

INSTANTIATE_TEST_SUITE_P(Engines, LevelEngine, testing::ValuesIn(enginePaths()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return engineLabel(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelEngine);

}  // namespace

// Strength levels: the limits by Elo, the choice among the root's lines, and what
// the engine plays at its levels: the careful ones from 1350 up and the
// beginners' below, which overlook.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "processes.h"
#include "search/rootmoves.h"
#include "search/strength.h"
#include "search/timecontrol.h"
#include "uci/position_command.h"

namespace {

constexpr int Patience = 60000;  // ms; generous, the 32-bit builds may run emulated
// The lowest level that never overlooks a line.
constexpr int32_t CarefulElo = 1350;

TEST(Levels, StrongerLevelsSearchMoreAndErrLess) {
  Level previous = levelFor(MinLevelElo);
  EXPECT_EQ(levelFor(MinLevelElo - 500).nodes, previous.nodes);
  for (int elo = MinLevelElo + 10; elo <= MaxLevelElo; elo += 10) {
    const Level level = levelFor(elo);
    EXPECT_GE(level.nodes, previous.nodes) << elo;
    EXPECT_LE(level.temperature, previous.temperature) << elo;
    EXPECT_LE(level.maximumLoss, previous.maximumLoss) << elo;
    EXPECT_LE(level.oversight, previous.oversight) << elo;
    EXPECT_GE(level.minimumDepth, previous.minimumDepth) << elo;
    EXPECT_EQ(level.oversight == 0, elo >= CarefulElo) << elo;
    EXPECT_GE(level.lines, 2) << elo;
    EXPECT_LE(level.lines, MaxMultiPv) << elo;
    previous = level;
  }
  EXPECT_EQ(levelFor(MaxLevelElo + 500).nodes, previous.nodes);
}

// How often each line is chosen over 500 seeds at a level; the move codes are the
// lines' numbers. Glances, when given, are what each line looks like before any
// answer, and only a level that overlooks uses them.
std::map<int, int> choices(const std::vector<int>& scores, int elo,
                           const std::vector<int>& glances = {}) {
  std::map<int, int> chosen;
  const Level level = levelFor(elo);
  static RootMoves root;
  for (uint64_t seed = 1; seed <= 500; ++seed) {
    seedLevelChoices(seed);
    root.completedLines = int(scores.size());
    for (size_t i = 0; i < scores.size(); ++i)
      root.lines[i] = SearchResult{Move(i + 1), scores[i], 5, 5, {}};
    chooseLevelLine(root, level, glances.empty() ? nullptr : glances.data());
    ++chosen[root.lines[0].bestMove];
  }
  return chosen;
}

TEST(Levels, ChoicesStayAmongSensibleLines) {
  // Lines of nearly equal worth are all played now and then.
  EXPECT_EQ(choices({10, 5, 0}, CarefulElo).size(), 3u);
  // A found mate is always played.
  EXPECT_EQ(choices({MateScore - 3, 800, 700}, CarefulElo), (std::map<int, int>{{1, 500}}));
  // A clear win is not given away, and no line far below the best is chosen.
  EXPECT_EQ(choices({600, 450, 250, 200}, CarefulElo).count(3), 0u);
  EXPECT_EQ(choices({30, 20, -600}, CarefulElo).count(3), 0u);
  EXPECT_EQ(choices({30, 20, -MateScore + 4}, CarefulElo).count(3), 0u);
  // The best level rarely strays from the best line.
  EXPECT_GT(choices({40, 0, -20}, MaxLevelElo)[1], 400);
}

// How often the beginners' levels and the careful one play line 1 (a mate, a
// free piece) or a line that loses, out of 500 seeds.
TEST(Levels, BeginnersOverlookButNeverAbsurdly) {
  struct Case {
    const char* what;
    std::vector<int> scores, glances;
    int line;                     // the line counted
    int lowest, middle, careful;  // how often at 600, at 1100, at 1350: -1 for "some, not all"
  };
  const int Mate = MateScore - 1;
  const Case cases[] = {
      // Missed now and then at the lowest levels, more often the lower.
      {"mate in one", {Mate, 20, 10, 0}, {15, 20, 10, 0}, 1, -1, -1, 500},
      {"free knight", {280, 20, 10, 0}, {280, 20, 10, 0}, 1, -1, -1, 500},
      // A move that leaves a piece to be taken looks fine at a glance.
      {"piece left hanging", {20, 10, 0, -310}, {20, 10, 0, 25}, 4, -1, -1, 0},
      // Never absurd: a queen is always taken, never left, and a clear win is
      // not given away.
      {"free queen", {900, 20, 10, 0}, {900, 20, 10, 0}, 1, 500, 500, 500},
      {"queen left hanging", {20, 10, 0, -880}, {20, 10, 0, 40}, 4, 0, 0, 0},
      {"clear win", {600, 500, 200, 0}, {600, 500, 650, 700}, 3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const int counts[] = {choices(c.scores, MinLevelElo, c.glances)[c.line],
                          choices(c.scores, 1100, c.glances)[c.line],
                          choices(c.scores, CarefulElo, c.glances)[c.line]};
    const int expected[] = {c.lowest, c.middle, c.careful};
    for (int i = 0; i < 3; ++i) {
      if (expected[i] >= 0) {
        EXPECT_EQ(counts[i], expected[i]) << c.what << " level " << i;
      } else {
        EXPECT_GT(counts[i], 0) << c.what << " level " << i;
        EXPECT_LT(counts[i], 500) << c.what << " level " << i;
      }
    }
    // The lower the level, the more it errs: a good line 1 is taken less often,
    // a losing line 4 played more often.
    if (c.line == 1) {
      EXPECT_LE(counts[0], counts[1]) << c.what;
      EXPECT_LE(counts[1], counts[2]) << c.what;
    } else {
      EXPECT_GE(counts[0], counts[1]) << c.what;
      EXPECT_GE(counts[1], counts[2]) << c.what;
    }
  }
  // A free piece is still taken most of the time at the lowest level.
  EXPECT_GT(choices({280, 20, 10, 0}, MinLevelElo, {280, 20, 10, 0})[1], 250);
}

// What a level's wait lasts: the time rule's share of each limit, in seconds.
TEST(Levels, ThinkingTakesWhatTheTimeRuleGives) {
  struct Case {
    SearchLimits limits;
    double factor;  // as the iterations left it
    double seconds;
  };
  auto limits = [](auto set) {
    SearchLimits l{};
    set(l);
    return l;
  };
  const Case cases[] = {
      // The whole move time less the overhead, whatever the factor.
      {limits([](SearchLimits& l) { l.movetime = 2000; }), 0.125, 1.95},
      // With a clock, the soft limit, scaled: 0.9 * (60000 + 1000) / 35 ms.
      {limits([](SearchLimits& l) { l.wtime = l.btime = 60000, l.winc = l.binc = 1000; }), 1.0,
       1.567},
      {limits([](SearchLimits& l) { l.wtime = l.btime = 60000, l.winc = l.binc = 1000; }), 0.25,
       0.39175},
      // Never more than the clock holds, less the overhead.
      {limits([](SearchLimits& l) { l.wtime = l.btime = 300, l.movestogo = 1; }), 4.0, 0.25},
      {limits([](SearchLimits& l) { l.depth = 5; }), 1.0, 0.0},
      {limits([](SearchLimits& l) { l.nodeLimit = 5000; }), 1.0, 0.0},
      {limits([](SearchLimits& l) { l.infinite = 1; }), 1.0, 0.0},
      {limits([](SearchLimits& l) { l.ponder = 1, l.wtime = l.btime = 60000; }), 1.0, 0.0},
  };
  const EngineOptions saved = engineOptions;
  engineOptions = DefaultEngineOptions;
  for (const Case& c : cases) {
    searchLimits = c.limits;
    chooseSearchMode();
    allocateTime(White);
    timeBudget.timeFactor = c.factor;
    EXPECT_NEAR(timeGiven(), c.seconds, 1e-3) << c.seconds;
  }
  engineOptions = saved;
  searchLimits = SearchLimits{};
}

class LevelEngine : public testing::TestWithParam<std::string> {};

// The options that set a level, which answers as soon as it has chosen.
std::string levelOptions(int32_t elo) {
  return "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value " +
         std::to_string(elo) + "\nsetoption name Level Thinking Time value false\n";
}

// The move an engine answers at the careful level with the seed, after the moves.
std::string levelMove(const std::string& engine, const std::string& position, uint64_t seed) {
  const auto lines = searchSession(engine,
                                   levelOptions(CarefulElo) + "setoption name Level Seed value " +
                                       std::to_string(seed) + "\nucinewgame\n" + position +
                                       "\ngo wtime 10000 btime 10000\n",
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
TEST_P(LevelEngine, CarefulLevelVariesAmongSensibleMoves) {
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
  const int own = levelFor(CarefulElo).lines;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    const auto lines = searchSession(
        GetParam(),
        levelOptions(CarefulElo) +
            "setoption name MultiPV value 30\nsetoption name Level Seed value " +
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

// The careful level still plays a mate in two that it sees, and sees it.
TEST_P(LevelEngine, CarefulLevelPlaysTheMate) {
  for (uint64_t seed = 1; seed <= 5; ++seed)
    EXPECT_EQ(levelMove(GetParam(), "position fen r5k1/5ppp/8/8/8/8/4RPPP/4R1K1 w - - 0 1", seed),
              "e2e8");
}

// The answer of an engine session to one search: the move text of its
// "bestmove" line, or "" when none came.
std::string answer(EngineSession& engine, const std::string& commands) {
  std::vector<std::string> lines;
  engine.send(commands);
  if (!engine.readUntil("bestmove ", lines, Patience)) return "";
  const std::string& last = lines.back();
  return last.substr(9, last.find(' ', 9) - 9);
}

// A level's answer from the position (a FEN) with the seed; "" when none came.
std::string seededAnswer(EngineSession& engine, const std::string& fen, uint64_t seed,
                         const std::string& go) {
  return answer(engine, "setoption name Level Seed value " + std::to_string(seed) +
                            "\nucinewgame\nposition fen " + fen + "\n" + go + "\n");
}

// Positions with a piece to win or a mate in one, and the moves that take it.
struct Chance {
  const char* fen;
  std::set<std::string> taking;
};
const Chance Chances[] = {
    {"r1bqkb1r/pppppppp/5n2/8/3n4/4P3/PPPP1PPP/RNBQKBNR w KQkq - 0 3", {"e3d4"}},
    {"rn1qkbnr/ppp1pppp/3p4/8/6b1/5P2/PPPPP1PP/RNBQKBNR w KQkq - 1 3", {"f3g4"}},
    {"r3k3/pp3ppp/8/1N6/8/8/PP3PPP/4K3 w - - 0 1", {"b5c7"}},  // a fork
    // A knight's check, or an exchange first, wins the bishop: three moves deep.
    {"3r2k1/pp1b1p1p/6p1/8/4N3/8/PP3PPP/3R2K1 w - - 0 1", {"e4f6", "d1d7"}},
    {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", {"h5f7"}},
    {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", {"d8h4"}},
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", {"d1d8"}},
};
constexpr uint64_t ChanceSeeds = 20;

// How many of the chances a level (or full strength, elo 0) takes over the seeds.
int chancesTaken(const std::string& path, int32_t elo) {
  EngineSession engine(path);
  const std::string strength = elo ? levelOptions(elo) : "";
  if (!engine.sendAndSync(strength, Patience)) return -1;
  const std::string go = elo ? "go wtime 10000 btime 10000" : "go depth 9";
  int taken = 0;
  for (const Chance& chance : Chances)
    for (uint64_t seed = 1; seed <= ChanceSeeds; ++seed)
      taken += chance.taking.count(seededAnswer(engine, chance.fen, seed, go)) > 0;
  return taken;
}

// The lowest level takes a piece or a mate less often than the careful level,
// and both less often than full strength, which takes every one.
TEST_P(LevelEngine, LowerLevelsTakeFewerChances) {
  const int lowest = chancesTaken(GetParam(), MinLevelElo);
  const int careful = chancesTaken(GetParam(), CarefulElo);
  const int full = chancesTaken(GetParam(), 0);
  EXPECT_EQ(full, int(sizeof Chances / sizeof Chances[0] * ChanceSeeds));
  EXPECT_LT(lowest, careful);
  EXPECT_LT(careful, full);
  // Still, the lowest level takes most of them.
  EXPECT_GT(2 * lowest, full);
}

// Every level answers with a legal move, from the opening, with one legal move,
// with a mate in one, and where a natural queen move would stalemate a lone king
// (which no level plays while it is clearly winning).
TEST_P(LevelEngine, EveryLevelAnswersLegally) {
  struct Case {
    const char* fen;
    const char* never;  // a move no level may play, or ""
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""},
      {"4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", ""},  // one legal move
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", ""},
      {"k7/8/2K5/8/8/8/8/1Q6 w - - 0 1", "b1b6"},  // stalemate trap
  };
  EngineSession engine(GetParam());
  for (int32_t elo = MinLevelElo; elo <= MaxLevelElo; elo += 250) {
    ASSERT_TRUE(engine.sendAndSync(levelOptions(elo), Patience));
    for (const Case& c : cases) {
      for (uint64_t seed = 1; seed <= 3; ++seed) {
        const std::string move =
            seededAnswer(engine, c.fen, seed, "go wtime 2000 btime 2000 winc 20 binc 20");
        positionCommand((std::string("fen ") + c.fen).c_str());
        EXPECT_NE(textToMove(move.c_str()), NoMove) << elo << " " << c.fen << " " << move;
        EXPECT_NE(move, c.never) << elo << " " << c.fen;
      }
    }
  }
}

// The nodes a level searches for its answer from the position (a FEN), in an
// engine of its own, so that every level starts alike.
long long levelNodes(const std::string& path, int32_t elo, const std::string& fen) {
  const auto lines = searchSession(
      path, levelOptions(elo) + "position fen " + fen + "\ngo wtime 10000 btime 10000\n", Patience);
  return lines.size() < 2 ? -1 : field(lines[lines.size() - 2], "nodes");
}

// No level below the careful one searches more than a level above it, so none
// takes longer: they weigh as many lines, to no more depth and nodes.
TEST_P(LevelEngine, NoBeginnersLevelSearchesMoreThanOneAbove) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
  };
  for (const char* fen : fens) {
    long long previous = 0;
    for (int32_t elo = MinLevelElo; elo <= CarefulElo; elo += 50) {
      const long long nodes = levelNodes(GetParam(), elo, fen);
      EXPECT_GE(nodes, previous) << elo << " " << fen;
      previous = nodes;
    }
  }
}

// A level that takes its time does not answer when its search is done (with the
// traffic at Ultrafast its one line says so), but at once to "stop", "ponderhit"
// and "quit": each search below is given far more time than the test waits for
// an answer. The wait polls the input, so "isready" is answered meanwhile.
// Searches given no time, and every search with the waiting off, answer as soon
// as they are done.
TEST_P(LevelEngine, LevelTakesItsTimeUntilTold) {
  struct Case {
    const char* options;  // after the level's own
    const char* go;
    const char* release;  // sent once "isready" is answered, or "" to answer unasked
  };
  const std::string thinking =
      "setoption name Level Thinking Time value true\nsetoption name Traffic Limit value "
      "Ultrafast\n";
  const Case cases[] = {
      {"", "go movetime 600000", "stop"},
      {"", "go wtime 36000000 btime 36000000", "stop"},
      {"", "go wtime 36000000 btime 36000000 winc 1000 binc 1000 movestogo 2", "quit"},
      // A ponder search waits for "ponderhit" and then answers at once.
      {"setoption name Ponder value true\n", "go ponder wtime 36000000 btime 36000000",
       "ponderhit"},
      {"", "go depth 3", ""},
      {"", "go nodes 5000", ""},
      {"setoption name Level Thinking Time value false\n", "go movetime 600000", ""},
  };
  for (const Case& c : cases) {
    EngineSession engine(GetParam());
    ASSERT_TRUE(engine.sendAndSync(levelOptions(850) + thinking + c.options, Patience));
    engine.send("position startpos moves e2e4\n" + std::string(c.go) + "\n");
    std::vector<std::string> lines;
    if (*c.release) {
      if (std::string(c.go).find("ponder") == std::string::npos) {
        ASSERT_TRUE(engine.readUntil("info ", lines, Patience)) << c.go;
      }
      engine.send("isready\n");
      ASSERT_TRUE(engine.readUntil("readyok", lines, Patience)) << c.go;
      EXPECT_EQ(countPrefix(lines, "bestmove"), 0) << c.go;
      engine.send(std::string(c.release) + "\n");
    }
    if (std::string(c.release) == "quit") {
      EXPECT_EQ(engine.waitForExit(Patience), 0) << c.go;
      continue;
    }
    EXPECT_TRUE(engine.readUntil("bestmove ", lines, Patience)) << c.go << engine.transcript();
  }
}

// A match plays levels at their own pace: the tool turns the waiting off for
// every engine that declares it, before the options of its command line, which
// may turn it on again.
TEST(LevelMatchTool, TurnsTheWaitingOff) {
  // Named by the process, so that suites running at once do not share it.
  const std::string log = testing::TempDir() + "levels-match-" + std::to_string(getpid()) + ".log";
  const std::string engine = enginePaths().front();
  const std::string level = " option.UCI_LimitStrength=true option.UCI_Elo=600";
  const ToolRun run =
      runTool("match --engine cmd=" + engine + " name=Quick" + level + " --engine cmd=" + engine +
              " name=Thinking" + level +
              " 'option.Level Thinking Time=true' --games 2 --depth 1 --log " + log);
  EXPECT_EQ(run.exitCode, 0);
  std::ifstream file(log);
  std::map<std::string, std::vector<std::string>> settings;  // by engine, in the order sent
  for (std::string line; std::getline(file, line);) {
    const size_t at = line.find("setoption name Level Thinking Time value ");
    if (at == std::string::npos) continue;
    const std::string name = line.find(" Quick ") != std::string::npos ? "Quick" : "Thinking";
    settings[name].push_back(line.substr(line.rfind(' ') + 1));
  }
  ASSERT_FALSE(settings["Quick"].empty());
  for (const std::string& value : settings["Quick"]) EXPECT_EQ(value, "false");
  ASSERT_EQ(settings["Thinking"].size() % 2, 0u);
  for (size_t i = 0; i < settings["Thinking"].size(); i += 2)
    EXPECT_EQ(settings["Thinking"][i] + " " + settings["Thinking"][i + 1], "false true");
}

INSTANTIATE_TEST_SUITE_P(Engines, LevelEngine, testing::ValuesIn(enginePaths()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return engineLabel(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelEngine);

}  // namespace

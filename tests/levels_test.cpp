// Strength levels: the limits by Elo, the choice among the root's lines, and what
// the engine plays at its levels: the careful ones from 1350 up and the
// beginners' below, which overlook.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/queries.h"
#include "movegen/perft.h"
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
    EXPECT_LE(level.threatBlindness, previous.threatBlindness) << elo;
    EXPECT_EQ(level.threatBlindness == 0, elo >= CarefulElo) << elo;
    EXPECT_GE(level.minimumDepth, previous.minimumDepth) << elo;
    EXPECT_EQ(level.oversight == 0, elo >= CarefulElo) << elo;
    EXPECT_GE(level.lines, 2) << elo;
    EXPECT_LE(level.lines, MaxMultiPv) << elo;
    previous = level;
  }
  EXPECT_EQ(levelFor(MaxLevelElo + 500).nodes, previous.nodes);
}

// How visible a move is, and the mate in one a move allows.
TEST(Levels, SightOfAMove) {
  struct Case {
    const char* fen;
    const char* move;
    Visibility visibility;
    const char* mate;  // the answer that mates, or ""
  };
  const char* scholar = "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3";
  const char* recapture = "r1bqk2r/ppp2ppp/2B1p3/3pP1b1/3P4/2N5/PPP2PPP/R2QK1NR b KQkq - 0 8";
  const char* open = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
  const Case cases[] = {
      {scholar, "g8f6", Visibility::Ordinary, "h5f7"},
      {scholar, "g7g6", Visibility::Ordinary, ""},
      {scholar, "d8e7", Visibility::Ordinary, ""},
      {recapture, "b7c6", Visibility::Recapture, ""},
      // Something to take, and a quiet move instead.
      {recapture, "a7a6", Visibility::Hidden, ""},
      {open, "g1f3", Visibility::Ordinary, ""},
      {open, "f1a6", Visibility::Hidden, ""},  // a long diagonal
      {open, "d1h5", Visibility::Ordinary, ""},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", Visibility::Obvious, ""},  // a check
      {"4k3/8/8/8/3N4/8/8/4K3 w - - 0 1", "d4b3", Visibility::Hidden, ""},  // backward
      {"4k3/8/8/8/3N4/8/8/4K3 w - - 0 1", "d4b5", Visibility::Ordinary, ""},
      {"r3r1k1/8/8/1N6/8/8/8/6K1 w - - 0 1", "b5c7", Visibility::Hidden, ""},    // a fork
      {"4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", Visibility::Ordinary, ""},  // loses the queen
      {"8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8q", Visibility::Obvious, ""},
      {"4r1k1/p4ppp/8/2b5/3Q4/8/5PPP/6K1 w - - 0 1", "d4c5", Visibility::Obvious, "e8e1"},
  };
  for (const Case& c : cases) {
    positionCommand((std::string("fen ") + c.fen).c_str());
    const Move move = textToMove(c.move);
    ASSERT_NE(move, NoMove) << c.move;
    EXPECT_EQ(visibilityOf(currentPosition, move), c.visibility) << c.fen << " " << c.move;
    const Move mate = mateInOneAfter(currentPosition, move);
    EXPECT_EQ(mate == NoMove ? std::string() : moveToText(mate), c.mate) << c.fen << " " << c.move;
  }
}

// What a level sees: each candidate's glance and visibility (ordinary where none
// is given). Glances beyond the lines' scores belong to moves that a missed
// threat adds, each answered by a mate.
struct Sight {
  std::vector<int> glances;
  std::vector<Visibility> visibility = {};
  bool threatMissed = false;
};

// The move code of candidate i: the line's number, or 100 and up for added moves.
Move candidateMove(size_t i, size_t lines) { return Move(i < lines ? i + 1 : 100 + i - lines); }

LevelSight levelSight(const Sight& given, size_t lines) {
  LevelSight sight{};
  sight.count = int(given.glances.size());
  sight.ownLines = int(lines);
  sight.threatMissed = given.threatMissed;
  for (size_t i = 0; i < given.glances.size(); ++i) {
    sight.glances[i] = given.glances[i];
    sight.visibility[i] = i < given.visibility.size() ? given.visibility[i] : Visibility::Ordinary;
    sight.moves[i] = candidateMove(i, lines);
  }
  return sight;
}

// Fills the root with lines of the scores, best first, numbered from 1.
void setLines(RootMoves& root, const std::vector<int>& scores) {
  root.completedLines = int(scores.size());
  for (size_t i = 0; i < scores.size(); ++i)
    root.lines[i] = SearchResult{candidateMove(i, scores.size()), scores[i], 5, 5, {}};
}

// How often each candidate is chosen over 500 seeds at a level, by its move code.
// Only a level that overlooks uses a sight, when given one.
std::map<int, int> choices(const std::vector<int>& scores, int elo, const Sight& given = {}) {
  std::map<int, int> chosen;
  const Level level = levelFor(elo);
  const LevelSight sight = levelSight(given, scores.size());
  static RootMoves root;
  for (uint64_t seed = 1; seed <= 500; ++seed) {
    seedLevelChoices(seed);
    setLines(root, scores);
    chooseLevelLine(root, level, given.glances.empty() ? nullptr : &sight);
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
    const int counts[] = {choices(c.scores, MinLevelElo, {c.glances})[c.line],
                          choices(c.scores, 1100, {c.glances})[c.line],
                          choices(c.scores, CarefulElo, {c.glances})[c.line]};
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
  EXPECT_GT(choices({280, 20, 10, 0}, MinLevelElo, {{280, 20, 10, 0}})[1], 250);
}

// A level sees an obvious move (a check, a capture that loses nothing) far more
// often than an ordinary one, and a hidden one (a quiet backward move, a long
// diagonal, a knight fork) less often; of the mates it sees it plays the
// shortest. Out of 500 seeds at 600, line 1 against three ordinary lines.
// Levels up to 1350 prefer a recapture, as people do.
TEST(Levels, ObviousMovesAndShortMatesAreSeen) {
  const int free = 280, mateInOne = MateScore - 1;
  auto line1 = [&](int score, Visibility visibility) {
    Sight sight{{score, 20, 10, 0}, {visibility}};
    return choices({score, 20, 10, 0}, MinLevelElo, sight)[1];
  };
  // A piece taken back, without which the level stays a piece down: at least 90%.
  EXPECT_GE(line1(300, Visibility::Recapture), 450);
  EXPECT_GT(line1(free, Visibility::Obvious), line1(free, Visibility::Ordinary) + 100);
  EXPECT_GT(line1(free, Visibility::Ordinary), line1(free, Visibility::Hidden) + 50);
  EXPECT_GE(line1(mateInOne, Visibility::Obvious), 450);
  // A recapture is preferred to a quiet move a little better, by habit, up to 1350.
  const std::vector<int> takeBack = {10, -20, -30};
  const Sight habit{takeBack, {Visibility::Ordinary, Visibility::Recapture}};
  EXPECT_GE(choices(takeBack, CarefulElo, habit)[2], 350);
  EXPECT_LT(choices(takeBack, MaxLevelElo, habit)[2], 100);
  // Mates in one, three and five: the shortest seen is played, a mate always
  // when any is seen.
  const auto mates = choices({mateInOne, MateScore - 5, MateScore - 9, 20}, MinLevelElo,
                             {{0, 0, 0, 20}, {Visibility::Obvious, Visibility::Obvious}});
  EXPECT_GE(mates.at(1), 450);
  EXPECT_GT(mates.at(2), 0);
  EXPECT_LT(mates.count(4) ? mates.at(4) : 0, 5);
}

// Once a level has played into a mate it plays the mate its next search finds,
// whatever it would overlook; a new game forgets it.
TEST(Levels, AMateOnceSeenIsFollowedThrough) {
  const Level level = levelFor(MinLevelElo);
  const std::vector<int> scores = {MateScore - 3, 40, 30, 20};
  const LevelSight sight =
      levelSight({{0, 40, 30, 20}, {Visibility::Hidden, Visibility::Ordinary}}, scores.size());
  static RootMoves root;
  int followed = 0, missedAfterNewGame = 0;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    seedLevelChoices(seed);
    setLines(root, scores);
    // Until the level first sees the mate.
    while (chooseLevelLine(root, level, &sight) != 0) setLines(root, scores);
    for (int move = 0; move < 3; ++move) {
      setLines(root, scores);
      followed += chooseLevelLine(root, level, &sight) == 0;
    }
    seedLevelChoices(seed + 1000);
    setLines(root, scores);
    missedAfterNewGame += chooseLevelLine(root, level, &sight) != 0;
  }
  EXPECT_EQ(followed, 600);
  EXPECT_GT(missedAfterNewGame, 0);
}

// A level that misses the opponent's threat judges a move that lets the opponent
// mate at once by its glance, and may play it; one that sees the threat never
// does.
TEST(Levels, AMissedThreatLetsAMoveIntoMateLookFine) {
  const int intoMate = -(MateScore - 2);
  // Three lines the search found, and two moves into a mate that look good.
  const std::vector<int> scores = {10, 0, -10};
  const std::vector<int> glances = {10, 0, -10, 40, 30};
  const Sight missed{glances, {}, true}, seen{glances, {}, false};
  auto intoMateChosen = [&](const std::vector<int>& lines, const Sight& sight, int elo) {
    const auto chosen = choices(lines, elo, sight);
    return (chosen.count(100) ? chosen.at(100) : 0) + (chosen.count(101) ? chosen.at(101) : 0);
  };
  EXPECT_GT(intoMateChosen(scores, missed, MinLevelElo), 150);
  EXPECT_EQ(intoMateChosen(scores, seen, MinLevelElo), 0);
  // A line of the level's own that allows the mate is judged the same way.
  const auto ownLine = choices({10, 0, intoMate}, MinLevelElo, {{10, 0, 60}, {}, true});
  EXPECT_GT(ownLine.count(3) ? ownLine.at(3) : 0, 100);
  EXPECT_EQ(choices({10, 0, intoMate}, MinLevelElo, {{10, 0, 60}, {}, false}).count(3), 0u);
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

// Set positions for the levels for people, each counted for one habit: a mate
// in one played, a recapture played, a hidden winning move found, or a move
// that lets the opponent mate at once.
enum class Habit { Mates, Recaptures, FindsHidden, FallsIntoMate };
struct SetPosition {
  const char* fen;
  Habit habit;
  std::set<std::string> moves;  // the recaptures, or the hidden move
};
const SetPosition SetPositions[] = {
    {"r1b5/pp5k/3NpQ2/4B1p1/P6P/7P/1PP2K2/R3R3 w - - 0 29", Habit::Mates, {}},
    {"5Q2/2k5/P2R4/8/3B4/4K3/8/8 w - - 1 87", Habit::Mates, {}},
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", Habit::Mates, {}},
    {"6rk/6pp/7N/8/8/8/8/6K1 w - - 0 1", Habit::Mates, {}},
    {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", Habit::Mates, {}},
    {"r1bqk2r/ppp2ppp/2B1p3/3pP1b1/3P4/2N5/PPP2PPP/R2QK1NR b KQkq - 0 8",
     Habit::Recaptures,
     {"b7c6"}},
    {"rnbqkb1r/ppp2ppp/4pn2/3P4/3P4/2N5/PP2PPPP/R1BQKBNR b KQkq - 0 4",
     Habit::Recaptures,
     {"e6d5", "f6d5"}},
    {"r1bqkbnr/pppp1ppp/8/8/3nP3/8/PPP2PPP/RNBQKB1R w KQkq - 0 5", Habit::Recaptures, {"d1d4"}},
    {"rn1qkbnr/ppp2ppp/3p4/4p3/2B1P3/2N2b2/PPPP1PPP/R1BQK2R w KQkq - 0 5",
     Habit::Recaptures,
     {"d1f3", "g2f3"}},
    // A quiet knight fork: hidden, found more often the higher the level.
    {"r5k1/5ppp/4q3/1N6/8/7P/5PP1/3Q2K1 w - - 0 1", Habit::FindsHidden, {"b5c7"}},
    // Scholar's mate threatened, and a back-rank mate behind a free bishop.
    {"r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3", Habit::FallsIntoMate, {}},
    {"4r1k1/p4ppp/8/2b5/3Q4/8/5PPP/6K1 w - - 0 1", Habit::FallsIntoMate, {}},
};
constexpr int SetSeeds = 100;
constexpr int32_t PeopleLevels[] = {MinLevelElo, 850, 1100, CarefulElo};

// Whether the answer move shows the habit in the position.
bool showsHabit(const SetPosition& p, const std::string& move) {
  positionCommand((std::string("fen ") + p.fen).c_str());
  const Move m = textToMove(move.c_str());
  if (m == NoMove) return false;
  if (p.habit == Habit::Recaptures || p.habit == Habit::FindsHidden) return p.moves.count(move) > 0;
  if (p.habit == Habit::FallsIntoMate) return mateInOneAfter(currentPosition, m) != NoMove;
  positionCommand((std::string("fen ") + p.fen + " moves " + move).c_str());
  MoveList replies;
  generateLegalMoves(currentPosition, replies);
  const Colour mated = Colour(currentPosition.sideToMove);
  return replies.count == 0 &&
         isSquareAttacked(currentPosition, currentPosition.kingSquare[mated], opposite(mated));
}

// How often, out of SetSeeds, each level's answer shows the habit, by set position.
std::vector<std::vector<int>> habitRates(const std::string& path) {
  std::vector<std::vector<int>> rates;
  for (const SetPosition& p : SetPositions) {
    rates.emplace_back();
    for (int32_t elo : PeopleLevels) {
      EngineSession engine(path);
      if (!engine.sendAndSync(levelOptions(elo), Patience)) return {};
      int shown = 0;
      for (uint64_t seed = 1; seed <= SetSeeds; ++seed)
        shown += showsHabit(p, seededAnswer(engine, p.fen, seed, "go wtime 10000 btime 10000"));
      rates.back().push_back(shown);
    }
  }
  return rates;
}

// The levels play as people do, over fixed seeds: a mate in one is played far
// more often than missed, the more often the higher the level (at least 70% at
// 600, 90% at 1100, always at 1350); a recapture at least nine times in ten at
// every level; a hidden fork found more often the higher the level; and a threat
// of mate in one missed in 20% to 40% of the games at 600, less often above,
// never at 1350.
TEST_P(LevelEngine, SetPositionsShowPeoplesHabits) {
  const auto rates = habitRates(GetParam());
  ASSERT_EQ(rates.size(), sizeof SetPositions / sizeof SetPositions[0]);
  for (size_t i = 0; i < rates.size(); ++i) {
    const std::vector<int>& r = rates[i];
    const SetPosition& p = SetPositions[i];
    const std::string row = std::string(p.fen) + ": " + std::to_string(r[0]) + " " +
                            std::to_string(r[1]) + " " + std::to_string(r[2]) + " " +
                            std::to_string(r[3]);
    if (p.habit == Habit::Mates) {
      EXPECT_GE(r[0], 70) << row;
      EXPECT_GE(r[2], 90) << row;
      EXPECT_EQ(r[3], SetSeeds) << row;
      EXPECT_TRUE(std::is_sorted(r.begin(), r.end())) << row;
    } else if (p.habit == Habit::FallsIntoMate) {
      EXPECT_GE(r[0], 20) << row;
      EXPECT_LE(r[0], 40) << row;
      EXPECT_TRUE(std::is_sorted(r.rbegin(), r.rend())) << row;
      EXPECT_EQ(r[3], 0) << row;
    } else if (p.habit == Habit::FindsHidden) {
      EXPECT_TRUE(std::is_sorted(r.begin(), r.end())) << row;
      EXPECT_LT(r[0], r[3]) << row;
    } else {
      for (int rate : r) EXPECT_GE(rate, 90) << row;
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

// Levels: their limits by Elo, the random sequence of their choices, and the
// choice itself.
#include "search/strength.h"

#include <cmath>

#include "board/makemove.h"
#include "board/types.h"
#include "platform/clock.h"

namespace {

// Calibrated points; a level between two of them takes the nodes on a
// logarithmic scale and everything else on a linear one. Below 1350 the levels
// search fewer plies, one at 600, and overlook more the lower they go; they
// weigh as many lines as 1350, so that none searches more than a level above it.
struct LevelPoint {
  int32_t elo;
  Level level;
};
constexpr LevelPoint LevelPoints[] = {
    {MinLevelElo, {6, 300, 1, 60, 450, 340}},
    {850, {6, 1200, 2, 55, 400, 280}},
    {1100, {6, 2500, 3, 50, 350, 200}},
    {1350, {6, 2500, 3, 48, 250, 0}},
    {1600, {5, 8000, 3, 24, 180, 0}},
    {1850, {3, 25000, 4, 10, 100, 0}},
    {MaxLevelElo, {2, 100000, 5, 2, 30, 0}},
};

// A lead from which the game counts as won: no choice may fall below it.
constexpr int ClearWin = 300;

uint64_t randomState = 0;

// xorshift64*: small, fast and good enough to vary a choice.
uint64_t nextRandom() {
  if (randomState == 0) seedLevelChoices(0);
  randomState ^= randomState >> 12;
  randomState ^= randomState << 25;
  randomState ^= randomState >> 27;
  return randomState * 0x2545F4914F6CDD1Dull;
}

// A number in [0, 1).
double randomUnit() { return double(nextRandom() >> 11) / double(uint64_t(1) << 53); }

int between(int low, int high, double share) {
  return low + int(std::lround((high - low) * share));
}

// Whether a line may be chosen when best is the best line's score.
bool choosable(int score, int best, const Level& level) {
  if (score < best - level.maximumLoss) return false;
  if (best >= ClearWin && score < ClearWin) return false;
  return score >= -MateThreshold;
}

// Marks a line the level did not see at all.
constexpr int Overlooked = -2 * MateScore;

// How the level judges a line this time: overlooked, at a glance, or as searched.
int judgement(int score, int glance, const Level& level) {
  const double roll = randomUnit() * 1000.0;
  if (roll < level.oversight) return Overlooked;
  // A mate, once noticed, is noticed as a mate.
  if (roll < 2.0 * level.oversight && score <= MateThreshold) return glance;
  return score;
}

// The best score among the lines that is not a mate, or the best when all mate.
int bestWithoutMate(const RootMoves& root, int count) {
  for (int i = 0; i < count; ++i)
    if (root.lines[i].score <= MateThreshold) return root.lines[i].score;
  return root.lines[0].score;
}

// Judges the lines as the level sees them this time, into judged: as searched,
// or, given glances, some overlooked and some at a glance. Returns the best
// judgement among the lines the level may choose (best is the best line's score),
// or Overlooked when it saw none of them.
int judgeLines(const RootMoves& root, int count, int best, const Level& level,
               const int* glances, int* judged) {
  if (glances == nullptr) {
    for (int i = 0; i < count; ++i) judged[i] = root.lines[i].score;
    return best;
  }
  int judgedBest = Overlooked;
  for (int i = 0; i < count; ++i) {
    judged[i] = judgement(root.lines[i].score, glances[i], level);
    if (judged[i] > judgedBest && choosable(root.lines[i].score, best, level))
      judgedBest = judged[i];
  }
  return judgedBest;
}

int linesToChooseFrom(const RootMoves& root, const Level& level) {
  return root.completedLines < level.lines ? root.completedLines : level.lines;
}

}  // namespace

Level levelFor(int32_t elo) {
  constexpr int last = int(sizeof LevelPoints / sizeof LevelPoints[0]) - 1;
  if (elo <= LevelPoints[0].elo) return LevelPoints[0].level;
  if (elo >= LevelPoints[last].elo) return LevelPoints[last].level;
  int i = 0;
  while (LevelPoints[i + 1].elo < elo) ++i;
  const Level& a = LevelPoints[i].level;
  const Level& b = LevelPoints[i + 1].level;
  const double share =
      double(elo - LevelPoints[i].elo) / double(LevelPoints[i + 1].elo - LevelPoints[i].elo);
  Level level;
  level.lines = between(a.lines, b.lines, share);
  level.nodes = uint64_t(std::llround(
      std::exp(std::log(double(a.nodes)) * (1 - share) + std::log(double(b.nodes)) * share)));
  level.minimumDepth = between(a.minimumDepth, b.minimumDepth, share);
  level.temperature = between(a.temperature, b.temperature, share);
  level.maximumLoss = between(a.maximumLoss, b.maximumLoss, share);
  level.oversight = between(a.oversight, b.oversight, share);
  return level;
}

void seedLevelChoices(uint64_t seed) {
  if (seed == 0) seed = uint64_t(monotonicMillis()) * 0x9E3779B97F4A7C15ull;
  // Mixed so that nearby seeds start far apart; never left at 0.
  seed ^= seed >> 33;
  seed *= 0xFF51AFD7ED558CCDull;
  seed ^= seed >> 33;
  randomState = seed ? seed : 1;
}

bool levelSearchDone(const Level& level, int iterationDepth, uint64_t nodes) {
  return iterationDepth >= 2 * level.minimumDepth && nodes >= level.nodes;
}

void glanceAtLines(const Position& pos, EvalCaches& caches, const RootMoves& root,
                   const Level& level, int* glances) {
  Position board = pos;
  const int count = linesToChooseFrom(root, level);
  for (int i = 0; i < count; ++i) {
    const Move move = root.lines[i].bestMove;
    UndoRecord undo;
    makeMove(board, undo, move);
    glances[i] = -evaluate(board, caches);
    unmakeMove(board, undo, move);
  }
}

int chooseLevelLine(RootMoves& root, const Level& level, const int* glances) {
  const int count = linesToChooseFrom(root, level);
  if (count < 2 || level.temperature <= 0) return 0;
  const bool overlooks = level.oversight > 0 && glances != nullptr;
  int best = root.lines[0].score;
  if (best > MateThreshold) {
    if (!overlooks) return 0;
    best = bestWithoutMate(root, count);
  }
  int judged[MaxMultiPv];
  const int judgedBest = judgeLines(root, count, best, level, overlooks ? glances : nullptr, judged);
  if (judgedBest == Overlooked) return 0;
  double weights[MaxMultiPv];
  double total = 0.0;
  for (int i = 0; i < count; ++i) {
    weights[i] = judged[i] != Overlooked && choosable(root.lines[i].score, best, level)
                     ? std::exp(double(judged[i] - judgedBest) / level.temperature)
                     : 0.0;
    total += weights[i];
  }
  double draw = randomUnit() * total;
  int chosen = 0;
  while (chosen < count - 1 && draw >= weights[chosen]) draw -= weights[chosen++];
  if (weights[chosen] == 0.0) chosen = 0;
  const SearchResult line = root.lines[chosen];
  for (int i = chosen; i > 0; --i) root.lines[i] = root.lines[i - 1];
  root.lines[0] = line;
  return chosen;
}

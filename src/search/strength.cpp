// Levels: their limits by Elo, the random sequence of their choices, what a
// level sees of its lines, and the choice itself.
#include "search/strength.h"

#include <cmath>

#include "board/makemove.h"
#include "board/types.h"
#include "movegen/perft.h"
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
    {MinLevelElo, {6, 120, 1, 100, 550, 450, 330, 130}},
    {850, {6, 700, 2, 58, 420, 330, 200, 130}},
    {1100, {6, 2500, 3, 50, 350, 260, 60, 130}},
    {1350, {6, 2500, 3, 48, 250, 0, 0, 130}},
    {1600, {5, 8000, 3, 24, 180, 0, 0, 0}},
    {1850, {3, 25000, 4, 10, 100, 0, 0, 0}},
    {MaxLevelElo, {2, 100000, 5, 2, 30, 0, 0, 0}},
};

// A lead from which the game counts as won: no choice may fall below it.
constexpr int ClearWin = 300;

// The score of a move that lets the opponent mate with its answer.
constexpr int MatedInOne = -(MateScore - 2);

// How much more often than an ordinary move a move of each visibility is
// overlooked, by Visibility.
constexpr double OversightShare[] = {0.1, 0.2, 1.0, 1.5};

uint64_t randomState = 0;

// Whether the level played into a mate with its last choice.
bool mateInView = false;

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

// The searched score of candidate i: its line's, or the mate an added one allows.
int candidateScore(const RootMoves& root, const LevelSight* sight, int i) {
  return sight && i >= sight->ownLines ? MatedInOne : root.lines[i].score;
}

// Whether candidate i looks to the level as it does at a glance, its loss to a
// mate in one unseen.
bool hidesMate(const RootMoves& root, const LevelSight* sight, int i) {
  return sight && sight->threatMissed && candidateScore(root, sight, i) == MatedInOne;
}

// What the level's choice of candidate i is measured by: its score, or its
// glance where a missed threat hides the mate.
int apparentScore(const RootMoves& root, const LevelSight* sight, int i) {
  return hidesMate(root, sight, i) ? sight->glances[i] : candidateScore(root, sight, i);
}

// How the level judges candidate i this time: overlooked (the less visible the
// move, the more readily), at a glance, or as searched.
int judgement(const RootMoves& root, const LevelSight& sight, int i, const Level& level) {
  const double overlook = level.oversight * OversightShare[static_cast<int>(sight.visibility[i])];
  const double roll = randomUnit() * 1000.0;
  if (roll < overlook) return Overlooked;
  const int score = candidateScore(root, &sight, i);
  if (hidesMate(root, &sight, i)) return sight.glances[i];
  // A mate, once noticed, is noticed as a mate.
  if (roll < overlook + level.oversight && score <= MateThreshold) return sight.glances[i];
  return score;
}

// The best score among the lines that is not a mate, or the best when all mate.
int bestWithoutMate(const RootMoves& root, int count) {
  for (int i = 0; i < count; ++i)
    if (root.lines[i].score <= MateThreshold) return root.lines[i].score;
  return root.lines[0].score;
}

// Judges the candidates as the level sees them this time, into judged: as
// searched, or, for a level that overlooks, some overlooked and some at a
// glance; a recapture seen looks better than it is. Returns the best judgement
// among the candidates the level may choose (best is the best line's score), or
// Overlooked when it saw none of them.
int judgeLines(const RootMoves& root, int count, int best, const Level& level,
               const LevelSight* sight, bool overlooks, int* judged) {
  int judgedBest = Overlooked;
  for (int i = 0; i < count; ++i) {
    judged[i] = overlooks ? judgement(root, *sight, i, level) : candidateScore(root, sight, i);
    if (sight && judged[i] != Overlooked && sight->visibility[i] == Visibility::Recapture)
      judged[i] += level.recaptureWeight;
    if (judged[i] > judgedBest && choosable(apparentScore(root, sight, i), best, level))
      judgedBest = judged[i];
  }
  return judgedBest;
}

// The shortest mate among the candidates the level saw, or -1.
int shortestSeenMate(const RootMoves& root, int count, const int* judged) {
  int shortest = -1;
  for (int i = 0; i < count; ++i)
    if (judged[i] != Overlooked && judged[i] > MateThreshold &&
        (shortest < 0 || root.lines[i].score > root.lines[shortest].score))
      shortest = i;
  return shortest;
}

// Draws a candidate by its weight, among those the level saw and may choose.
int drawCandidate(const RootMoves& root, int count, int best, const Level& level,
                  const LevelSight* sight, const int* judged, int judgedBest) {
  double weights[MaxMultiPv];
  double total = 0.0;
  for (int i = 0; i < count; ++i) {
    weights[i] = judged[i] != Overlooked && choosable(apparentScore(root, sight, i), best, level)
                     ? std::exp(double(judged[i] - judgedBest) / level.temperature)
                     : 0.0;
    total += weights[i];
  }
  double draw = randomUnit() * total;
  int chosen = 0;
  while (chosen < count - 1 && draw >= weights[chosen]) draw -= weights[chosen++];
  return weights[chosen] == 0.0 ? 0 : chosen;
}

// The line of added candidate i: its move and the mate that answers it.
SearchResult addedLine(const LevelSight& sight, int i) {
  SearchResult line{sight.moves[i], MatedInOne, 1, 2, {}};
  line.pv.count = 2;
  line.pv.moves[0] = sight.moves[i];
  line.pv.moves[1] = sight.mates[i];
  return line;
}

// Makes candidate i the answer: its line goes to the front, the lines before it
// one place down. Returns i.
int playCandidate(RootMoves& root, const LevelSight* sight, int i) {
  const bool added = sight && i >= sight->ownLines;
  const SearchResult line = added ? addedLine(*sight, i) : root.lines[i];
  int from = added ? (root.completedLines < MaxMultiPv ? root.completedLines : MaxMultiPv - 1) : i;
  for (; from > 0; --from) root.lines[from] = root.lines[from - 1];
  root.lines[0] = line;
  mateInView = line.score > MateThreshold;
  return i;
}

int linesToChooseFrom(const RootMoves& root, const Level& level) {
  return root.completedLines < level.lines ? root.completedLines : level.lines;
}

bool isOwnLine(const RootMoves& root, int count, Move move) {
  for (int i = 0; i < count; ++i)
    if (root.lines[i].bestMove == move) return true;
  return false;
}

// Whether move is among the moves the root may play ("searchmoves" may narrow them).
bool isRootMove(const RootMoves& root, Move move) {
  for (int i = 0; i < root.list.count; ++i)
    if (root.list.moves[i] == move) return true;
  return false;
}

// Adds to sight, as candidates, the root moves other than the level's lines that
// let the opponent mate at once.
void addMovesIntoMate(Position& board, EvalCaches& caches, const RootMoves& root,
                      LevelSight& sight) {
  MoveList moves;
  generateLegalMoves(board, moves);
  for (int i = 0; i < moves.count && sight.count < MaxMultiPv; ++i) {
    const Move move = moves.moves[i];
    if (isOwnLine(root, sight.ownLines, move) || !isRootMove(root, move)) continue;
    const Move mate = mateInOneAfter(board, move);
    if (mate == NoMove) continue;
    const int at = sight.count++;
    sight.moves[at] = move;
    sight.mates[at] = mate;
    sight.visibility[at] = visibilityOf(board, move);
    UndoRecord undo;
    makeMove(board, undo, move);
    sight.glances[at] = -evaluate(board, caches);
    unmakeMove(board, undo, move);
  }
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
  level.threatBlindness = between(a.threatBlindness, b.threatBlindness, share);
  level.recaptureWeight = between(a.recaptureWeight, b.recaptureWeight, share);
  return level;
}

void seedLevelChoices(uint64_t seed) {
  if (seed == 0) seed = uint64_t(monotonicMillis()) * 0x9E3779B97F4A7C15ull;
  // Mixed so that nearby seeds start far apart; never left at 0.
  seed ^= seed >> 33;
  seed *= 0xFF51AFD7ED558CCDull;
  seed ^= seed >> 33;
  randomState = seed ? seed : 1;
  mateInView = false;
}

bool levelSearchDone(const Level& level, int iterationDepth, uint64_t nodes) {
  return iterationDepth >= 2 * level.minimumDepth && nodes >= level.nodes;
}

void lookAtLines(const Position& pos, EvalCaches& caches, const RootMoves& root, const Level& level,
                 LevelSight& sight) {
  Position board = pos;
  sight.count = sight.ownLines = linesToChooseFrom(root, level);
  for (int i = 0; i < sight.ownLines; ++i) {
    const Move move = root.lines[i].bestMove;
    sight.visibility[i] = visibilityOf(board, move);
    UndoRecord undo;
    makeMove(board, undo, move);
    sight.glances[i] = -evaluate(board, caches);
    unmakeMove(board, undo, move);
  }
  sight.threatMissed = false;
  if (level.threatBlindness == 0 || sight.ownLines == 0) return;
  // A player who is clearly winning, or mating, does not fall for a threat.
  const bool missed = randomUnit() * 1000.0 < level.threatBlindness;
  sight.threatMissed = missed && root.lines[0].score < ClearWin;
  if (sight.threatMissed) addMovesIntoMate(board, caches, root, sight);
}

int chooseLevelLine(RootMoves& root, const Level& level, const LevelSight* sight) {
  const int count = sight ? sight->count : linesToChooseFrom(root, level);
  if (count < 2 || level.temperature <= 0) return playCandidate(root, nullptr, 0);
  const bool overlooks = level.oversight > 0 && sight != nullptr;
  const int own = sight ? sight->ownLines : count;
  int best = root.lines[0].score;
  if (best > MateThreshold) {
    if (!overlooks || mateInView) return playCandidate(root, nullptr, 0);
    best = bestWithoutMate(root, own);
  }
  int judged[MaxMultiPv];
  const int judgedBest = judgeLines(root, count, best, level, sight, overlooks, judged);
  const int mate = shortestSeenMate(root, own, judged);
  if (mate >= 0) return playCandidate(root, sight, mate);
  if (judgedBest == Overlooked) return playCandidate(root, nullptr, 0);
  return playCandidate(root, sight,
                       drawCandidate(root, count, best, level, sight, judged, judgedBest));
}

// A side's game accuracy is the mean of two means of its moves' accuracies:
// one weighted by the volatility of the game around each move, so that a move
// that decides a close game counts for more than one in a quiet or a long
// decided position, and the harmonic mean, which a single bad move pulls down.
#include "tools/review/accuracy.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double AccuracyScale = 103.1668100711649;
constexpr double AccuracyDecay = 0.04354415386753951;
constexpr double AccuracyOffset = 3.166924740191411;
constexpr double AccuracyBonus = 1.0;
// The windows of positions: a tenth of the game's moves, 2 to 8.
constexpr int MinWindow = 2;
constexpr int MaxWindow = 8;
// A move's weight: the window's standard deviation in winning percentage, within these.
constexpr double MinWeight = 0.5;
constexpr double MaxWeight = 12.0;
// The harmonic mean counts an accuracy below 1 as 1.
constexpr double MinHarmonicTerm = 1.0;

double standardDeviation(const std::vector<double>& values, size_t first, size_t count) {
  double mean = 0;
  for (size_t i = first; i < first + count; ++i) mean += values[i];
  mean /= double(count);
  double variance = 0;
  for (size_t i = first; i < first + count; ++i) variance += (values[i] - mean) * (values[i] - mean);
  return std::sqrt(variance / double(count));
}

// The weight of move k (1..n): the window of size positions that ends at
// position k, or the game's first window while k is smaller than it.
double moveWeight(const std::vector<double>& percents, size_t size, size_t k) {
  const size_t last = std::max(k, size - 1);
  return std::clamp(standardDeviation(percents, last + 1 - size, size), MinWeight, MaxWeight);
}

}  // namespace

double moveAccuracy(double drop) {
  if (drop <= 0) return 100.0;
  const double percentDrop = 50.0 * drop;
  const double raw = AccuracyScale * std::exp(-AccuracyDecay * percentDrop) - AccuracyOffset;
  return std::clamp(raw + AccuracyBonus, 0.0, 100.0);
}

void gameAccuracies(const ReviewGame& game, const std::vector<double>& chances,
                    const std::vector<MoveReview>& moves, double accuracies[2]) {
  std::vector<double> percents;
  for (double c : chances) percents.push_back(50.0 + 50.0 * c);
  const size_t size = std::min(std::clamp(moves.size() / 10, size_t(MinWindow), size_t(MaxWindow)),
                               percents.size());
  double weighted[2] = {0, 0}, weights[2] = {0, 0}, inverses[2] = {0, 0};
  int counted[2] = {0, 0};
  for (size_t k = 1; k <= moves.size() && k < percents.size(); ++k) {
    const MoveReview& move = moves[k - 1];
    if (move.book) continue;
    const int side = (int(game.firstSide) + int(k) - 1) % 2;
    const double weight = moveWeight(percents, size, k);
    weighted[side] += weight * move.accuracy;
    weights[side] += weight;
    inverses[side] += 1.0 / std::max(MinHarmonicTerm, move.accuracy);
    ++counted[side];
  }
  for (int side = 0; side < 2; ++side) {
    if (counted[side] == 0) {
      accuracies[side] = 100.0;
      continue;
    }
    const double harmonic = counted[side] / inverses[side];
    accuracies[side] = (weighted[side] / weights[side] + harmonic) / 2.0;
  }
}

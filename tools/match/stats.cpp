// Elo and SPRT arithmetic on a match's wins, draws and losses.
#include "tools/match/stats.h"

#include <cmath>
#include <limits>

namespace {

// The two-sided 95% quantile of the normal distribution.
constexpr double Z95 = 1.959963984540054;

// Mean and variance of the per-game score (1, 0.5 or 0).
struct ScoreMoments {
  double mean;
  double variance;
};

ScoreMoments scoreMoments(const MatchScore& score) {
  const double n = gamesOf(score);
  // Without games there is nothing to divide by, and the zero variance makes sprtLlr return 0.
  if (n == 0) return {0.5, 0.0};
  const double mean = scoreFraction(score);
  // Each result adds its squared distance from the mean, a loss scoring 0 and so adding mean
  // squared. With 3 wins, 4 draws and 3 losses the mean is 0.5 and the variance (0.75 + 0 + 0.75)
  // / 10 = 0.15.
  const double variance = (score.wins * (1.0 - mean) * (1.0 - mean) +
                           score.draws * (0.5 - mean) * (0.5 - mean) + score.losses * mean * mean) /
                          n;
  return {mean, variance};
}

}  // namespace

int gamesOf(const MatchScore& score) { return score.wins + score.draws + score.losses; }

double scoreFraction(const MatchScore& score) {
  const int n = gamesOf(score);
  return n == 0 ? 0.5 : (score.wins + 0.5 * score.draws) / n;
}

double eloFromScore(double p) {
  if (p <= 0) return -std::numeric_limits<double>::infinity();
  if (p >= 1) return std::numeric_limits<double>::infinity();
  return -400.0 * std::log10(1.0 / p - 1.0) + 0.0;  // + 0.0: an even score reads +0, not -0
}

double scoreFromElo(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

EloEstimate eloEstimate(const MatchScore& score) {
  const ScoreMoments m = scoreMoments(score);
  const int n = gamesOf(score);
  // The margin is in score, not Elo, so the mapped interval is generally lopsided around elo. In a
  // short match, mean plus or minus margin can leave 0..1, which eloFromScore turns into an
  // infinite bound.
  const double margin = n == 0 ? 0.0 : Z95 * std::sqrt(m.variance / n);
  return {eloFromScore(m.mean), eloFromScore(m.mean - margin), eloFromScore(m.mean + margin)};
}

SprtBounds sprtBounds(double alpha, double beta) {
  // With alpha and beta both 0.05 the bounds are ln(0.05 / 0.95) = -2.94 and ln(0.95 / 0.05) =
  // +2.94.
  return {std::log(beta / (1.0 - alpha)), std::log((1.0 - beta) / alpha)};
}

double sprtLlr(const MatchScore& score, double elo0, double elo1) {
  const ScoreMoments m = scoreMoments(score);
  // Results all alike, such as five wins and nothing else, would divide by zero below.
  if (m.variance <= 0) return 0.0;
  const double s0 = scoreFromElo(elo0), s1 = scoreFromElo(elo1);
  return gamesOf(score) * (s1 - s0) * (2.0 * m.mean - s0 - s1) / (2.0 * m.variance);
}

SprtDecision sprtDecision(double llr, const SprtBounds& bounds) {
  if (llr >= bounds.upper) return SprtDecision::AcceptH1;
  if (llr <= bounds.lower) return SprtDecision::AcceptH0;
  return SprtDecision::Continue;
}

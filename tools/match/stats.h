// The statistics of a match from the first engine's point of view: its score,
// the Elo difference with a 95% interval, and the sequential probability ratio
// test (SPRT) that decides between two Elo hypotheses.
#pragma once

struct MatchScore {
  int wins;
  int draws;
  int losses;
};

int gamesOf(const MatchScore& score);

// Points per game, 0..1; 0.5 before any game.
double scoreFraction(const MatchScore& score);

// The Elo difference that a score fraction p stands for: -400 log10(1/p - 1),
// minus or plus infinity at 0 and 1.
double eloFromScore(double p);

// The score fraction that an Elo difference predicts (the inverse of eloFromScore).
double scoreFromElo(double elo);

struct EloEstimate {
  double elo;
  double lower;  // the 95% interval
  double upper;
};

// The Elo difference and its 95% interval: the score plus and minus 1.96 standard
// errors of the mean per-game score (the variance of wins, draws and losses
// around it), each mapped through eloFromScore.
EloEstimate eloEstimate(const MatchScore& score);

struct SprtBounds {
  double lower;  // ln(beta / (1 - alpha)): accept elo0 at or below it
  double upper;  // ln((1 - beta) / alpha): accept elo1 at or above it
};

SprtBounds sprtBounds(double alpha, double beta);

// The log-likelihood ratio of elo1 against elo0 in the normal approximation of
// the per-game score: n (s1 - s0) (2 mean - s0 - s1) / (2 variance), with s0 and
// s1 the scores the two hypotheses predict. 0 while the results have no spread.
double sprtLlr(const MatchScore& score, double elo0, double elo1);

enum class SprtDecision { Continue, AcceptH0, AcceptH1 };

SprtDecision sprtDecision(double llr, const SprtBounds& bounds);

// Fitting the win/draw/loss model to samples by maximum likelihood, and the
// figures that show how well a model fits.
#pragma once

#include <vector>

#include "search/wdl.h"
#include "tools/wdl/samples.h"

// What the model's centre and scale may follow through a game.
enum class Progress { None, MaterialGone, MoveNumber };

// The progress measure of a sample (0 for None).
double progressOf(const WdlSample& sample, Progress progress);

// The mean of -ln(chance the model gave the outcome) over the samples: lower
// fits better; ln 3 = 1.0986 is a model that knows nothing.
double meanLogLoss(const WdlModel& model, Progress progress, const std::vector<WdlSample>& samples);

// The model with the least mean log-loss on the samples, centre and scale
// constant with None (their slopes 0).
WdlModel fitModel(const std::vector<WdlSample>& samples, Progress progress);

// Observed against predicted outcomes of the samples whose score falls in
// [low, high).
struct ScoreBin {
  int low;
  int high;
  int count;
  double observed[3];   // shares of Loss, Draw, Win
  double predicted[3];  // mean chances the model gave them
};

std::vector<ScoreBin> scoreBins(const WdlModel& model, Progress progress,
                                const std::vector<WdlSample>& samples,
                                const std::vector<int>& edges);

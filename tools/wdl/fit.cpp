// Maximum-likelihood fitting with the downhill simplex method: the model has at
// most four numbers and the log-loss is smooth, so a derivative-free search is
// both simple and quick enough for a few hundred thousand samples.
#include "tools/wdl/fit.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Point = std::vector<double>;

// Chances of Loss, Draw and Win for the sample's score under the model.
void chances(const WdlModel& model, Progress progress, const WdlSample& sample, double out[3]) {
  // The loss chance is the win chance at the negated score, so one curve serves both sides of the
  // board.
  const WdlShape shape = wdlShape(model, progressOf(sample, progress));
  out[2] = winChance(shape, sample.score);
  out[0] = winChance(shape, -sample.score);
  // The draw takes what the other two leave, held at 0 where they add up to more than 1: 0.6 and
  // 0.5 would leave -0.1.
  out[1] = std::max(0.0, 1.0 - out[0] - out[2]);
}

// Two numbers are centre and scale with zero slopes; four are centre, its slope, scale, its slope.
WdlModel modelAt(const Point& p) {
  return p.size() == 2 ? WdlModel{p[0], 0.0, p[1], 0.0} : WdlModel{p[0], p[1], p[2], p[3]};
}

// Nelder and Mead's simplex: reflect the worst corner through the others, and
// expand, contract or shrink as the values tell.
Point minimise(const std::function<double(const Point&)>& f, const Point& start,
               const Point& steps) {
  const size_t n = start.size();
  std::vector<Point> corners(n + 1, start);
  // One more corner for each dimension, moved along that axis alone. A step of 0 would leave the
  // simplex flat there, and no later move could leave that plane.
  for (size_t i = 0; i < n; ++i) corners[i + 1][i] += steps[i];
  std::vector<double> values(n + 1);
  for (size_t i = 0; i <= n; ++i) values[i] = f(corners[i]);
  for (int iteration = 0; iteration < 2000; ++iteration) {
    std::vector<size_t> order(n + 1);
    for (size_t i = 0; i <= n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return values[a] < values[b]; });
    // second is the second worst: a reflected point no better than it would be the worst corner
    // again in the next round.
    const size_t best = order[0], worst = order[n], second = order[n - 1];
    if (values[worst] - values[best] < 1e-10) break;
    Point centroid(n, 0.0);
    // order[n], the worst corner, stays out of the mean.
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) centroid[j] += corners[order[i]][j] / double(n);
    // t = 1 is the worst corner and 0 the centroid; negative t lies beyond it. With centroid 10
    // and worst 14, -1 gives 6, -2 gives 2 and 0.5 gives 12.
    auto along = [&](double t) {
      Point p(n);
      for (size_t j = 0; j < n; ++j) p[j] = centroid[j] + t * (corners[worst][j] - centroid[j]);
      return p;
    };
    const Point reflected = along(-1.0);
    const double r = f(reflected);
    if (r < values[best]) {
      const Point expanded = along(-2.0);
      const double e = f(expanded);
      corners[worst] = e < r ? expanded : reflected;
      values[worst] = std::min(e, r);
    } else if (r < values[second]) {
      corners[worst] = reflected;
      values[worst] = r;
    } else {
      const Point contracted = along(0.5);
      const double c = f(contracted);
      if (c < values[worst]) {
        corners[worst] = contracted;
        values[worst] = c;
      } else {
        // Shrinking halves each corner's distance to the best one, which keeps its place and
        // value, so the lowest value found is never lost.
        for (size_t i = 1; i <= n; ++i) {
          for (size_t j = 0; j < n; ++j)
            corners[order[i]][j] =
                corners[best][j] + 0.5 * (corners[order[i]][j] - corners[best][j]);
          values[order[i]] = f(corners[order[i]]);
        }
      }
    }
  }
  // The last pass may have changed corners after its sort, so the best is looked up afresh.
  return corners[size_t(std::min_element(values.begin(), values.end()) - values.begin())];
}

}  // namespace

double progressOf(const WdlSample& sample, Progress progress) {
  switch (progress) {
    case Progress::MaterialGone:
      return sample.materialGone;
    case Progress::MoveNumber:
      return sample.moveNumber;
    default:
      return 0.0;
  }
}

double meanLogLoss(const WdlModel& model, Progress progress,
                   const std::vector<WdlSample>& samples) {
  double sum = 0.0;
  for (const WdlSample& sample : samples) {
    double c[3];
    chances(model, progress, sample, c);
    // Outcome's values index the chances in the order Loss, Draw, Win. The floor keeps the
    // logarithm finite: an outcome given no chance costs about 27.6.
    sum -= std::log(std::max(c[int(sample.outcome)], 1e-12));
  }
  return samples.empty() ? 0.0 : sum / double(samples.size());
}

WdlModel fitModel(const std::vector<WdlSample>& samples, Progress progress) {
  const auto loss = [&](const Point& p) { return meanLogLoss(modelAt(p), progress, samples); };
  // Start from the constant fit, then let the slopes move.
  const Point flat = minimise(loss, {100.0, 100.0}, {50.0, 50.0});
  if (progress == Progress::None) return modelAt(flat);
  // The first corner is the constant fit itself, so the slopes can only lower the loss on these
  // samples.
  return modelAt(minimise(loss, {flat[0], 0.0, flat[1], 0.0}, {20.0, 1.0, 20.0, 1.0}));
}

std::vector<ScoreBin> scoreBins(const WdlModel& model, Progress progress,
                                const std::vector<WdlSample>& samples,
                                const std::vector<int>& edges) {
  std::vector<ScoreBin> bins;
  // Neighbouring bins share an edge, so edges must ascend; a score of 20 falls in 20 to 50, not in
  // -20 to 20.
  for (size_t i = 0; i + 1 < edges.size(); ++i) bins.push_back({edges[i], edges[i + 1], 0, {}, {}});
  for (const WdlSample& sample : samples) {
    auto bin = std::find_if(bins.begin(), bins.end(), [&](const ScoreBin& b) {
      return sample.score >= b.low && sample.score < b.high;
    });
    if (bin == bins.end()) continue;
    double c[3];
    chances(model, progress, sample, c);
    ++bin->count;
    bin->observed[int(sample.outcome)] += 1.0;
    for (int k = 0; k < 3; ++k) bin->predicted[k] += c[k];
  }
  // Until here the bins hold sums. An empty bin skips the division and keeps its zeros.
  for (ScoreBin& bin : bins)
    for (int k = 0; k < 3 && bin.count; ++k) {
      bin.observed[k] /= bin.count;
      bin.predicted[k] /= bin.count;
    }
  return bins;
}

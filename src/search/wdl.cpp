// The win/draw/loss model: two logistic curves in the score, one for the win and
// one for the loss, their centre and scale drawn from the material on the board.
#include "search/wdl.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int StartMaterial = 78;
constexpr int MaterialValue[8] = {0, 1, 3, 3, 3, 5, 9, 0};  // by PieceType, the king 0

int perMille(double chance) { return int(std::lround(1000.0 * chance)); }

}  // namespace

// Fitted by vell-tool wdl on the games the README describes.
const WdlModel VellWdlModel = {44.7, 1.8252, 145.5, -0.5613};

int materialGone(const Position& pos) {
  int material = 0;
  for (int code = WhitePawn; code <= BlackQueen; ++code)
    material += MaterialValue[typeOf(code)] * popCount(pos.pieces[code]);
  return StartMaterial - material;
}

WdlShape wdlShape(const WdlModel& model, double p) {
  return {std::max(0.0, model.centre + model.centreSlope * p),
          std::max(1.0, model.scale + model.scaleSlope * p)};
}

double winChance(const WdlShape& shape, double score) {
  return 1.0 / (1.0 + std::exp(-(score - shape.centre) / shape.scale));
}

WinDrawLoss winDrawLoss(int score, int gone) {
  if (score > MateThreshold) return {1000, 0, 0};
  if (score < -MateThreshold) return {0, 0, 1000};
  const WdlShape shape = wdlShape(VellWdlModel, gone);
  const int win = perMille(winChance(shape, score));
  // Rounding both could overshoot by one when the draw is nearly nil.
  const int loss = std::min(perMille(winChance(shape, -score)), 1000 - win);
  return {win, 1000 - win - loss, loss};
}

// Judging the moves of a reviewed game: the drop in the mover's winning chances
// marks a move, the centipawn loss and the accuracy measure it, and each side's
// moves add up to its summary.
#include <algorithm>
#include <cmath>

#include "tools/review/reason.h"
#include "tools/review/review.h"
#include "tools/review/writers.h"

namespace {

// A move's accuracy from the drop d in the mover's winning percentage (0..100):
// AccuracyScale e^(-AccuracyDecay d) - AccuracyOffset, within 0..100.
constexpr double AccuracyScale = 103.1668;
constexpr double AccuracyDecay = 0.04354;
constexpr double AccuracyOffset = 3.1669;

int cappedCentipawns(int score) {
  if (isMateScore(score)) return score > 0 ? CentipawnLossCap : -CentipawnLossCap;
  return std::clamp(score, -CentipawnLossCap, CentipawnLossCap);
}

// Move k, from position k-1 to position k, for its mover: from the weighing of
// the move in record k-1, where the move played and the best were scored in
// the same search.
MoveReview judgeMove(const ReviewGame& game, const PositionRecord& before, int k) {
  const Colour mover = Colour((int(game.firstSide) + k - 1) % 2);
  const int sign = mover == White ? 1 : -1;
  const int bestScore = before.weighed ? sign * before.bestScore : 0;
  const int playedScore = before.weighed ? sign * before.playedScore : 0;

  MoveReview review{};
  review.drop = chancesDrop(bestScore, playedScore, before.materialGone);
  review.centipawnLoss =
      std::max(0, cappedCentipawns(bestScore) - cappedCentipawns(playedScore));
  const double percentDrop = 50.0 * review.drop;
  review.accuracy = std::clamp(
      AccuracyScale * std::exp(-AccuracyDecay * percentDrop) - AccuracyOffset, 0.0, 100.0);
  review.mark = markFor(review.drop);
  if (review.mark != Mark::None && !before.lineSan.empty()) {
    review.better = before.lineSan.front();
    review.betterLine = before.lineSan;
  }
  return review;
}

void addToSummary(SideSummary& side, const MoveReview& move) {
  ++side.moves;
  side.inaccuracies += move.mark == Mark::Inaccuracy;
  side.mistakes += move.mark == Mark::Mistake;
  side.blunders += move.mark == Mark::Blunder;
  side.averageCentipawnLoss += move.centipawnLoss;  // a sum until the moves are counted
  side.accuracy += move.accuracy;
}

void averageSummary(SideSummary& side) {
  if (side.moves == 0) {
    side.accuracy = 100.0;
    return;
  }
  side.averageCentipawnLoss /= side.moves;
  side.accuracy /= side.moves;
}

}  // namespace

Mark markFor(double drop) {
  return drop >= BlunderDrop      ? Mark::Blunder
         : drop >= MistakeDrop    ? Mark::Mistake
         : drop >= InaccuracyDrop ? Mark::Inaccuracy
                                  : Mark::None;
}

const char* markName(Mark mark) {
  switch (mark) {
    case Mark::Inaccuracy:
      return "inaccuracy";
    case Mark::Mistake:
      return "mistake";
    case Mark::Blunder:
      return "blunder";
    default:
      return "";
  }
}

int markNag(Mark mark) {
  switch (mark) {
    case Mark::Inaccuracy:
      return 6;
    case Mark::Mistake:
      return 2;
    case Mark::Blunder:
      return 4;
    default:
      return 0;
  }
}

Annotation annotateGame(const ReviewGame& game, const std::vector<PositionRecord>& records) {
  Annotation annotation{};
  const size_t analysed = std::min(records.size(), game.moves.size() + 1);
  for (size_t k = 1; k < analysed; ++k) {
    const MoveReview move = judgeMove(game, records[k - 1], int(k));
    annotation.moves.push_back(move);
    addToSummary(annotation.sides[(int(game.firstSide) + k - 1) % 2], move);
  }
  for (SideSummary& side : annotation.sides) averageSummary(side);
  explainMoves(game, records, annotation.moves);
  annotation.pgn = annotatedPgn(game, records, annotation);
  annotation.json = annotationJson(game, records, annotation);
  return annotation;
}

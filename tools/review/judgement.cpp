// Judging the moves of a reviewed game: the drop in the mover's winning chances
// marks a move, the centipawn loss and the accuracy measure it, and each side's
// moves add up to its summary.
#include <algorithm>
#include <cmath>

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

Mark markFor(double drop) {
  return drop >= BlunderDrop      ? Mark::Blunder
         : drop >= MistakeDrop    ? Mark::Mistake
         : drop >= InaccuracyDrop ? Mark::Inaccuracy
                                  : Mark::None;
}

// Move k, from position k-1 to position k, for its mover. The two positions
// were searched apart, so their scores need not agree: the value before is
// taken as at least the value after (the best move is worth no less than the
// one played), and exactly the value after when the move played is the
// engine's best (it loses nothing, whatever the second search made of it).
MoveReview judgeMove(const ReviewGame& game, const PositionRecord& before,
                     const PositionRecord& after, int k) {
  const Colour mover = Colour((int(game.firstSide) + k - 1) % 2);
  const int sign = mover == White ? 1 : -1;
  const int afterScore = sign * after.score;
  int beforeScore = sign * before.score;
  if (game.moves[size_t(k - 1)] == before.bestMove || beforeScore < afterScore)
    beforeScore = afterScore;

  MoveReview review{};
  review.drop = winningChances(beforeScore) - winningChances(afterScore);
  review.centipawnLoss = cappedCentipawns(beforeScore) - cappedCentipawns(afterScore);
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
    const MoveReview move = judgeMove(game, records[k - 1], records[k], int(k));
    annotation.moves.push_back(move);
    addToSummary(annotation.sides[(int(game.firstSide) + k - 1) % 2], move);
  }
  for (SideSummary& side : annotation.sides) averageSummary(side);
  annotation.pgn = annotatedPgn(game, records, annotation);
  annotation.json = annotationJson(game, records, annotation);
  return annotation;
}

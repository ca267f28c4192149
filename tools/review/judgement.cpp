// Judging the moves of a reviewed game: the drop in the mover's winning chances
// marks a move, the centipawn loss and the accuracy measure it, and each side's
// moves add up to its summary.
#include <algorithm>

#include "tools/review/accuracy.h"
#include "tools/review/book.h"
#include "tools/review/reason.h"
#include "tools/review/review.h"
#include "tools/review/writers.h"

namespace {

int cappedCentipawns(int score) {
  if (isMateScore(score)) return score > 0 ? CentipawnLossCap : -CentipawnLossCap;
  return std::clamp(score, -CentipawnLossCap, CentipawnLossCap);
}

// A mate found by any look stands: a mate score is a forced line that the
// search has seen to its end. So a mate for the mover in the position before
// (the first search) counts for the best move, and a mate either way in the
// position after the move (a search of it at the full limit, which sees two
// plies further along the line than the weighing) for the move played.
void takeMatesFound(int before, int after, int& best, int& played) {
  if (isMateScore(before) && before > best) best = before;
  if (isMateScore(after) && !isMateScore(played)) played = after;
  if (played > best) best = played;
}

// Move k, from position k-1 to position k, for its mover: from the weighing of
// the move in record k-1, where the move played and the best were scored in
// the same search, and the mates that records k-1 and k found. A book move is
// not judged.
MoveReview judgeMove(const ReviewGame& game, const PositionRecord& before,
                     const PositionRecord& after, int k) {
  MoveReview review{};
  if (isBookMove(game, size_t(k))) {
    review.accuracy = 100.0;
    review.book = true;
    return review;
  }
  const Colour mover = Colour((int(game.firstSide) + k - 1) % 2);
  const int sign = mover == White ? 1 : -1;
  int bestScore = before.weighed ? sign * before.bestScore : 0;
  int playedScore = before.weighed ? sign * before.playedScore : 0;
  if (before.weighed) takeMatesFound(sign * before.score, sign * after.score, bestScore, playedScore);

  review.bestScore = bestScore;
  review.playedScore = playedScore;
  review.drop = chancesDrop(bestScore, playedScore, before.materialGone);
  review.centipawnLoss =
      std::max(0, cappedCentipawns(bestScore) - cappedCentipawns(playedScore));
  review.accuracy = moveAccuracy(review.drop);
  review.mark = markFor(review.drop);
  const std::vector<std::string>& line =
      before.weighedLineSan.empty() ? before.lineSan : before.weighedLineSan;
  if (review.mark != Mark::None && !line.empty()) {
    review.better = line.front();
    review.betterLine = line;
  }
  return review;
}

void addToSummary(SideSummary& side, const MoveReview& move) {
  if (move.book) {
    ++side.bookMoves;
    return;
  }
  ++side.moves;
  side.inaccuracies += move.mark == Mark::Inaccuracy;
  side.mistakes += move.mark == Mark::Mistake;
  side.blunders += move.mark == Mark::Blunder;
  side.averageCentipawnLoss += move.centipawnLoss;  // a sum until the moves are counted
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
  std::vector<double> chances;
  for (size_t i = 0; i < analysed; ++i)
    chances.push_back(winningChances(records[i].score, records[i].materialGone));
  for (size_t k = 1; k < analysed; ++k) {
    const MoveReview move = judgeMove(game, records[k - 1], records[k], int(k));
    annotation.moves.push_back(move);
    addToSummary(annotation.sides[(int(game.firstSide) + k - 1) % 2], move);
  }
  double accuracies[2];
  gameAccuracies(game, chances, annotation.moves, accuracies);
  for (int side = 0; side < 2; ++side) {
    SideSummary& summary = annotation.sides[side];
    if (summary.moves > 0) summary.averageCentipawnLoss /= summary.moves;
    summary.accuracy = accuracies[side];
  }
  explainMoves(game, records, annotation.moves);
  annotation.pgn = annotatedPgn(game, records, annotation);
  annotation.json = annotationJson(game, records, annotation);
  return annotation;
}

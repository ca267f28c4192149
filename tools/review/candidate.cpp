// A move the player tries instead of the one played: searched and weighed
// against the engine's best exactly as a review step weighs the move played.
#include "movegen/perft.h"
#include "search/wdl.h"
#include "tools/review/reason.h"
#include "tools/review/weighing.h"

namespace {

// Kept off the stack: a position holds its whole key history.
Position candidatePosition;

// The legal move of pos written as text in UCI, or NoMove.
Move legalMoveFromUci(Position& pos, const std::string& text, bool chess960) {
  MoveList legal;
  generateLegalMoves(pos, legal);
  for (int i = 0; i < legal.count; ++i)
    if (moveToUci(pos, legal.moves[i], chess960) == text) return legal.moves[i];
  return NoMove;
}

}  // namespace

CandidateVerdict judgeCandidate(const ReviewGame& game, int index, const std::string& moveUci,
                                const ReviewLimit& limit) {
  CandidateVerdict verdict{false, "", Mark::None, 0.0, 0, {}, 0, {}, {}};
  if (index < 0 || size_t(index) > game.moves.size()) return verdict;
  Position& pos = replayTo(game, index).pos;
  const Move candidate = legalMoveFromUci(pos, moveUci, game.chess960);
  if (candidate == NoMove) return verdict;
  verdict.legal = true;
  verdict.san = moveToSan(pos, candidate);

  // Copied out of the shared replay state, which the searches do not touch but
  // the next replay would.
  const Position& before = candidatePosition = pos;
  const SearchOutcome outcome = searchPosition(before, limit);
  const SearchLine best = outcome.lines.empty() ? SearchLine{0, {candidate}} : outcome.lines.front();
  const Weighing weighing = weighMove(before, candidate, best, limit);
  const int sign = before.sideToMove == White ? 1 : -1;
  verdict.drop = chancesDrop(weighing.bestScore, weighing.playedScore, materialGone(before));
  verdict.mark = markFor(verdict.drop);
  verdict.score = sign * weighing.playedScore;
  verdict.bestScore = sign * weighing.bestScore;
  describeLine(before, weighing.bestLine, game.chess960, verdict.bestLineSan);
  std::vector<std::string> playedLine;
  describeLine(before, weighing.playedLine, game.chess960, playedLine);
  if (!playedLine.empty()) verdict.replyLineSan.assign(playedLine.begin() + 1, playedLine.end());
  const int ply = int(game.firstSide) + index;
  const MoveLines lines{game.firstMoveNumber + ply / 2,
                        {weighing.bestScore, weighing.bestLine},
                        {weighing.playedScore, weighing.playedLine},
                        verdict.mark,
                        Mark::None};
  verdict.reason = explainMove(before, lines);
  return verdict;
}

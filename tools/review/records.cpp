// The record of one position: the game replayed up to it, the rules' verdict
// where they decide, else the engine's search, with its line in SAN, and the
// move played from it weighed against the best.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "board/makemove.h"
#include "movegen/perft.h"
#include "search/wdl.h"
#include "tools/pgn/gameend.h"
#include "tools/review/book.h"
#include "tools/review/goodmove.h"
#include "tools/review/weighing.h"

namespace {

// Kept off the stack: a position holds its whole key history.
GameState gameState;
Position linePosition;

bool isLegal(Position& pos, Move move) {
  MoveList legal;
  generateLegalMoves(pos, legal);
  for (int i = 0; i < legal.count; ++i)
    if (legal.moves[i] == move) return true;
  return false;
}

// The score the rules give the position when they end the game there: mate, or
// a draw. Repetition and fifty moves end only the game's last position, and only
// when the game was drawn; elsewhere the game went on, and the search decides.
bool rulesDecide(const ReviewGame& game, int index, GameState& state, int& score) {
  const GameEnd end = endOfGame(state);
  const bool last = size_t(index) == game.moves.size();
  switch (end) {
    case GameEnd::Checkmate:
      score = state.pos.sideToMove == White ? -MateScore : MateScore;
      return true;
    case GameEnd::Stalemate:
    case GameEnd::InsufficientMaterial:
      score = 0;
      return true;
    case GameEnd::Repetition:
    case GameEnd::FiftyMoves:
      score = 0;
      return last && game.result == "1/2-1/2";
    default:
      return false;
  }
}

// One search of pos with its root restricted to best and played. Should the
// limit end it before a move has a line of its own, that move is searched alone.
Weighing weighOnce(const Position& pos, Move played, Move best, const ReviewLimit& limit) {
  Weighing weighing{0, 0, {}, {}};
  const SearchOutcome outcome = searchPosition(pos, limit, {best, played}, 2);
  bool playedFound = false;
  bool bestFound = false;
  for (const SearchLine& line : outcome.lines) {
    if (line.moves.empty()) continue;
    const bool isPlayed = line.moves.front() == played;
    (isPlayed ? weighing.playedScore : weighing.bestScore) = line.score;
    (isPlayed ? weighing.playedLine : weighing.bestLine) = line.moves;
    (isPlayed ? playedFound : bestFound) = true;
  }
  for (const Move move : {played, best}) {
    if (move == played ? playedFound : bestFound) continue;
    const SearchOutcome alone = searchPosition(pos, limit, {move});
    const SearchLine line = alone.lines.empty() ? SearchLine{0, {move}} : alone.lines.front();
    (move == played ? weighing.playedScore : weighing.bestScore) = line.score;
    (move == played ? weighing.playedLine : weighing.bestLine) = line.moves;
  }
  if (weighing.playedScore > weighing.bestScore) {
    weighing.bestScore = weighing.playedScore;
    weighing.bestLine = weighing.playedLine;
  }
  return weighing;
}

// The search takes any position that came before for a draw, as an engine at
// play should. A review must not: after a second occurrence the game goes on,
// and only a third ends it. So the keys of positions that stand only once in
// the game so far (the current one among them) are hidden from the search: a
// move back to such a position is judged on the board, while one that brings a
// position for the third time still scores the draw it is.
void hidePositionsSeenOnce(Position& pos) {
  const int count = pos.historyCount;
  for (int i = 0; i + 1 < count; ++i) {
    int seen = 0;
    for (int j = 0; j < count && seen < 2; ++j) seen += pos.keyHistory[j] == pos.keyHistory[i];
    // Zero stands for no position: a real key of zero is as likely as any collision.
    if (seen < 2) pos.keyHistory[i] = 0;
  }
}

}  // namespace

ReviewLimit deeperLimit(const ReviewLimit& limit) {
  if (limit.kind == ReviewLimit::Kind::Depth)
    return {limit.kind, std::min<int64_t>(limit.amount + ConfirmExtraPlies, 64)};
  return {limit.kind, limit.amount * ConfirmFactor};
}

GameState& replayTo(const ReviewGame& game, int index) {
  startGame(gameState, game.startFen.c_str(), game.chess960);
  for (int k = 0; k < index; ++k) playMove(gameState, game.moves[size_t(k)]);
  hidePositionsSeenOnce(gameState.pos);
  return gameState;
}

void describeLine(const Position& pos, const std::vector<Move>& line, bool chess960,
                  std::vector<std::string>& san, std::vector<std::string>* uci) {
  linePosition = pos;
  for (Move move : line) {
    if (int(san.size()) >= ShortLinePlies || !isLegal(linePosition, move)) break;
    san.push_back(moveToSan(linePosition, move));
    if (uci) uci->push_back(moveToUci(linePosition, move, chess960));
    UndoRecord undo;
    makeMove(linePosition, undo, move);
  }
}

Weighing weighMove(const Position& pos, Move played, const SearchLine& best,
                   const ReviewLimit& limit) {
  if (best.moves.front() == played) return {best.score, best.score, best.moves, best.moves};
  const Weighing first = weighOnce(pos, played, best.moves.front(), limit);
  if (chancesDrop(first.bestScore, first.playedScore, materialGone(pos)) < InaccuracyDrop)
    return first;
  return weighOnce(pos, played, best.moves.front(), deeperLimit(limit));
}

PositionRecord analysePosition(const ReviewGame& game, int index, const ReviewLimit& limit) {
  PositionRecord record{0, 0, 0, NoMove, {}, {}, false, 0, 0, 0, {}, {}, GoodMove::None};
  if (index < 0 || size_t(index) > game.moves.size()) return record;
  GameState& state = replayTo(game, index);
  record.materialGone = materialGone(state.pos);
  if (rulesDecide(game, index, state, record.score)) return record;

  const SearchOutcome outcome = searchPosition(state.pos, limit);
  record.depth = outcome.depth;
  record.nodes = outcome.nodes;
  if (outcome.lines.empty()) return record;
  const SearchLine& best = outcome.lines.front();
  const int sign = state.pos.sideToMove == White ? 1 : -1;
  record.score = sign * best.score;
  describeLine(state.pos, best.moves, game.chess960, record.lineSan, &record.lineUci);
  if (!record.lineSan.empty()) record.bestMove = best.moves.front();
  if (size_t(index) == game.moves.size() || best.moves.empty()) return record;
  if (isBookMove(game, size_t(index) + 1)) return record;

  const Move played = game.moves[size_t(index)];
  const Weighing weighing = weighMove(state.pos, played, best, limit);
  record.weighed = true;
  record.bestScore = sign * weighing.bestScore;
  record.playedScore = sign * weighing.playedScore;
  std::vector<std::string> bestSan, playedSan;
  describeLine(state.pos, weighing.bestLine, game.chess960, bestSan, &record.weighedLineUci);
  describeLine(state.pos, weighing.playedLine, game.chess960, playedSan, &record.playedLineUci);
  const int ply = int(game.firstSide) + index;
  const Square lastTo = index > 0 ? moveTo(game.moves[size_t(index) - 1]) : NoSquare;
  record.good =
      lookForGoodMove(state.pos, game.firstMoveNumber + ply / 2, played, best, limit, lastTo);
  return record;
}

bool isMateScore(int score) { return std::abs(score) > MateThreshold; }

int mateMoves(int score) {
  const int moves = (MateScore - std::abs(score) + 1) / 2;
  return score < 0 ? -moves : moves;
}

std::string evalText(int score) {
  if (isMateScore(score)) {
    const int moves = mateMoves(score);
    return (moves < 0 ? "#-" : "#") + std::to_string(std::abs(moves));
  }
  const int cp = std::abs(score);
  const std::string hundredths = std::to_string(cp % 100);
  return (score < 0 ? "-" : "") + std::to_string(cp / 100) + "." + (cp % 100 < 10 ? "0" : "") +
         hundredths;
}

double winningChances(int score, int gone) {
  if (isMateScore(score)) return score > 0 ? 1.0 : -1.0;
  // Worked out for the score's size and given its sign, so that a score and its
  // negation have chances of exactly opposite sign, and 0 has none: x87
  // arithmetic may leave a trace of the difference of two equal chances.
  if (score == 0) return 0.0;
  const WdlShape shape = wdlShape(VellWdlModel, gone);
  const int size = std::abs(score);
  const double chances = winChance(shape, size) - winChance(shape, -size);
  return score > 0 ? chances : -chances;
}

double chancesDrop(int best, int played, int gone) {
  // Equal scores drop nothing, exactly: x87 arithmetic may leave a trace of
  // the difference of two equal chances.
  if (played >= best) return 0.0;
  return std::max(0.0, winningChances(best, gone) - winningChances(played, gone));
}

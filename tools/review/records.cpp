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
Position analysedPosition;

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
  Weighing weighing{0, 0, 0, {}, {}, 0};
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
  weighing.againstScore = weighing.bestScore;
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

ReviewLimit deeperLimit(const ReviewLimit& limit, const ConfirmationLook& look) {
  if (limit.kind == ReviewLimit::Kind::Depth)
    return {limit.kind, std::min<int64_t>(limit.amount + look.extraPlies, 64)};
  return {limit.kind, limit.amount * look.factor};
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
  const Move first = best.moves.front();
  if (first == played) return {best.score, best.score, best.score, best.moves, best.moves, 0};
  const int gone = materialGone(pos);
  Weighing weighing = weighOnce(pos, played, first, limit);
  weighing.looks = 1;
  const int firstScore = weighing.againstScore;
  ReviewLimit last = limit;
  int lastFactor = 1;
  for (const ConfirmationLook& look : ConfirmationLooks) {
    const double drop = chancesDrop(weighing.bestScore, weighing.playedScore, gone);
    if (drop < look.from || drop >= look.below) break;
    const int looks = weighing.looks + 1;
    last = deeperLimit(limit, look);
    lastFactor = look.factor;
    weighing = weighOnce(pos, played, first, last);
    weighing.looks = looks;
  }
  const bool unmarked = chancesDrop(weighing.bestScore, weighing.playedScore, gone) < InaccuracyDrop;
  const bool firstFell = chancesDrop(firstScore, weighing.againstScore, gone) >= InaccuracyDrop;
  if (lastFactor == 1 || lastFactor > VerifyFactor || !unmarked || !firstFell) return weighing;
  // The first search's best move fell: look for a better one at the last limit.
  const SearchOutcome whole = searchPosition(pos, last);
  ++weighing.looks;
  if (whole.lines.empty() || whole.lines.front().moves.empty()) return weighing;
  const Move other = whole.lines.front().moves.front();
  if (other == played || other == first) return weighing;
  Weighing against = weighOnce(pos, played, other, last);
  against.looks = weighing.looks + 1;
  weighing.looks = against.looks;
  const bool larger = chancesDrop(against.bestScore, against.playedScore, gone) >
                      chancesDrop(weighing.bestScore, weighing.playedScore, gone);
  return larger ? against : weighing;
}

namespace {

// Position index as its record scores it first: the rules' verdict, or the
// search's outcome (empty when the rules decide), White's view.
struct PositionScore {
  int score;
  SearchOutcome outcome;
};

PositionScore scorePosition(const ReviewGame& game, int index, const ReviewLimit& limit) {
  GameState& state = replayTo(game, index);
  PositionScore scored{0, {0, 0, {}}};
  if (rulesDecide(game, index, state, scored.score)) return scored;
  scored.outcome = searchPosition(state.pos, limit);
  const int sign = state.pos.sideToMove == White ? 1 : -1;
  if (!scored.outcome.lines.empty()) scored.score = sign * scored.outcome.lines.front().score;
  return scored;
}

// A move from position index, whose search found a mate, that keeps a mate:
// the search of the position after it, as that position's record makes it,
// finds one for the mover, however much longer. Its score, White's view, or 0.
int mateKept(const ReviewGame& game, int index, const ReviewLimit& limit) {
  const int after = scorePosition(game, index + 1, limit).score;
  const bool whiteMoved = (int(game.firstSide) + index) % 2 == 0;
  const bool moverMates = isMateScore(after) && (after > 0) == whiteMoved;
  // One ply further from the mate than the position after the move.
  return moverMates ? (after > 0 ? after - 1 : after + 1) : 0;
}

}  // namespace

PositionRecord analysePosition(const ReviewGame& game, int index, const ReviewLimit& limit) {
  PositionRecord record{};
  if (index < 0 || size_t(index) > game.moves.size()) return record;
  const PositionScore scored = scorePosition(game, index, limit);
  // Copied out of the replay that scorePosition made: mateKept replays another.
  const Position& pos = analysedPosition = gameState.pos;
  record.materialGone = materialGone(pos);
  record.score = scored.score;
  const SearchOutcome& outcome = scored.outcome;
  record.depth = outcome.depth;
  record.nodes = outcome.nodes;
  if (outcome.lines.empty()) return record;
  const SearchLine& best = outcome.lines.front();
  describeLine(pos, best.moves, game.chess960, record.lineSan, &record.lineUci);
  if (!record.lineSan.empty()) record.bestMove = best.moves.front();
  if (size_t(index) == game.moves.size() || best.moves.empty()) return record;
  if (isBookMove(game, size_t(index) + 1)) return record;

  const Move played = game.moves[size_t(index)];
  const int sign = pos.sideToMove == White ? 1 : -1;
  const int kept = best.score > MateThreshold && best.moves.front() != played
                       ? mateKept(game, index, limit)
                       : 0;
  if (kept != 0) {
    record.weighed = true;
    record.bestScore = sign * best.score;
    record.playedScore = kept;
    return record;
  }
  const Weighing weighing = weighMove(pos, played, best, limit);
  record.weighed = true;
  record.bestScore = sign * weighing.bestScore;
  record.playedScore = sign * weighing.playedScore;
  record.looks = weighing.looks;
  describeLine(pos, weighing.bestLine, game.chess960, record.weighedLineSan,
               &record.weighedLineUci);
  describeLine(pos, weighing.playedLine, game.chess960, record.playedLineSan,
               &record.playedLineUci);
  const int ply = int(game.firstSide) + index;
  const Square lastTo = index > 0 ? moveTo(game.moves[size_t(index) - 1]) : NoSquare;
  record.good = lookForGoodMove(pos, game.firstMoveNumber + ply / 2, played, best, limit, lastTo);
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

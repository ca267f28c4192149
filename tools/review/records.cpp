// The record of one position: the game replayed up to it, the rules' verdict
// where they decide, else the engine's search, with its line in SAN.
#include <cstdlib>

#include "board/makemove.h"
#include "movegen/perft.h"
#include "search/wdl.h"
#include "tools/pgn/gameend.h"
#include "tools/review/analysis.h"
#include "tools/review/review.h"

namespace {

// The material gone from the board (see materialGone) at which the review
// reads the win/draw/loss model: the median of the positions it was fitted on.
// The judgement of a move then depends on the two scores alone, as a player
// reads them, and not on whether the move took something.
constexpr int ReviewMaterialGone = 47;

// Set by firstOfGame until the next search empties the table: a game may begin
// with positions the rules decide, which are not searched.
bool freshTablePending = false;

// Kept off the stack: a position holds its whole key history.
GameState gameState;
Position linePosition;

// The game's position after index moves, with the keys of those before it, so
// that the search sees repetitions.
GameState& replayTo(const ReviewGame& game, int index) {
  startGame(gameState, game.startFen.c_str(), game.chess960);
  for (int k = 0; k < index; ++k) playMove(gameState, game.moves[size_t(k)]);
  return gameState;
}

bool isLegal(Position& pos, Move move) {
  MoveList legal;
  generateLegalMoves(pos, legal);
  for (int i = 0; i < legal.count; ++i)
    if (legal.moves[i] == move) return true;
  return false;
}

// The line's first moves in SAN and UCI, up to ShortLinePlies and up to a move
// that is not legal where it stands (the table may have given the line's tail).
void describeLine(const Position& pos, const std::vector<Move>& line, bool chess960,
                  PositionRecord& record) {
  linePosition = pos;
  for (Move move : line) {
    if (int(record.lineSan.size()) >= ShortLinePlies || !isLegal(linePosition, move)) break;
    record.lineSan.push_back(moveToSan(linePosition, move));
    record.lineUci.push_back(moveToUci(linePosition, move, chess960));
    UndoRecord undo;
    makeMove(linePosition, undo, move);
  }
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

}  // namespace

PositionRecord analysePosition(const ReviewGame& game, int index, const ReviewLimit& limit,
                               bool firstOfGame) {
  PositionRecord record{0, 0, 0, NoMove, {}, {}};
  freshTablePending |= firstOfGame;
  if (index < 0 || size_t(index) > game.moves.size()) return record;
  GameState& state = replayTo(game, index);
  if (rulesDecide(game, index, state, record.score)) return record;

  const SearchOutcome outcome = searchPosition(state.pos, limit, freshTablePending);
  freshTablePending = false;
  record.score = state.pos.sideToMove == White ? outcome.score : -outcome.score;
  record.depth = outcome.depth;
  record.nodes = outcome.nodes;
  describeLine(state.pos, outcome.line, game.chess960, record);
  if (!record.lineSan.empty()) record.bestMove = outcome.line.front();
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

double winningChances(int score) {
  if (isMateScore(score)) return score > 0 ? 1.0 : -1.0;
  const WdlShape shape = wdlShape(VellWdlModel, ReviewMaterialGone);
  return winChance(shape, score) - winChance(shape, -score);
}

// Loading games for review: the PGN reader splits the text into games, and the
// engine's own rules replay each game's main line.
#include <cctype>
#include <memory>

#include "tools/pgn/fen.h"
#include "tools/pgn/gameend.h"
#include "tools/review/book.h"
#include "tools/review/otherverdicts.h"
#include "tools/review/review.h"

namespace {

std::string squeezedLowerCase(const std::string& text) {
  std::string squeezed;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c)))
      squeezed += char(std::tolower(static_cast<unsigned char>(c)));
  return squeezed;
}

// The game is chess: no Variant tag, one that names the standard game or a
// set-up position, or Chess960.
bool isChessVariant(const PgnGame& game) {
  const std::string variant = squeezedLowerCase(tagValue(game, "Variant"));
  return variant.empty() || variant == "standard" || variant == "chess" || variant == "normal" ||
         variant == "fromposition" || isChess960(game);
}

bool isResult(const std::string& text) {
  return text == "1-0" || text == "0-1" || text == "1/2-1/2" || text == "*";
}

// The comment without its "[%eval ...]" commands, blanks squeezed.
std::string withoutEvals(const std::string& comment) {
  std::string kept;
  for (size_t i = 0; i < comment.size();) {
    if (comment.compare(i, 6, "[%eval") == 0) {
      const size_t close = comment.find(']', i);
      i = close == std::string::npos ? comment.size() : close + 1;
      continue;
    }
    const bool blank = std::isspace(static_cast<unsigned char>(comment[i])) != 0;
    if (!blank || (!kept.empty() && kept.back() != ' ')) kept += blank ? ' ' : comment[i];
    ++i;
  }
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  return kept;
}

// Fills in each move's SAN, UCI text and the position after it, replaying the
// moves from the game's start.
void describeMoves(const PgnGame& pgn, ReviewGame& game, GameState& state) {
  startRecordedGame(pgn, state);
  game.firstSide = Colour(state.pos.sideToMove);
  const int firstSide = int(game.firstSide);
  game.startFen = fenOf(state.pos, game.firstMoveNumber);
  game.fens.push_back(game.startFen);
  game.book.push_back(bookName(state.pos));
  for (size_t k = 0; k < game.moves.size(); ++k) {
    const Move move = game.moves[k];
    game.san.push_back(moveToSan(state.pos, move));
    game.uci.push_back(moveToUci(state.pos, move, game.chess960));
    playMove(state, move);
    game.fens.push_back(fenOf(state.pos, game.firstMoveNumber + int(firstSide + k + 1) / 2));
    game.book.push_back(bookName(state.pos));
  }
  game.opening = openingAt(game, game.moves.size());
}

GameLoad loadGame(const PgnGame& pgn, int number, GameState& state) {
  GameLoad load{number, false, ReviewGame{}, std::string(), pgn.firstLine, std::string(), 0};
  if (!pgn.syntaxError.empty() && !pgn.onlyResultMissing) {
    load.error = pgn.syntaxError;
    load.line = pgn.errorLine;
    return load;
  }
  if (!isChessVariant(pgn)) {
    load.error = "the variant " + excerpt(tagValue(pgn, "Variant")) + " is not chess";
    return load;
  }
  if (!startRecordedGame(pgn, state)) {
    load.error = "unreadable FEN tag";
    return load;
  }
  ReviewGame& game = load.game;
  const MovePlay play = playRecordedMoves(pgn, state, false, &game.moves);
  if (!play.error.empty()) {
    load.error = play.error;
    load.line = play.errorLine;
    return load;
  }
  game.tags = pgn.tags;
  game.chess960 = isChess960(pgn);
  const std::string fen = tagValue(pgn, "FEN");
  game.firstMoveNumber = fen.empty() ? 1 : fullMoveNumber(fen);
  describeMoves(pgn, game, state);
  for (const std::string& comment : pgn.comments) game.comments.push_back(withoutEvals(comment));
  game.nags = pgn.nags;
  game.variations = pgn.variations;
  dropOtherVerdicts(game);
  const std::string resultTag = tagValue(pgn, "Result");
  game.result = !pgn.result.empty() ? pgn.result : isResult(resultTag) ? resultTag : "*";
  // The moves were played on state: it holds the final position.
  load.warning = resultConflict(pgn, game.result, endOfGame(state), Colour(state.pos.sideToMove));
  if (!load.warning.empty()) load.warningLine = pgn.resultLine ? pgn.resultLine : pgn.firstLine;
  load.ok = true;
  return load;
}

}  // namespace

std::vector<GameLoad> loadGames(const std::string& pgnText) {
  const std::vector<PgnGame> games = readPgn(pgnText);
  // About 9 KB: kept off the stack, which is small in a browser.
  auto state = std::make_unique<GameState>();
  std::vector<GameLoad> loads;
  for (size_t i = 0; i < games.size(); ++i) loads.push_back(loadGame(games[i], int(i) + 1, *state));
  return loads;
}

// Reading match openings, with the PGN reader for move lists and the referee's
// game state to check that every opening is legal and leaves a game to play.
#include "tools/match/openings.h"

#include <memory>
#include <sstream>

#include "tools/match/referee.h"
#include "tools/pgn/pgn.h"

const char* const BuiltInOpenings =
#include "tools/match/openings.inc"
    ;

namespace {

// A line's first word is a FEN's board when it holds the rank separators.
bool isFenLine(const std::string& line) {
  const std::string first = line.substr(0, line.find(' '));
  return first.find('/') != std::string::npos;
}

// Plays the line's moves on game; the problem, or an empty text.
std::string playOpeningMoves(const std::string& line, GameState& game, Opening& opening,
                             bool chess960) {
  const std::vector<PgnGame> parsed = readPgn(line + " *");
  if (parsed.size() != 1) return "not a move list";
  if (!parsed[0].syntaxError.empty()) return parsed[0].syntaxError;
  opening.name = parsed[0].finalComment;
  for (const std::string& san : parsed[0].moves) {
    const SanReading reading = readSan(game.pos, san);
    if (reading.status != SanStatus::Matched && reading.status != SanStatus::NonStandard)
      return "move " + san + " is not a legal move in SAN";
    opening.sanMoves.push_back(moveToSan(game.pos, reading.move));
    opening.uciMoves.push_back(moveToUci(game.pos, reading.move, chess960));
    playMove(game, reading.move);
  }
  return std::string();
}

// Reads one line into opening; the problem, or an empty text.
std::string readOpeningLine(const std::string& line, GameState& game, Opening& opening,
                            bool chess960) {
  if (isFenLine(line)) {
    opening.fen = line;
    if (!startGame(game, line.c_str(), chess960)) return "not a playable FEN";
  } else {
    startGame(game, nullptr, chess960);
    const std::string problem = playOpeningMoves(line, game, opening, chess960);
    if (!problem.empty()) return problem;
  }
  if (endOfGame(game) != GameEnd::Other) return "the game is already over";
  return std::string();
}

}  // namespace

bool readOpenings(const std::string& text, std::vector<Opening>& openings, std::string& error,
                  bool chess960) {
  auto game = std::make_unique<GameState>();
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    const size_t last = line.find_last_not_of(" \t\r");
    Opening opening;
    const std::string problem =
        readOpeningLine(line.substr(first, last - first + 1), *game, opening, chess960);
    if (!problem.empty()) {
      error = "line " + std::to_string(number) + ": " + problem;
      return false;
    }
    openings.push_back(opening);
  }
  if (openings.empty()) {
    error = "no openings";
    return false;
  }
  return true;
}

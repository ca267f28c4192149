// Game records in PGN: reading them, the standard algebraic notation (SAN) of
// moves, and replaying a game with the engine's own move generator to see that
// every move is legal and how the game ended.
#pragma once

#include <string>
#include <vector>

#include "board/position.h"
#include "tools/pgn/gameend.h"

struct PgnTag {
  std::string name;
  std::string value;
};

// One game as read, before any move is checked.
struct PgnGame {
  std::vector<PgnTag> tags;
  std::vector<std::string> moves;  // main-line SAN; move numbers, NAGs and variations left out
  std::string result;        // the closing marker "1-0", "0-1", "1/2-1/2" or "*"; empty if none
  std::string finalComment;  // the last main-line comment before the marker
  std::string syntaxError;   // empty when the record reads cleanly
};

// Every game of a PGN text, in order.
std::vector<PgnGame> readPgn(const std::string& text);

// The value of the game's tag, or an empty text when it has none.
std::string tagValue(const PgnGame& game, const char* name);

// The full-move number field of a FEN, 1 when absent or unreadable.
int fullMoveNumber(const std::string& fen);

// SAN of a legal move of pos, with its check ("+") or mate ("#") sign.
std::string moveToSan(Position& pos, Move move);

enum class SanStatus { Matched, Malformed, Illegal, Ambiguous, NonStandard };

struct SanReading {
  SanStatus status;
  Move move;           // the one legal move the text names (Matched, NonStandard), else NoMove
  std::string detail;  // the correct SAN (NonStandard) or the candidates (Ambiguous)
};

// Reads a SAN text against the legal moves of pos. Trailing "!" and "?" marks
// are allowed; anything else must be exactly the SAN of one legal move.
SanReading readSan(Position& pos, const std::string& san);

struct GameReplay {
  bool ok;            // every move legal and standard, and the result fits the end
  std::string error;  // the first problem found, when not ok
  int plies;          // moves played before the end or the first bad move
  GameEnd end;        // how the final position ends the game, by the rules where they decide
};

// Plays the game from its FEN tag's position (or the start position) and checks
// that the result is a finished game's and agrees with the final position.
GameReplay replayGame(const PgnGame& game);

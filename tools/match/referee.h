// The match referee: it reads the engines' moves in UCI coordinates against the
// legal moves, and decides when and how a game ends.
#pragma once

#include <string>

#include "tools/pgn/gameend.h"

// The legal move of the current position that text names in UCI coordinates
// ("e2e4", "e7e8q"), or NoMove. Castling reads as the king's move ("e1g1"), or
// in chess960 as the king taking its own rook ("e1h1"), as engines write it.
Move legalMoveNamed(Position& pos, const std::string& text, bool chess960 = false);

// True when text has the shape of a UCI move, legal or not.
bool looksLikeUciMove(const std::string& text);

struct Verdict {
  bool over;
  std::string result;       // "1-0", "0-1" or "1/2-1/2" once over
  std::string termination;  // the PGN Termination tag: "normal", "adjudication", ...
  std::string reason;       // in words, for the game's last comment and the progress line
};

// The verdict of the rules on the game's current position, after plies half
// moves; a game that reaches maxPlies without an end is adjudicated a draw.
Verdict judgePosition(GameState& game, int plies, int maxPlies);

// A lost game for loser, with the PGN termination and the reason.
Verdict forfeit(Colour loser, const char* termination, const std::string& reason);

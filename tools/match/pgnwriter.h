// A match game as PGN: the seven standard tags, the variant and the opening's
// position, the time control and how the game ended, and every engine move with
// its score, depth and time as a comment.
#pragma once

#include <string>

#include "tools/match/game.h"

struct PgnHeader {
  std::string event;
  std::string date;  // "YYYY.MM.DD"
  int round;
  std::string white;
  std::string black;
  std::string timeControl;  // the PGN TimeControl value
};

// The PGN TimeControl of a move limit: "10+0.1" for a clock in seconds, "-" otherwise.
std::string pgnTimeControl(const MoveLimit& limit);

std::string gameToPgn(const GameRecord& record, const PgnHeader& header);

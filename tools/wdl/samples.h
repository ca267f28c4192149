// The positions a win/draw/loss model is fitted on, read from match games: each
// move of the chosen player that carries its search score in the comment the
// match runner writes ("+0.31/12 0.84s"), with the game's result for that player.
#pragma once

#include <string>
#include <vector>

enum class Outcome { Loss = 0, Draw = 1, Win = 2 };

struct WdlSample {
  int score;         // centipawns, from the mover's side
  int materialGone;  // material taken off the board before the move (see materialGone)
  int moveNumber;    // the full-move number of the position
  Outcome outcome;   // for the mover
  int game;          // the game's number in its file, from 1
};

// What the reading kept and left out.
struct SampleCounts {
  int games = 0;       // games read
  int gamesUsed = 0;   // games with a result and the player in them
  int unfinished = 0;  // games without a decisive or drawn result, or that do not replay
  int unscored = 0;    // the player's moves without a score: opening moves, or none given
  int mates = 0;       // the player's moves with a mate score
};

// The samples of every game of a PGN text where a player's name begins with
// player (both sides in a game against itself).
std::vector<WdlSample> readSamples(const std::string& pgn, const std::string& player,
                                   SampleCounts& counts);

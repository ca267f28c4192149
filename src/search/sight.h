// What a player sees of a move before looking deeper: how readily the eye falls
// on it, and whether it lets the opponent mate at once. The levels for beginners
// overlook moves by how visible they are, and sometimes miss a mate threat.
#pragma once

#include "board/position.h"

enum class Visibility {
  Recapture,  // a capture that loses no material while the mover is behind:
              // taking back what was just taken, as a rule
  Obvious,    // a check, a capture that does not lose material, a promotion
  Ordinary,   // anything else
  Hidden,     // a quiet backward move, a long diagonal move, a knight fork, or a
              // quiet move while there is material to take
};

// How visible move (legal, of the side to move) is in pos.
Visibility visibilityOf(Position& pos, Move move);

// The opponent's move that mates at once after move (legal, of the side to move),
// or NoMove when there is none.
Move mateInOneAfter(Position& pos, Move move);

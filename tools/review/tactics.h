// The tactic by which a line wins a piece: a fork, a pin or a discovered
// attack that the reply to the move plays, or a piece the move left
// undefended. Read on the board, from the attacks, defences and pins of the
// positions before the move, after it and after the reply.
#pragma once

#include <vector>

#include "board/position.h"
#include "tools/review/lineplay.h"
#include "tools/review/reasonrecord.h"

struct PieceOn {
  int code;  // PieceCode
  Square square;
};

struct Tactic {
  TacticKind kind;
  // The piece that strikes: the reply's for a fork, the pinning slider, the
  // slider a discovered attack opens; for an undefended piece, its captor.
  PieceOn striker;
  // What it strikes, the king first, then the most valuable: a fork's pieces;
  // the pinned piece and the one behind it; the discovered attack's target
  // (after the king, for a discovered check, the piece the reply attacks); the
  // piece left undefended.
  std::vector<PieceOn> targets;
  bool strikerMoved;  // the reply moved the striker there
  Square struck;      // where the piece the line wins stands after the reply
};

// How line (the move played from before, the reply and its sequel) comes to
// win lost, a piece of the side that played the move: through a tactic that
// stands on the board after the reply and strikes that piece, or kind None.
Tactic findTactic(const Position& before, const PlayedLine& line, const MaterialGain& lost);

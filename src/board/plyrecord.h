// The per-ply search record. It sits this low because the legality test, the
// evasion generator and the move picker read it; it includes nothing above the board.
#pragma once

#include "board/types.h"

// Where the side to move would give check, found once per node: the squares from
// which a piece of each type (indexed by PieceType, 0 unused) attacks the enemy
// king on the board as it stands, and the own pieces that stand alone between an
// own slider and that king, so that leaving the line uncovers a check.
struct CheckSquares {
  Bitboard byType[8];
  Bitboard discoverers;
};

struct PlyRecord {
  int inCheck;          // 1 when the side to move is in check at this node
  Bitboard pinned;      // pinned pieces of the side to move
  Move hashMove;        // the node's table move, or NoMove
  Move killer1;         // newest quiet move that cut off at this ply
  Move killer2;         // the killer1 before it
  int lastTacticalTo;   // destination of the latest tactical move tried here; 64 = none
  CheckSquares checks;  // the checks the side to move can give here
};

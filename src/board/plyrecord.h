// The per-ply search record. It sits this low because the legality test, the
// evasion generator and the move picker read it; it includes nothing above the board.
#pragma once

#include "board/types.h"

struct PlyRecord {
  int inCheck;          // 1 when the side to move is in check at this node
  Bitboard pinned;      // pinned pieces of the side to move
  Move hashMove;        // the node's table move, or NoMove
  Move killer1;         // newest quiet move that cut off at this ply
  Move killer2;         // the killer1 before it
  int lastTacticalTo;   // destination of the latest tactical move tried here; 64 = none
};

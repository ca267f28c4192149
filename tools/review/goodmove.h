// The second look at a move played that is the engine's best: whether every
// other move loses at least a mistake's worth (the only move; a blunder's worth
// by the deeper look), or whether it gives up material that its own line wins
// back (a brilliant move), each only where a deeper search agrees that it is
// the best.
#pragma once

#include "board/position.h"
#include "tools/review/analysis.h"
#include "tools/review/review.h"

// The move played from pos, the moveNumber-th, when best (the first search's
// line, scored for the side to move) begins with it; lastTo is the square the
// move before landed on (NoSquare at the start): taking a piece there is the
// obvious reply, which needs no praise. A brilliant move also leaves the mover
// no worse than a mistake's worth of winning chances below equal.
GoodMove lookForGoodMove(const Position& pos, int moveNumber, Move played, const SearchLine& best,
                         const ReviewLimit& limit, Square lastTo);

// The search stack, the quiet-move history and the draw test of search nodes.
#pragma once

#include "board/position.h"
#include "board/plyrecord.h"
#include "movegen/history.h"

extern PlyRecord searchStack[MaxPly];

// True for a draw by the fifty-move rule or by repetition.
bool isDraw(const Position& pos);

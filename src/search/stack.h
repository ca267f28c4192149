// The search stack, the quiet-move history and the draw test of search nodes.
#pragma once

#include "board/position.h"
#include "search/plyrecord.h"

extern PlyRecord searchStack[MaxPly];
// [PieceCode of the mover][destination], kept within -32000..32000.
extern int32_t history[16][64];

// True for a draw by the fifty-move rule or by repetition.
bool isDraw(const Position& pos);

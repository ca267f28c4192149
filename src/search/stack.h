// The draw test of search nodes. (The ply records themselves live in each
// thread's search context.)
#pragma once

#include "board/position.h"

// True for a draw by the fifty-move rule or by repetition.
bool isDraw(const Position& pos);

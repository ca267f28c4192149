// The quiet-move history: how often a piece moving to a square caused a cut-off.
// Each searching thread keeps its own; the move picker orders quiet moves by it.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "movegen/movelist.h"

inline constexpr int32_t HistoryLimit = 32000;

// [PieceCode of the mover][destination], kept within -HistoryLimit..HistoryLimit.
using HistoryTable = int32_t[16][64];

// Scores the moves of list from index first on by history, then sorts the whole
// list (stably, best first), so that moves already there keep their own scores.
void orderByHistory(MoveList& list, int first, const Position& pos, const HistoryTable& history);

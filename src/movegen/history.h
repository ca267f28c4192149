// The quiet-move history: how often a piece moving to a square caused a cut-off.
// The search writes it and the quiet-move generator orders by it.
#pragma once

#include <cstdint>

inline constexpr int32_t HistoryLimit = 32000;

// [PieceCode of the mover][destination], kept within -HistoryLimit..HistoryLimit.
extern int32_t history[16][64];

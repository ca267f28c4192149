// The FEN text of a position, for game records: the review's positions and the
// match's Chess960 openings.
#pragma once

#include <string>

#include "board/position.h"

// The position as FEN with the given full-move number. Castling rights are
// written as X-FEN: K, Q, k, q for a right whose rook is the outermost one on
// its side of the king (always so in the standard game), the rook's file
// otherwise; so the text reads back as the same position in either game.
std::string fenOf(const Position& pos, int fullMoveNumber);

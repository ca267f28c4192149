// The 960 start positions of Chess960, numbered 0..959 in the usual scheme, as
// the match runner's openings.
#pragma once

#include <string>
#include <vector>

#include "tools/match/openings.h"

inline constexpr int Chess960Positions = 960;

// The FEN of start position number (0..959); 518 is the standard game's.
// Castling is KQkq: each rook is the outermost one on its side of the king.
std::string chess960Fen(int number);

// All 960 start positions in order, each named "Chess960 #N".
std::vector<Opening> chess960Openings();

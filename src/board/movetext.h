// Coordinate text of a move ("e2e4", "e7e8q"), as the protocol prints it.
#pragma once

#include "board/position.h"

// Lower-case letter of the piece a promotion kind creates: n, b (either bishop
// code), r or q.
char promotionLetter(int kind);

// The square a castling move's text names as its destination: the king's
// landing square, or, in Chess960 notation, the square of the rook it castles
// with ("e1h1", the king taking its own rook).
Square castlingTextSquare(const Position& pos, Move castling, bool chess960);

// Makes moveToText write castling moves as castlingTextSquare does for pos. The
// rooks' start squares stay those of pos until the next call, which the position
// command makes for every game it sets up. Until then castling reads as the king's move.
void setCastlingText(const Position& pos, bool chess960);

// The move's coordinate text. The text lives in one static buffer that the next
// call overwrites; copy it to keep two at once. NoMove reads "a1a1".
const char* moveToText(Move move);

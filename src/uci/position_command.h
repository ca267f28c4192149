// The "position" command, the engine's current position, and the reading of
// move texts ("e2e4", "e7e8q") against the generated moves.
#pragma once

#include "board/movetext.h"
#include "board/position.h"

// The one position the engine thinks about; only positionCommand changes it.
extern Position currentPosition;

// Rebuilds currentPosition from a "position" line ("startpos" or "fen <FEN>",
// optionally followed by "moves" and move texts). An empty line gives the empty
// board.
void positionCommand(const char* line);

// The move of the side to move in currentPosition that text names, or NoMove.
// Reads the text up to its first blank or its end; only texts of four or five
// characters can name a move, a fifth one being the promotion letter (either case).
Move textToMove(const char* text);


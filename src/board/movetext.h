// Coordinate text of a move ("e2e4", "e7e8q"), as the protocol prints it.
#pragma once

#include "board/types.h"

// Lower-case letter of the piece a promotion kind creates: n, b (either bishop
// code), r or q.
char promotionLetter(int kind);

// The move's coordinate text. The text lives in one static buffer that the next
// call overwrites; copy it to keep two at once. NoMove reads "a1a1".
const char* moveToText(Move move);

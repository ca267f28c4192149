// Position set-up and keys (stub until the board lands).
#include "board/position.h"

void initZobristKeys() {}

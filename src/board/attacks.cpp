// Attack tables (stub until the board lands).
#include "board/attacks.h"

void initAttackTables() {}
void initMagicTables() {}

// perft and divide (stub until move generation lands).
#include "tools/commands.h"

int perftCommand(int, char**) { return 2; }
int divideCommand(int, char**) { return 2; }

// eval (stub until the evaluation lands).
#include "tools/commands.h"

int evalCommand(int, char**) { return 2; }

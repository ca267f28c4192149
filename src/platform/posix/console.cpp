// Standard input's set-up on POSIX: a terminal needs no preparation.
#include "platform/console.h"

#include <unistd.h>

bool prepareConsoleInput() { return isatty(0) != 0; }

// The terminal test of the native tools, POSIX and Windows alike.
#include <unistd.h>

#include <cstdio>

#include "tools/review/terminal.h"

bool standardErrorIsTerminal() { return isatty(fileno(stderr)) != 0; }

// Standard input's set-up in WebAssembly: the lines come from JavaScript, never
// from a terminal.
#include "platform/console.h"

bool prepareConsoleInput() { return false; }

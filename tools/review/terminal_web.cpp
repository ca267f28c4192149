// The terminal test of the WebAssembly tool under node, whose C library calls
// every standard stream a terminal: node itself is asked.
#include <emscripten/emscripten.h>

#include "tools/review/terminal.h"

bool standardErrorIsTerminal() {
  return EM_ASM_INT({ return process.stderr.isTTY ? 1 : 0; }) != 0;
}

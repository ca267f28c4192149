// vell-tool speed where there are no POSIX processes and pipes to drive engines
// through (the Windows and WebAssembly tools): the command only says where to
// find it.
#include <cstdio>

#include "tools/commands.h"

int speedCommand(int, char**) {
  std::fprintf(stderr, "vell-tool speed: not available in this build; use the Linux vell-tool\n");
  return 2;
}

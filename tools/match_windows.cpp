// vell-tool match on Windows: the match runner drives its engines through POSIX
// processes and pipes, so the Windows tool only says where to find it.
#include <cstdio>

#include "tools/commands.h"

int matchCommand(int, char**) {
  std::fprintf(stderr, "vell-tool match: not available on Windows; use the Linux vell-tool\n");
  return 2;
}

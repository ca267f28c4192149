// Argument reading shared by the vell-tool commands.
#include "tools/arguments.h"

#include <cstring>

bool parseDepthArgument(const char* text, int maxDepth, int& depth) {
  if (*text == '\0') return false;
  depth = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    depth = depth * 10 + (*c - '0');
    // Checking the limit after each digit stops long input before depth can overflow: with
    // maxDepth 64, "100" fails on its third digit and leaves 100 in depth.
    if (depth > maxDepth) return false;
  }
  return true;
}

bool takeFlag(int& argc, char**& argv, const char* flag) {
  if (argc < 1 || std::strcmp(argv[0], flag) != 0) return false;
  --argc;
  ++argv;
  return true;
}

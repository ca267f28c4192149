// Argument reading shared by the vell-tool commands.
#include "tools/arguments.h"

bool parseDepthArgument(const char* text, int maxDepth, int& depth) {
  if (*text == '\0') return false;
  depth = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    depth = depth * 10 + (*c - '0');
    if (depth > maxDepth) return false;
  }
  return true;
}

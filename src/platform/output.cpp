// Protocol output: formatted lines on standard output.
#include "platform/output.h"

#include <cstdarg>
#include <cstdio>

void printAndFlush(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fflush(stdout);
}

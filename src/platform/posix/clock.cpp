// The millisecond clock on POSIX: CLOCK_MONOTONIC is unaffected by changes of the date.
#include "platform/clock.h"

#include <time.h>

int64_t monotonicMillis() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

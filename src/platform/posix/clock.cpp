// The millisecond clock on POSIX: CLOCK_MONOTONIC is unaffected by changes of the date.
#include "platform/clock.h"

#include <time.h>

int64_t monotonicMillis() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void pauseMillis(int ms) {
  if (ms < 1) ms = 1;
  timespec pause{ms / 1000, long(ms % 1000) * 1000000L};
  // A signal may end the pause early; the caller looks at the clock anyway.
  nanosleep(&pause, nullptr);
}

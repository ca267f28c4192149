// The per-search limits record, the search clock, and the flags that "stop" and
// "ponderhit" raise while a search runs.
#pragma once

#include <cstdint>

struct SearchLimits {
  int32_t ponder;
  int32_t infinite;
  int64_t wtime, btime;
  int64_t winc, binc;
  int16_t movestogo;
  int16_t depth;              // plies
  int64_t nodeLimit;          // compared as unsigned
  int64_t movetime;           // ms
  int16_t mate;
  int32_t stopRequested;
  int32_t ponderhitReceived;
};

// Wall times in seconds.
struct SearchClock {
  double start;
  double current;
  double elapsed;
};

extern SearchLimits searchLimits;
extern SearchClock searchClock;

// Sets start and current time to now and elapsed time to zero.
void startClock(SearchClock& clock);

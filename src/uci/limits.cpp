// Storage for the search limits and clock.
#include "uci/limits.h"

#include "platform/clock.h"

SearchLimits searchLimits;
SearchClock searchClock;

void startClock(SearchClock& clock) {
  clock.start = clock.current = double(monotonicMillis()) / 1000.0;
  clock.elapsed = 0.0;
}

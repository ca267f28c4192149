// The wait of a level's thinking time.
#include "search/thinkingtime.h"

#include "platform/clock.h"
#include "search/timecontrol.h"

namespace {

// The longest pause between two polls of the input, in ms: "stop" waits at most
// about this long, and a poll costs next to nothing at this rate.
constexpr int PollInterval = 5;

bool waitEnded() { return searchLimits.stopRequested || searchLimits.ponderhitReceived; }

}  // namespace

void takeThinkingTime() {
  const double end = searchClock.start + timeGiven();
  for (;;) {
    const double left = end - double(monotonicMillis()) / 1000.0;
    if (left <= 0.0 || waitEnded()) return;
    pollInput();
    if (waitEnded()) return;
    const int ms = int(left * 1000.0) + 1;
    pauseMillis(ms < PollInterval ? ms : PollInterval);
  }
}

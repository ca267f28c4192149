// The "setoption" command. Options are found by fixed texts anywhere in the line,
// so one line may set several.
#include "uci/options.h"

#include <cstring>

#include "search/driver.h"
#include "search/options.h"
#include "search/tt.h"
#include "uci/numbers.h"

namespace {

struct TrafficText {
  const char* text;
  TrafficLimit mode;
};

// Tested in this order; a later match overrides an earlier one.
constexpr TrafficText TrafficTexts[] = {
    {"Traffic Limit value Normal", TrafficNormal},
    {"Traffic Limit value Ultrafast", TrafficUltrafast},
    {"Traffic Limit value Fast", TrafficFast},
    {"Traffic Limit value Analyse", TrafficAnalyse},
    {"Traffic Limit value Ignore", TrafficIgnore},
};

bool tableResizePending = false;

}  // namespace

void setOptionCommand(const char* line) {
  if (std::strstr(line, "Hash value")) {
    engineOptions.hash = int32_t(clampNumber(numberAfter(line, "Hash value"), INT32_MIN, INT32_MAX));
    // The running search keeps its table; the new one comes with its answer.
    if (searchInProgress())
      tableResizePending = true;
    else
      ttResize(engineOptions.hash);
  }
  for (const TrafficText& t : TrafficTexts)
    if (std::strstr(line, t.text)) engineOptions.trafficLimit = t.mode;
  if (std::strstr(line, "Traffic Depth value")) {
    const int64_t plies = clampNumber(numberAfter(line, "Traffic Depth value"), INT32_MIN / 2, INT32_MAX / 2);
    engineOptions.trafficDepth = int32_t(2 * plies);
  }
}

void applyDeferredOptions() {
  if (!tableResizePending) return;
  tableResizePending = false;
  ttResize(engineOptions.hash);
}

// The millisecond clock in the browser and under node: performance.now(), which
// counts from the page's or worker's start and never goes backwards.
#include "platform/clock.h"

#include <emscripten/emscripten.h>

int64_t monotonicMillis() { return int64_t(emscripten_get_now()); }

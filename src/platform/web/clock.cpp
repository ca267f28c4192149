// The millisecond clock in the browser and under node: performance.now(), which
// counts from the page's or worker's start and never goes backwards. A pause
// suspends the module through Asyncify while a timer runs, so that the event
// loop delivers the lines sent meanwhile.
#include "platform/clock.h"

#include <emscripten/emscripten.h>

int64_t monotonicMillis() { return int64_t(emscripten_get_now()); }

EM_ASYNC_JS(void, waitForTimer, (int ms),
            { await new Promise(function(r) { setTimeout(r, ms); }); });

void pauseMillis(int ms) { waitForTimer(ms < 1 ? 1 : ms); }

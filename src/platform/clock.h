// A monotonic millisecond clock: the engine's wall time for search budgets.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary fixed moment; never goes backwards.
int64_t monotonicMillis();

// A monotonic millisecond clock: the engine's wall time for search budgets, and a
// pause that lets time pass without using the processor.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary fixed moment; never goes backwards.
int64_t monotonicMillis();

// Lets about ms milliseconds pass (at least one) without using the processor; in
// WebAssembly the event loop runs meanwhile, so that input can arrive.
void pauseMillis(int ms);

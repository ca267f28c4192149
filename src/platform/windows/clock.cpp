// The millisecond clock on Windows. GetTickCount64 rather than GetTickCount:
// the 32-bit count wraps after 49.7 days of uptime, and a search running across
// the wrap would see its elapsed time jump backwards and never end on time.
#include "platform/clock.h"

#include <windows.h>

int64_t monotonicMillis() { return int64_t(GetTickCount64()); }

void pauseMillis(int ms) { Sleep(DWORD(ms < 1 ? 1 : ms)); }

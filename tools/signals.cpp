// The handler of the signals that end vell-tool.
#include "tools/signals.h"

#include <csignal>

namespace {

constexpr int MaxCleanups = 4;
SignalCleanup cleanups[MaxCleanups];
volatile std::sig_atomic_t cleanupCount = 0;

// The signals whose default action ends the program and that a handler may
// catch; not the faults (a segmentation fault, an abort), whose handler would
// hide them from a debugger and the sanitizers.
constexpr int EndingSignals[] = {
    SIGINT, SIGTERM,
#ifndef _WIN32
    SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
#endif
};

constexpr int SignalCount = int(sizeof EndingSignals / sizeof EndingSignals[0]);
// What each signal did before: one that was ignored (under nohup, say) stays so.
void (*earlierHandlers[SignalCount])(int);

void onEndingSignal(int signal) {
  for (int i = 0; i < cleanupCount; ++i) cleanups[i]();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void cleanUpOnEndingSignals(SignalCleanup cleanup) {
  for (int i = 0; i < cleanupCount; ++i)
    if (cleanups[i] == cleanup) return;
  if (cleanupCount == MaxCleanups) return;
  cleanups[cleanupCount] = cleanup;
  cleanupCount = cleanupCount + 1;
  if (cleanupCount > 1) return;
  for (int i = 0; i < SignalCount; ++i) {
    earlierHandlers[i] = std::signal(EndingSignals[i], onEndingSignal);
    if (earlierHandlers[i] == SIG_IGN) std::signal(EndingSignals[i], SIG_IGN);
  }
}

void dropSignalCleanups() {
  if (cleanupCount == 0) return;
  cleanupCount = 0;
  for (int i = 0; i < SignalCount; ++i) std::signal(EndingSignals[i], earlierHandlers[i]);
}

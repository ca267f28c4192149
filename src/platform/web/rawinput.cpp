// Raw input in WebAssembly: JavaScript queues the protocol lines (input.js), a
// read that finds none suspends the module until one arrives, and the probe lets
// the event loop run now and then, so that a line sent during a search can
// reach the queue at all. Both suspensions go through Asyncify.
#include "platform/rawinput.h"

#include <emscripten/emscripten.h>

namespace {

// The longest a search computes without letting the event loop deliver a line:
// "stop" waits at most this long, and each yield costs a small fraction of it.
constexpr double YieldIntervalMs = 10.0;

double lastYield = 0.0;

}  // namespace

// Copies up to size queued bytes into buffer; the count, 0 when none are queued.
EM_JS(int, takeQueuedInput, (char* buffer, int size),
      { return Module.vellInput.take(buffer, size); });

// 1 once the input is closed and every queued byte has been read.
EM_JS(int, inputFinished, (), { return Module.vellInput.finished() ? 1 : 0; });

// Suspends until a line is queued or the input closes.
EM_ASYNC_JS(void, waitForInput, (), { await Module.vellInput.arrival(); });

// Suspends until the event loop has run the tasks that are due.
EM_ASYNC_JS(void, yieldToEventLoop, (), { await Module.vellInput.yieldNow(); });

int readSome(int, char* buffer, int size) {
  for (;;) {
    const int got = takeQueuedInput(buffer, size);
    if (got > 0) return got;
    if (inputFinished()) return InputEnded;
    waitForInput();
    lastYield = emscripten_get_now();
  }
}

// What is queued, after letting the event loop run when it has not for a while.
int readReady(int, char* buffer, int size) {
  const double now = emscripten_get_now();
  if (now - lastYield >= YieldIntervalMs) {
    yieldToEventLoop();
    lastYield = emscripten_get_now();
  }
  const int got = takeQueuedInput(buffer, size);
  if (got > 0) return got;
  return inputFinished() ? InputEnded : 0;
}

// The build has no other thread that could ask.
bool inputReadable(int) { return false; }

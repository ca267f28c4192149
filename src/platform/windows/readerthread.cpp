// The reader thread. It only reads: it blocks in ReadFile and appends what comes
// to a buffer that the engine's thread drains, so lines are still dispatched
// on the engine's thread and the search stays single-threaded. Win32 threads
// and synchronisation, so that the program imports nothing beyond KERNEL32.
#include "platform/windows/readerthread.h"

#include <cstring>

#include "platform/rawinput.h"

namespace {

constexpr DWORD BufferBytes = 65536;
constexpr DWORD BlockBytes = 4096;  // one read of the thread

struct ReaderState {
  HANDLE input;
  CRITICAL_SECTION lock;
  HANDLE bytesOrEnd;  // manual reset: set while bytes wait or the input has ended
  HANDLE room;        // manual reset: set while a whole block fits into the buffer
  DWORD count;        // bytes waiting, from bytes[0]
  bool ended;
  char bytes[BufferBytes];
};

ReaderState state;
bool started = false;

DWORD WINAPI readLoop(LPVOID) {
  static char block[BlockBytes];
  for (;;) {
    WaitForSingleObject(state.room, INFINITE);
    DWORD got = 0;
    // The thread serves only a handle that cannot be peeked, a socket or a Unix
    // pipe: there a read of no bytes is the end, never a write of no bytes.
    const BOOL read = ReadFile(state.input, block, BlockBytes, &got, nullptr);
    const bool more = (read || GetLastError() == ERROR_MORE_DATA) && got > 0;
    EnterCriticalSection(&state.lock);
    if (more) {
      std::memcpy(state.bytes + state.count, block, got);
      state.count += got;
      if (BufferBytes - state.count < BlockBytes) ResetEvent(state.room);
    } else {
      state.ended = true;
    }
    SetEvent(state.bytesOrEnd);
    LeaveCriticalSection(&state.lock);
    if (!more) return 0;
  }
}

}  // namespace

bool startReaderThread(HANDLE input) {
  static bool tried = false;
  if (tried) return started;
  tried = true;
  state.input = input;
  InitializeCriticalSection(&state.lock);
  state.bytesOrEnd = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  state.room = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  if (!state.bytesOrEnd || !state.room) return false;
  const HANDLE thread = CreateThread(nullptr, 0, readLoop, nullptr, 0, nullptr);
  if (!thread) return false;
  CloseHandle(thread);
  started = true;
  return true;
}

bool readerThreadStarted() { return started; }

int takeThreadBytes(char* buffer, int size, bool wait) {
  if (wait) WaitForSingleObject(state.bytesOrEnd, INFINITE);
  EnterCriticalSection(&state.lock);
  int taken = 0;
  if (state.count > 0) {
    taken = int(state.count) < size ? int(state.count) : size;
    std::memcpy(buffer, state.bytes, size_t(taken));
    state.count -= DWORD(taken);
    std::memmove(state.bytes, state.bytes + taken, state.count);
    if (BufferBytes - state.count >= BlockBytes) SetEvent(state.room);
    if (state.count == 0 && !state.ended) ResetEvent(state.bytesOrEnd);
  } else if (state.ended) {
    taken = InputEnded;
  }
  LeaveCriticalSection(&state.lock);
  return taken;
}

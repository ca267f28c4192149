// Raw input on Windows, on the handle behind a C runtime descriptor. A disk file
// never makes a read wait; a console is judged by its queued events
// (consoleinput.cpp); a pipe is asked how many bytes it holds. A handle that
// cannot be asked, such as a socket or, under Wine, a Unix pipe, is read by a
// thread of its own (readerthread.cpp).
#include "platform/rawinput.h"

#include <io.h>
#include <windows.h>

#include "platform/windows/consoleinput.h"
#include "platform/windows/readerthread.h"

namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool isConsole(HANDLE input) {
  DWORD mode = 0;
  return GetFileType(input) == FILE_TYPE_CHAR && GetConsoleMode(input, &mode);
}

// A pipe that still answers after a read of no bytes is open: its writer wrote
// no bytes. Anywhere else such a read is the end: of a file, Ctrl+Z at a
// console, a closed socket, a Unix pipe under Wine.
bool stillOpen(HANDLE input) {
  DWORD waiting = 0;
  return GetFileType(input) == FILE_TYPE_PIPE &&
         PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr);
}

// One read, which waits while the handle holds nothing: the count, 0 for a
// read of no bytes that is not the end, or InputEnded. A message longer than
// the buffer comes in parts, each one a success here.
int readHandle(HANDLE input, char* buffer, int size) {
  DWORD got = 0;
  if (!ReadFile(input, buffer, DWORD(size), &got, nullptr) && GetLastError() != ERROR_MORE_DATA)
    return InputEnded;  // a pipe whose writer has gone fails with ERROR_BROKEN_PIPE
  if (got > 0) return int(got);
  return stillOpen(input) ? 0 : InputEnded;
}

int readPipeReady(HANDLE input, char* buffer, int size) {
  DWORD waiting = 0;
  if (PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr)) {
    if (waiting == 0) return 0;
    return readHandle(input, buffer, waiting < DWORD(size) ? int(waiting) : size);
  }
  // A pipe whose writer has gone: the read returns what is left, or the end.
  if (GetLastError() == ERROR_BROKEN_PIPE) return readHandle(input, buffer, size);
  if (startReaderThread(input)) return takeThreadBytes(buffer, size, false);
  // Without a thread a read waits, but the commands of a search are still read.
  return readHandle(input, buffer, size);
}

}  // namespace

int readSome(int fd, char* buffer, int size) {
  if (readerThreadStarted()) return takeThreadBytes(buffer, size, true);
  const HANDLE input = handleOf(fd);
  if (isConsole(input)) return readConsole(input, buffer, size);
  for (;;) {
    const int got = readHandle(input, buffer, size);
    if (got != 0) return got;
  }
}

int readReady(int fd, char* buffer, int size) {
  if (readerThreadStarted()) return takeThreadBytes(buffer, size, false);
  const HANDLE input = handleOf(fd);
  if (GetFileType(input) == FILE_TYPE_DISK) return readHandle(input, buffer, size);
  if (isConsole(input)) return readConsoleReady(input, buffer, size);
  return readPipeReady(input, buffer, size);
}

// A console or a pipe can be asked only by reading from it here.
bool inputReadable(int) { return false; }

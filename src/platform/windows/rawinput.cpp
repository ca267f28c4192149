// Raw input on Windows, on the handle behind a C runtime descriptor: ReadFile,
// and reads that do not wait. A disk file never makes a read wait; a console is
// judged by its queued events (consoleinput.cpp); a pipe is asked how many
// bytes it holds.
#include "platform/rawinput.h"

#include <io.h>
#include <windows.h>

#include "platform/windows/consoleinput.h"

namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool isConsole(HANDLE input) {
  DWORD mode = 0;
  return GetFileType(input) == FILE_TYPE_CHAR && GetConsoleMode(input, &mode);
}

// A pipe whose writer has gone fails the read with ERROR_BROKEN_PIPE: the end.
int readHandle(HANDLE input, char* buffer, int size) {
  DWORD got = 0;
  if (!ReadFile(input, buffer, DWORD(size), &got, nullptr) || got == 0) return InputEnded;
  return int(got);
}

// A pipe that cannot be asked counts as empty, unless its writer has gone, when
// the read meets the end at once.
int readPipeReady(HANDLE input, char* buffer, int size) {
  DWORD waiting = 0;
  if (PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr)) {
    if (waiting == 0) return 0;
    return readHandle(input, buffer, waiting < DWORD(size) ? int(waiting) : size);
  }
  return GetLastError() == ERROR_BROKEN_PIPE ? readHandle(input, buffer, size) : 0;
}

}  // namespace

int readSome(int fd, char* buffer, int size) { return readHandle(handleOf(fd), buffer, size); }

int readReady(int fd, char* buffer, int size) {
  const HANDLE input = handleOf(fd);
  if (GetFileType(input) == FILE_TYPE_DISK) return readHandle(input, buffer, size);
  if (isConsole(input)) return readConsoleReady(input, buffer, size);
  return readPipeReady(input, buffer, size);
}

// Raw input on Windows, on the handle behind a C runtime descriptor: ReadFile,
// and reads that do not wait. A disk file never makes a read wait; a console
// counts its pending events; a pipe is asked how many bytes it holds.
#include "platform/rawinput.h"

#include <io.h>
#include <windows.h>

namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A pipe whose writer has gone fails the read with ERROR_BROKEN_PIPE: the end.
int readHandle(HANDLE input, char* buffer, int size) {
  DWORD got = 0;
  if (!ReadFile(input, buffer, DWORD(size), &got, nullptr) || got == 0) return InputEnded;
  return int(got);
}

// A console counts every pending event, so a half-typed line makes the read
// wait for the rest of it.
bool consoleReadable(HANDLE input) {
  DWORD events = 0;
  return GetNumberOfConsoleInputEvents(input, &events) && events > 0;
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
  const DWORD type = GetFileType(input);
  if (type == FILE_TYPE_DISK) return readHandle(input, buffer, size);
  DWORD mode = 0;
  if (type == FILE_TYPE_CHAR && GetConsoleMode(input, &mode))
    return consoleReadable(input) ? readHandle(input, buffer, size) : 0;
  return readPipeReady(input, buffer, size);
}

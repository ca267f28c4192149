// Raw input on Windows, on the handle behind a C runtime descriptor: ReadFile,
// and a probe that asks a console for pending events and a pipe for waiting bytes.
#include "platform/rawinput.h"

#include <io.h>
#include <windows.h>

namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

// A pipe whose writer has gone fails the read with ERROR_BROKEN_PIPE: the end.
int readSome(int fd, char* buffer, int size) {
  DWORD got = 0;
  if (!ReadFile(handleOf(fd), buffer, DWORD(size), &got, nullptr)) return 0;
  return int(got);
}

// A console counts every pending event, so a half-typed line makes the next
// read wait for the rest of it. A disk file can always be read; a pipe that
// cannot be asked counts as empty, unless its writer has gone, when the read
// meets the end at once.
bool readWouldNotWait(int fd) {
  const HANDLE input = handleOf(fd);
  const DWORD type = GetFileType(input);
  if (type == FILE_TYPE_DISK) return true;
  DWORD mode = 0;
  if (type == FILE_TYPE_CHAR && GetConsoleMode(input, &mode)) {
    DWORD events = 0;
    return GetNumberOfConsoleInputEvents(input, &events) && events > 0;
  }
  DWORD waiting = 0;
  if (PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr)) return waiting > 0;
  return GetLastError() == ERROR_BROKEN_PIPE;
}

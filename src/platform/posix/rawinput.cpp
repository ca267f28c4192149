// Raw input on POSIX: read(2), and poll(2) with a zero timeout before a read
// that must not wait. The descriptor stays in blocking mode: its open file may
// be shared with the shell or the GUI, which would see a change of mode too.
#include "platform/rawinput.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

int readSome(int fd, char* buffer, int size) {
  for (;;) {
    const ssize_t got = read(fd, buffer, size_t(size));
    if (got > 0) return int(got);
    if (got == 0 || errno != EINTR) return InputEnded;
  }
}

// After poll reports the descriptor readable, one read returns at once: with
// what a pipe holds, with a line of a terminal in canonical mode, or with the
// end of the input (a hang-up, an error, a closed descriptor).
int readReady(int fd, char* buffer, int size) {
  pollfd probe{fd, POLLIN, 0};
  const int ready = poll(&probe, 1, 0);
  if (ready == 0 || (ready < 0 && errno == EINTR)) return 0;
  if (ready < 0) return InputEnded;
  return readSome(fd, buffer, size);
}

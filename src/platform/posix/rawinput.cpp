// Raw input on POSIX: read(2), and poll(2) with a zero timeout before a read
// that must not wait. The descriptor's mode is left as it is: its open file may
// be shared with the shell or the GUI, which would see a change of mode too.
// So the descriptor may be non-blocking (O_NONBLOCK, set by a parent that
// shares it): a read then fails with EAGAIN while nothing has come, which is no
// end of the input; a read that must wait waits in poll(2) instead.
#include "platform/rawinput.h"

#include <errno.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace {

// A read of a non-blocking descriptor that has nothing for it yet.
bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Waits until fd is readable, has hung up or has failed: in each case a read
// then returns at once. A poll that fails (interrupted, or short of memory for
// a moment) is tried again, after a pause unless it was interrupted.
void waitUntilReadable(int fd) {
  for (;;) {
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, -1) > 0) return;
    if (errno != EINTR) {
      const timespec pause{0, 10 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
  }
}

// One read that does not wait beyond what the descriptor's mode makes it:
// the count, 0 when a non-blocking descriptor has nothing yet, or InputEnded.
int readOnce(int fd, char* buffer, int size) {
  for (;;) {
    const ssize_t got = read(fd, buffer, size_t(size));
    if (got > 0) return int(got);
    if (got == 0) return InputEnded;
    if (wouldBlock(errno)) return 0;
    if (errno != EINTR) return InputEnded;
  }
}

}  // namespace

// Only a read of no bytes (the end of a pipe or a file, Ctrl+D at a terminal)
// or an error that waiting cannot clear ends the input.
int readSome(int fd, char* buffer, int size) {
  for (;;) {
    const int got = readOnce(fd, buffer, size);
    if (got != 0) return got;
    waitUntilReadable(fd);
  }
}

// After poll reports the descriptor readable, one read returns at once: with
// what a pipe holds, with a line of a terminal in canonical mode, or with the
// end of the input (a hang-up, an error, a closed descriptor). A poll that
// fails tells nothing: the next probe asks again.
int readReady(int fd, char* buffer, int size) {
  pollfd probe{fd, POLLIN, 0};
  if (poll(&probe, 1, 0) <= 0) return 0;
  return readOnce(fd, buffer, size);
}

bool inputReadable(int fd) {
  pollfd probe{fd, POLLIN, 0};
  return poll(&probe, 1, 0) > 0;
}

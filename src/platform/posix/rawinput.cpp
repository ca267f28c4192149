// Raw input on POSIX: read(2), and poll(2) with a zero timeout as the probe.
#include "platform/rawinput.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

int readSome(int fd, char* buffer, int size) {
  for (;;) {
    const ssize_t got = read(fd, buffer, size_t(size));
    if (got >= 0) return int(got);
    if (errno != EINTR) return 0;
  }
}

// A hang-up or an error counts as waiting input: the read that follows meets the
// end at once. A regular file always polls readable.
bool readWouldNotWait(int fd) {
  pollfd probe{fd, POLLIN, 0};
  return poll(&probe, 1, 0) > 0 && (probe.revents & (POLLIN | POLLHUP | POLLERR));
}

// Line input through a buffer of our own, and the non-blocking probe.
#include "platform/input.h"

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>

namespace {

// Refills the chunk from the descriptor; false at end of input or on a read error.
bool refill(LineReader& r) {
  for (;;) {
    ssize_t got = read(r.fd, r.chunk, sizeof r.chunk);
    if (got > 0) {
      r.chunkStart = 0;
      r.chunkEnd = int(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    r.ended = true;
    return false;
  }
}

// Ends a line of length len, dropping the carriage return of a CR LF ending.
void terminate(char* line, int len, bool endedByNewline) {
  if (endedByNewline && len > 0 && line[len - 1] == '\r') --len;
  line[len] = '\0';
}

}  // namespace

LineReader standardInput = {0, 0, 0, false, {}};

bool inputIsTerminal() { return isatty(0) != 0; }

void makeStreamsUnbuffered() {
  setvbuf(stdin, nullptr, _IONBF, 0);
  setvbuf(stdout, nullptr, _IONBF, 0);
}

bool readLine(LineReader& r, char* line) {
  int len = 0;
  bool tooLong = false;
  for (;;) {
    if (r.chunkStart == r.chunkEnd && (r.ended || !refill(r))) {
      // A last line without a newline still counts, unless it overflowed.
      if (len == 0 || tooLong) return false;
      terminate(line, len, false);
      return true;
    }
    const char* begin = r.chunk + r.chunkStart;
    const char* newline = static_cast<const char*>(std::memchr(begin, '\n', r.chunkEnd - r.chunkStart));
    int take = newline ? int(newline - begin) : r.chunkEnd - r.chunkStart;
    if (!tooLong && len + take <= LineBufferSize - 1) {
      std::memcpy(line + len, begin, take);
      len += take;
    } else {
      tooLong = true;
    }
    r.chunkStart += take;
    if (!newline) continue;
    ++r.chunkStart;  // the newline itself
    if (!tooLong) {
      terminate(line, len, true);
      return true;
    }
    len = 0;
    tooLong = false;
  }
}

InputProbe probeInput(LineReader& r) {
  if (r.chunkStart < r.chunkEnd) return InputProbe::Pending;
  if (r.ended) return InputProbe::Ended;
  pollfd fd{r.fd, POLLIN, 0};
  if (poll(&fd, 1, 0) > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR))) return InputProbe::Pending;
  return InputProbe::Empty;
}

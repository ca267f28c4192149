// Line input through a buffer of our own, and the non-blocking probe; the
// operating system's part is in platform/<system>/rawinput.cpp.
#include "platform/input.h"

#include <cstdio>
#include <cstring>

#include "platform/rawinput.h"

namespace {

// Refills the chunk from the descriptor; false at end of input or on a read error.
bool refill(LineReader& r) {
  const int got = readSome(r.fd, r.chunk, int(sizeof r.chunk));
  if (got <= 0) {
    r.ended = true;
    return false;
  }
  r.chunkStart = 0;
  r.chunkEnd = got;
  return true;
}

// Ends a line of length len, dropping the carriage return of a CR LF ending.
void terminate(char* line, int len, bool endedByNewline) {
  if (endedByNewline && len > 0 && line[len - 1] == '\r') --len;
  line[len] = '\0';
}

}  // namespace

LineReader standardInput = {0, 0, 0, false, {}};

void makeStreamsUnbuffered() {
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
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
  return readWouldNotWait(r.fd) ? InputProbe::Pending : InputProbe::Empty;
}

// Line input through a buffer of our own, and the non-blocking probe; the
// operating system's part is in platform/<system>/rawinput.cpp.
#include "platform/input.h"

#include <cstdio>
#include <cstring>

#include "platform/rawinput.h"

namespace {

int unread(const LineReader& r) { return r.chunkEnd - r.chunkStart; }

const char* newlineIn(const LineReader& r) {
  return static_cast<const char*>(std::memchr(r.chunk + r.chunkStart, '\n', size_t(unread(r))));
}

// Drops what has come of a line too long to keep, up to and with its newline.
void dropOverlongLine(LineReader& r) {
  if (!r.skipping) return;
  const char* newline = newlineIn(r);
  r.chunkStart = newline ? int(newline - r.chunk) + 1 : r.chunkEnd;
  r.skipping = newline == nullptr;
}

// The length of the buffered line that begins the unread part of the chunk,
// without its ending: the newline and a carriage return right before it. A last
// line without newline keeps everything.
int lineLength(const LineReader& r, const char* newline) {
  if (!newline) return unread(r);
  const char* const begin = r.chunk + r.chunkStart;
  int len = int(newline - begin);
  if (len > 0 && begin[len - 1] == '\r') --len;
  return len;
}

// True when the chunk holds a line that can be taken at once: a whole one, or
// the last one, without its newline, once the input has ended. Lines that came
// whole into the chunk but are longer than a line buffer holds go.
bool lineBuffered(LineReader& r) {
  for (;;) {
    dropOverlongLine(r);
    if (r.skipping) return false;
    const char* const newline = newlineIn(r);
    if (!newline && !(r.ended && unread(r) > 0)) return false;
    if (lineLength(r, newline) < LineBufferSize) return true;
    r.chunkStart = newline ? int(newline - r.chunk) + 1 : r.chunkEnd;
  }
}

// Moves the unread part of a line to the front of the chunk. A full chunk
// without a newline holds the start of a line too long to keep: it goes, and so
// does the rest of that line as it comes.
void makeRoom(LineReader& r) {
  if (r.chunkStart > 0) {
    std::memmove(r.chunk, r.chunk + r.chunkStart, size_t(unread(r)));
    r.chunkEnd -= r.chunkStart;
    r.chunkStart = 0;
  }
  if (r.chunkEnd == int(sizeof r.chunk)) {
    r.skipping = true;
    r.chunkEnd = 0;
  }
}

// Adds bytes from the descriptor to the chunk, waiting for them or taking only
// what is ready; false when none came.
bool refill(LineReader& r, bool wait) {
  makeRoom(r);
  char* const free = r.chunk + r.chunkEnd;
  const int room = int(sizeof r.chunk) - r.chunkEnd;
  const int got = wait ? readSome(r.fd, free, room) : readReady(r.fd, free, room);
  if (got == InputEnded) r.ended = true;
  if (got <= 0) return false;
  r.chunkEnd += got;
  return true;
}

// Copies the buffered line (see lineBuffered), at most LineBufferSize - 1
// characters, into line, dropping its newline and the carriage return of a CR
// LF ending.
void takeLine(LineReader& r, char* line) {
  const char* const newline = newlineIn(r);
  const int len = lineLength(r, newline);
  std::memcpy(line, r.chunk + r.chunkStart, size_t(len));
  line[len] = '\0';
  r.chunkStart = newline ? int(newline - r.chunk) + 1 : r.chunkEnd;
}

}  // namespace

LineReader standardInput = {0, 0, 0, false, {}};

void makeStreamsUnbuffered() {
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

bool readLine(LineReader& r, char* line) {
  while (!lineBuffered(r)) {
    if (r.ended) return false;
    refill(r, true);
  }
  takeLine(r, line);
  return true;
}

InputProbe probeInput(LineReader& r) {
  if (!lineBuffered(r) && !r.ended) refill(r, false);
  if (lineBuffered(r)) return InputProbe::Pending;
  return r.ended ? InputProbe::Ended : InputProbe::Empty;
}

bool inputWaiting(const LineReader& r) { return inputReadable(r.fd); }

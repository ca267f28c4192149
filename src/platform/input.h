// Protocol input: whole lines read straight from a descriptor through a buffer of
// our own, and a probe that tells, without blocking, whether a whole line is
// there. No line can hide in a stdio buffer where the probe would miss it.
#pragma once

// A line buffer holds up to LineBufferSize - 1 characters and a terminating NUL.
inline constexpr int LineBufferSize = 65536;

struct LineReader {
  int fd;          // C runtime descriptor of the input
  int chunkStart;  // next unread byte of chunk
  int chunkEnd;    // end of the bytes read so far
  bool ended;      // the descriptor reported end of input (or an error)
  // Room for the longest line with a CR LF ending: a line that does not fit is
  // too long, and so is one that fits with a longer text before its newline.
  char chunk[LineBufferSize + 1];
  bool skipping = false;  // the bytes up to the next newline end a line too long to keep
};

// The reader on descriptor 0.
extern LineReader standardInput;

// Switches the C streams to unbuffered mode, for pipes.
void makeStreamsUnbuffered();

// Reads the next line into line (LineBufferSize bytes), without its newline; a
// carriage return right before the newline is dropped with it. A line too long
// for the buffer (more than LineBufferSize - 1 characters without that ending)
// is skipped whole. Returns false at end of input.
bool readLine(LineReader& reader, char* line);

enum class InputProbe { Empty, Pending, Ended };

// Never blocks. Takes into the reader whatever bytes are waiting, and tells
// whether readLine would now return at once: Pending when a whole line is there
// (or the last line, without its newline, at the end of the input), Ended when
// the input has ended and no line is left, Empty otherwise, also while only the
// first part of a line has come.
InputProbe probeInput(LineReader& reader);

// Whether bytes (or the end) wait on the reader's descriptor, taking none: for
// threads other than the one that reads, which touch nothing else of the reader.
// False where the system cannot tell without reading.
bool inputWaiting(const LineReader& reader);

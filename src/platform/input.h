// Protocol input: whole lines read straight from a descriptor through a buffer of
// our own, and a probe that tells, without blocking, whether reading would find
// something. No line can hide in a stdio buffer where the probe would miss it.
#pragma once

// A line buffer holds up to LineBufferSize - 1 characters and a terminating NUL.
inline constexpr int LineBufferSize = 65536;

struct LineReader {
  int fd;             // C runtime descriptor of the input
  int chunkStart;     // next unread byte of chunk
  int chunkEnd;       // end of the bytes read so far
  bool ended;         // the descriptor reported end of input (or an error)
  char chunk[4096];
};

// The reader on descriptor 0.
extern LineReader standardInput;

// Switches the C streams to unbuffered mode, for pipes.
void makeStreamsUnbuffered();

// Reads the next line into line (LineBufferSize bytes), without its newline; a
// carriage return right before the newline is dropped with it. A line too long
// for the buffer is skipped whole. Returns false at end of input.
bool readLine(LineReader& reader, char* line);

enum class InputProbe { Empty, Pending, Ended };

// Never blocks and consumes nothing. Pending means a read would not block (it may
// still find the end of input); Ended means readLine has already met the end.
InputProbe probeInput(LineReader& reader);

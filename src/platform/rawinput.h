// What each operating system supplies to the line reader: raw reads from a
// descriptor, one that waits and one that does not, and a look that reads
// nothing. Used by input.cpp only.
#pragma once

// What both reads return at the end of the input, or on an error.
inline constexpr int InputEnded = -1;

// Reads up to size bytes from descriptor fd into buffer, waiting for at least
// one; the count read, or InputEnded.
int readSome(int fd, char* buffer, int size);

// Reads up to size bytes of what fd has ready, without waiting: the count read,
// 0 when nothing is ready, or InputEnded. A terminal or console counts as ready
// only once a whole typed line can be read.
int readReady(int fd, char* buffer, int size);

// Whether a read of fd would return at once, without reading anything: safe
// from any thread. False where the system cannot tell without reading.
bool inputReadable(int fd);

// What each operating system supplies to the line reader: raw reads from a
// descriptor and a test whether a read would wait. Used by input.cpp only.
#pragma once

// Reads up to size bytes from descriptor fd into buffer, waiting for at least
// one; the count read, or 0 at end of input or on an error.
int readSome(int fd, char* buffer, int size);

// True when a read from fd would return at once: bytes are waiting, the input
// has ended, or fd is a file, which never makes a reader wait.
bool readWouldNotWait(int fd);

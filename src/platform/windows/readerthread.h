// A thread that reads a standard input the probe cannot peek (a socket, or a
// Unix pipe under Wine) and hands the bytes over. Used by rawinput.cpp only.
#pragma once

#include <windows.h>

// Starts the thread on input, once; false when no thread can be started.
bool startReaderThread(HANDLE input);

bool readerThreadStarted();

// Takes up to size bytes that the thread has read, waiting for some when wait
// is set: the count, 0 when none have come, or InputEnded once the thread has
// met the end of the input and every byte is taken.
int takeThreadBytes(char* buffer, int size, bool wait);

// Console input on Windows for the line reader: a read of a typed line that
// does not wait, and one that does. Used by rawinput.cpp only.
#pragma once

#include <windows.h>

// Reads from a console, waiting in line mode for a whole line: the count read,
// or InputEnded (Ctrl+Z and Enter, or an error). Notes, as every read here
// does, whether part of the line is left inside the console.
int readConsole(HANDLE console, char* buffer, int size);

// Reads from a console once a read returns at once (in line mode: once Enter is
// queued; see judgeConsoleQueue): the count read, 0 while no whole line is
// there, or InputEnded. Queued events that never become input are dropped.
int readConsoleReady(HANDLE console, char* buffer, int size);

// Console input on Windows for the line reader: a read of a typed line that
// does not wait. Used by rawinput.cpp only.
#pragma once

#include <windows.h>

// Reads from a console once a read returns at once (in line mode: once Enter is
// queued; see judgeConsoleQueue): the count read, 0 while no whole line is
// there, or InputEnded. Queued events that never become input are dropped.
int readConsoleReady(HANDLE console, char* buffer, int size);

// Console preparation and the command loop.
#pragma once

// True when standard input is an interactive console; decided once at start-up.
extern bool inputIsConsole;

// Prepares standard input and output: a console is set up for keyboard input
// only, a pipe or file gets unbuffered streams.
void setupConsole();

// Reads lines until end of input, dispatching each; returns the exit code 0.
int commandLoop();

// Ends the program with exit code 0, for "quit" or at the end of the input. The
// helper threads are stopped and ended first: some systems fault when a thread
// still runs, or still waits, as the process goes.
[[noreturn]] void endProgram();

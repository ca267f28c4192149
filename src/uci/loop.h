// Console preparation and the command loop.
#pragma once

// True when standard input is an interactive terminal; decided once at start-up.
extern bool inputIsConsole;

// Prepares standard input and output: a pipe gets unbuffered streams.
void setupConsole();

// Reads lines until end of input, dispatching each; returns the exit code 0.
int commandLoop();

// Leaving tidily when a signal ends vell-tool: what a command has under way
// (child processes, a half-written file) is ended or removed first, and then
// the signal ends the program as it would have.
#pragma once

using SignalCleanup = void (*)();

// Runs cleanup, in the signal handler, when any signal arrives that would end
// the program and can be caught (Ctrl-C, kill, a hang-up, a closed pipe, ...),
// once per cleanup however often it is asked for. It must do only what a
// signal handler may: kill(), unlink(), and the like.
void cleanUpOnEndingSignals(SignalCleanup cleanup);

// In a child process just forked: the parent's cleanups are not the child's,
// and the signals that end the program end it at once.
void dropSignalCleanups();

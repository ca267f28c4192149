// Standard input's set-up on Windows. A console keeps only keyboard input: the
// input probe counts console events, and window or mouse events would look like
// typed lines that never come. What was typed before start-up stays: it is the
// engine's first commands. The console belongs to whoever started the engine
// too, so its mode is given back when the program ends.
#include "platform/console.h"

#include <windows.h>

#include <cstdlib>

namespace {

HANDLE console = nullptr;
DWORD modeBefore = 0;

void restoreConsoleMode() { SetConsoleMode(console, modeBefore); }

// Ctrl+C, Ctrl+Break and closing the window end the program without exit():
// the mode goes back first, then the handler before this one acts.
BOOL WINAPI restoreOnSignal(DWORD) {
  restoreConsoleMode();
  return FALSE;
}

}  // namespace

bool prepareConsoleInput() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) return false;  // a pipe or a file
  const DWORD keysOnly = mode & ~DWORD(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT);
  if (keysOnly != mode && SetConsoleMode(input, keysOnly)) {
    console = input;
    modeBefore = mode;
    // At the return from main, "quit" and the end of the input alike.
    std::atexit(restoreConsoleMode);
    SetConsoleCtrlHandler(restoreOnSignal, TRUE);
  }
  return true;
}

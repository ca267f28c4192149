// Standard input's set-up on Windows. A console keeps only keyboard input: the
// input probe counts console events, and window or mouse events would look like
// typed lines that never come.
#include "platform/console.h"

#include <windows.h>

bool prepareConsoleInput() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) return false;  // a pipe or a file
  SetConsoleMode(input, mode & ~DWORD(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
  FlushConsoleInputBuffer(input);
  return true;
}

// Console preparation and the command loop.
#include "uci/loop.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/input.h"
#include "search/threads.h"
#include "uci/dispatch.h"

bool inputIsConsole = false;

void setupConsole() {
  inputIsConsole = prepareConsoleInput();
  if (!inputIsConsole) makeStreamsUnbuffered();
}

int commandLoop() {
  // One static buffer serves every line, so the text handed to a command lasts only until the next
  // readLine; a command must copy whatever it keeps.
  static char line[LineBufferSize];
  while (readLine(standardInput, line)) dispatchCommand(line);
  return 0;
}

void endProgram() {
  stopHelpers();
  setSearchThreads(1);
  std::exit(0);
}

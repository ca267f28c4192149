// Console preparation and the command loop.
#include "uci/loop.h"

#include "platform/console.h"
#include "platform/input.h"
#include "uci/dispatch.h"

bool inputIsConsole = false;

void setupConsole() {
  inputIsConsole = prepareConsoleInput();
  if (!inputIsConsole) makeStreamsUnbuffered();
}

int commandLoop() {
  static char line[LineBufferSize];
  while (readLine(standardInput, line)) dispatchCommand(line);
  return 0;
}

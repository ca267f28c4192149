// Program entry: prepare the console, build the tables, then serve the protocol.
#include "search/timecontrol.h"
#include "uci/dispatch.h"
#include "uci/loop.h"
#include "uci/position_command.h"
#include "uci/startup.h"

int main() {
  setupConsole();
  initialiseTables();
  // A "go" before any "position" plays from the start position.
  positionCommand("position startpos");
  // Lines that arrive while a search runs go to the same dispatcher.
  pollLineHandler = dispatchCommand;
  commandLoop();
  endProgram();
}

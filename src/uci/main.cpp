// Program entry: prepare the console, build the tables, then serve the protocol.
#include "uci/loop.h"
#include "uci/startup.h"

int main() {
  setupConsole();
  initialiseTables();
  return commandLoop();
}

// Program entry (stub).
#include "uci/startup.h"

int main() {
  initialiseTables();
  return 0;
}

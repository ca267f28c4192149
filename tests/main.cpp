// Test entry: builds the engine's tables once, then runs every test.
#include <gtest/gtest.h>

#include "uci/startup.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  initialiseTables();
  return RUN_ALL_TESTS();
}

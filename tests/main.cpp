// Test entry: builds the engine's tables once, gives this process a scratch
// directory of its own, then runs every test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "uci/startup.h"

namespace {

// Tests write their files under testing::TempDir(). Suites of several builds
// run at once on one machine and name their files alike, so each process gets
// a directory of its own, removed when the tests end.
std::string makeScratchDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vell-tests-XXXXXX";
  if (!mkdtemp(pattern.data())) return "";
  setenv("TEST_TMPDIR", pattern.c_str(), 1);
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  initialiseTables();
  const std::string scratch = makeScratchDirectory();
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
  return result;
}

// The committed fuzzing inputs, corpus and regression cases, replayed through
// the fuzzers' own harness functions: every one must keep every invariant.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "search/options.h"
#include "search/timecontrol.h"
#include "search/tt.h"
#include "uci/position_command.h"

namespace {

namespace fs = std::filesystem;

using Harness = const char* (*)(const uint8_t* data, size_t size);

std::vector<fs::path> inputFiles(const std::string& directory) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(VELL_FUZZ_DIR) / directory))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The harnesses change the engine's globals; the other tests get them back.
class FuzzReplay : public testing::Test {
 protected:
  void SetUp() override {
    savedOptions_ = engineOptions;
    savedLimits_ = searchLimits;
    savedPosition_ = currentPosition;
  }
  void TearDown() override {
    engineOptions = savedOptions_;
    searchLimits = savedLimits_;
    currentPosition = savedPosition_;
    setCastlingText(currentPosition, engineOptions.chess960 != 0);
    ttResize(engineOptions.hash);
  }

  // Runs every file of the corpus and regression directories of one harness;
  // what the engine prints on the way is not the test's business.
  static void replay(const std::string& harnessName, Harness harness) {
    for (const char* kind : {"corpus/", "regressions/"}) {
      const std::vector<fs::path> files = inputFiles(kind + harnessName);
      EXPECT_FALSE(files.empty()) << kind << harnessName;
      for (const fs::path& file : files) {
        const std::string bytes = fileBytes(file);
        testing::internal::CaptureStdout();
        const char* fault = harness(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(fault == nullptr) << file.string() << ": " << fault;
      }
    }
  }

 private:
  EngineOptions savedOptions_;
  SearchLimits savedLimits_;
  static inline Position savedPosition_;
};

TEST_F(FuzzReplay, ProtocolInputs) { replay("protocol", runProtocolInput); }

TEST_F(FuzzReplay, PositionInputs) { replay("position", runPositionInput); }

}  // namespace

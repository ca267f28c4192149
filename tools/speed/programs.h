// The programs a speed run needs: the builds' engines and tools, the peers,
// node, and the launchers for programs that do not run here directly. Each is
// found before the run starts, so that a missing one stops it at once.
#pragma once

#include <string>
#include <vector>

#include "tools/speed/measure.h"
#include "tools/speed/settings.h"

// One build in both folders of a before/after comparison.
struct BaselinePair {
  SpeedEngine current;
  SpeedEngine baseline;
};

struct SpeedPrograms {
  std::string buildDir;
  std::string baselineDir;
  std::string sourceDir;  // from the build's CMake cache
  std::string buildType, lto, pgo;
  // Where 32-bit programs do not run directly, "qemu-i386 " for the 32-bit builds
  // and "qemu-x86_64 " for their references; empty otherwise.
  std::string launcher32;
  std::string referenceLauncher;
  std::string toga2, stockfish, ethereal;
  std::string webEngine, webTool;  // commands under node
  std::vector<BaselinePair> baseline;
  std::string baselineTool;  // with the bench part, the baseline's vell-tool where both have one
  std::vector<std::string> notCompared;  // builds that only one of the two folders has
};

// Finds what the settings' parts need. False, with what is missing and how to get
// it in error, when something is.
bool findSpeedPrograms(const SpeedSettings& settings, SpeedPrograms& programs, std::string& error);

// An engine or tool of the build folder, by file name, with its launcher.
std::string buildProgram(const SpeedPrograms& programs, const std::string& name);

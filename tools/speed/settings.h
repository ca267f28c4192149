// The speed command line: which parts to measure, for how long, and where the
// builds are.
#pragma once

#include <string>
#include <vector>

#include "tools/speed/positions.h"

// The parts of a speed run; each prints a table (or two) of its own.
enum SpeedPart {
  PartNps,       // vell-w64 against toga2 at a fixed move time
  PartPerft,     // vell-tool perft against stockfish's go perft
  PartBench,     // vell-tool bench
  Part32,        // the same three for the 32-bit builds
  PartMemory,    // resident memory of vell-w64 per thread count
  PartWeb,       // the WebAssembly build under node
  PartThreads,   // nps and time to depth per thread count, Vell and the peers
  PartBaseline,  // the current builds against those of --baseline
  SpeedPartCount
};

// The engines of the threads part, each searching to a depth of its own.
enum DepthEngine { DepthVell, DepthToga2, DepthEthereal, DepthEngineCount };

struct SpeedSettings {
  bool parts[SpeedPartCount] = {true, true, true, true, true, true, true, false};
  bool with32 = true;       // the 32-bit builds, in their tables and in the baseline's
  bool withWindows = true;  // the Windows builds under Wine, in the baseline's
  int rounds = 3;
  int movetimeMs = 2000;
  int perftDepth = 6;  // of the perft from the start position
  int positions = SpeedPositionCount;  // the first N speed positions
  std::vector<int> threads = {1, 2, 4};
  // Chosen so that one search at one thread takes about a second on one core of
  // the project's machines (a release build of Vell).
  int depths[DepthEngineCount] = {14, 13, 16};
  std::string buildDir;     // empty: the folder that holds this vell-tool
  std::string baselineDir;  // empty: no before/after comparison
  std::string webDir;       // empty: build-web/ in the source folder
  bool help = false;
};

// Deepest start-position perft the run knows the leaf count of.
inline constexpr int MaxSpeedPerftDepth = 8;

// The parts' names on the command line, in SpeedPart's order.
extern const char* const SpeedPartNames[SpeedPartCount];
// The depth engines' names on the command line, in DepthEngine's order.
extern const char* const DepthEngineNames[DepthEngineCount];

// Reads the arguments after "speed". False, with the reason in error, when they
// make no run.
bool parseSpeedArguments(int argc, char** argv, SpeedSettings& settings, std::string& error);

// The command's usage text.
const char* speedUsage();

// A speed run: its settings and programs, the figures its rounds collect, and
// the names under which each part files them for the report.
#pragma once

#include <map>
#include <string>

#include "tools/speed/figures.h"
#include "tools/speed/programs.h"
#include "tools/speed/settings.h"

struct SpeedRun {
  const SpeedSettings& settings;
  const SpeedPrograms& programs;
  Figures figures;
  std::map<std::string, std::string> names;       // engines' id names, by label
  std::map<std::string, std::string> signatures;  // the "Bench: N" of each bench, by label
  std::string error;                              // why the run stopped
};

// The figures' labels: a searching engine's nps and its wall time from go to
// bestmove over the positions, a perft's seconds, a bench's nps.
inline std::string npsLabel(const std::string& engine) { return "nps " + engine; }
inline std::string timeLabel(const std::string& engine) { return "time " + engine; }
inline std::string perftLabel(const std::string& program) { return "perft " + program; }
inline std::string benchLabel(const std::string& tool) { return "bench " + tool; }

// An engine of the threads part at a thread count.
inline std::string threadsLabel(int engine, int threads) {
  return std::string(DepthEngineNames[engine]) + "@" + std::to_string(threads);
}
// The current and the baseline engine of a build, and their tools' bench.
inline std::string currentLabel(const std::string& build) { return "current " + build; }
inline std::string baselineLabel(const std::string& build) { return "baseline " + build; }
inline constexpr const char* BaselineBenchBuild = "vell-tool bench";
// The memory figures at a thread count.
inline std::string memoryLabel(const char* figure, int threads) {
  return std::string(figure) + "@" + std::to_string(threads);
}

// Asks each engine that the run uses for its name. False, with run.error set,
// when one does not answer.
bool identifyEngines(SpeedRun& run);

// Measures every chosen part once, the programs compared taking turns in an
// order that rotates with the round. False, with run.error set, on a failure.
bool measureRound(SpeedRun& run, int round);

// The tables of every chosen part, each round's figures and their medians.
void printSpeedReport(const SpeedRun& run);

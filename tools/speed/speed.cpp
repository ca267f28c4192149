// vell-tool speed: the speed benchmark. Measures Vell's builds against each
// other and against peers from Debian over UCI, in rounds that alternate the
// programs compared, and prints each round's figures and the medians as
// Markdown tables.
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <sstream>

#include "tools/commands.h"
#include "tools/match/engineprocess.h"
#include "tools/speed/run.h"

namespace {

// The exit status of a run stopped by a signal, as a shell reports one.
constexpr int InterruptedExit = 130;

std::atomic<bool> interrupted{false};

// Every waiting read returns, and the engine then running is killed.
void onInterrupt(int) {
  interrupted = true;
  interruptReads();
}

// Each line of the message on a line of its own.
void complain(const std::string& message) {
  std::istringstream lines(message);
  for (std::string line; std::getline(lines, line);)
    std::fprintf(stderr, "vell-tool speed: %s\n", line.c_str());
}

}  // namespace

int speedCommand(int argc, char** argv) {
  SpeedSettings settings;
  std::string error;
  if (!parseSpeedArguments(argc, argv, settings, error)) {
    complain(error);
    std::fprintf(stderr, "%s", speedUsage());
    return 2;
  }
  if (settings.help) {
    std::printf("%s", speedUsage());
    return 0;
  }
  // A write to an engine that has gone fails instead of ending the run.
  signal(SIGPIPE, SIG_IGN);
  SpeedPrograms programs;
  if (!findSpeedPrograms(settings, programs, error)) {
    complain(error);
    return 2;
  }

  struct sigaction action = {};
  action.sa_handler = onInterrupt;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  SpeedRun run{settings, programs, {}, {}, {}, {}};
  bool measured = identifyEngines(run);
  for (int round = 0; measured && round < settings.rounds; ++round)
    measured = measureRound(run, round);
  if (!measured) {
    complain(run.error);
    return interrupted ? InterruptedExit : 1;
  }
  printSpeedReport(run);
  return 0;
}

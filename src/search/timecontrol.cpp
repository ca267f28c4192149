// Time budgets, the periodic check and the input poll of a running search.
#include "search/timecontrol.h"

#include "platform/clock.h"
#include "platform/input.h"
#include "search/options.h"
#include "search/sharedlimits.h"

SearchLimits searchLimits;
int32_t searchMode;
SearchClock searchClock;
TimeBudget timeBudget;
int32_t iterationDepth;
int32_t answerReady;
LineHandler pollLineHandler = nullptr;

namespace {

constexpr int DefaultMovesToGo = 35;
constexpr double HardLimitShare = 0.25;  // of the remaining time
constexpr double SoftLimitShare = 0.9;   // of the time and increment per move to go
constexpr int64_t LowTime = 1000;        // ms
constexpr int DepthCap = MaxPly;         // plies

bool inputEnded = false;

int32_t toInt32(double ms) {
  if (ms >= 2147483647.0) return 2147483647;
  if (ms <= -2147483648.0) return -2147483647 - 1;
  return int32_t(ms);
}

double wallSeconds() { return double(monotonicMillis()) / 1000.0; }

// A clock budget in seconds, scaled, and never beyond what the clock has left.
double clockBudget(int32_t ms) {
  const double scaled = double(ms) * timeBudget.timeFactor / 1000.0;
  const int64_t left = timeBudget.ownTime - timeBudget.overhead;
  const double cap = left > 0 ? double(left) / 1000.0 : 0.0;
  return scaled < cap ? scaled : cap;
}

// The move time less the overhead, scaled by factor, in seconds.
double moveTimeShare(double factor) {
  return (double(searchLimits.movetime) - double(timeBudget.overhead)) * factor / 1000.0;
}

// The move time less the overhead: a ceiling, which the factor may only lower.
// It holds inside an iteration too.
double moveTimeBudget() {
  return moveTimeShare(timeBudget.timeFactor < 1.0 ? timeBudget.timeFactor : 1.0);
}

// The end of the input counts as "stop", whatever the search: whoever started
// it has gone, and nobody reads its lines any more.
void noteInputEnded() {
  inputEnded = true;
  searchLimits.stopRequested = 1;
}

// The mode whose time rule holds: the search's own, but for a depth or node
// limit the move time's or the clock's when the line gave one, as either would
// choose alone (a GUI may cap the depth of a timed search); none otherwise, and
// none in an analysis, which only "stop" ends.
int32_t timedMode() {
  const SearchLimits& l = searchLimits;
  if (searchMode != ModeDepth && searchMode != ModeNodes) return searchMode;
  if (l.infinite) return 0;
  if (l.movetime) return ModeMoveTime;
  return timeBudget.ownTime ? ModeClock : 0;
}

// True when a limit of the current mode ends the search; polls the input when
// nothing does.
bool limitReached() {
  const double elapsed = searchClock.elapsed;
  const int32_t timed = timedMode();
  const bool clockMode = (timed & ModeClock) && !searchLimits.ponder;
  if (searchMode == ModeDepth && iterationDepth > 2 * searchLimits.depth) return true;
  if (searchMode == ModeNodes && searchNodes() > uint64_t(searchLimits.nodeLimit)) return true;
  // A mate search is one whole iteration deep.
  if (searchMode == ModeMate && iterationDepth > 2) return true;
  if (searchLimits.ponderhitReceived) return true;
  if (clockMode && elapsed > clockBudget(timeBudget.maxTime)) return true;
  if (timed == ModeMoveTime && elapsed > moveTimeBudget()) return true;
  if (clockMode && timeBudget.softStopAllowed && elapsed > clockBudget(timeBudget.targetTime))
    return true;
  pollInput();
  return false;
}

}  // namespace

void startClock(SearchClock& clock) {
  restartClock(clock);
  clock.origin = clock.start;
}

void restartClock(SearchClock& clock) {
  clock.start = clock.current = wallSeconds();
  clock.elapsed = 0.0;
}

void chooseSearchMode() {
  const SearchLimits& l = searchLimits;
  searchMode = l.depth       ? ModeDepth
               : l.infinite  ? ModeInfinite
               : l.mate      ? ModeMate
               : l.nodeLimit ? ModeNodes
               : l.ponder    ? ModePonder | ModeClock
               : l.movetime  ? ModeMoveTime
                             : ModeClock;
}

void allocateTime(Colour sideToMove) {
  const bool black = sideToMove == Black;
  const int64_t ownTime = black ? searchLimits.btime : searchLimits.wtime;
  const double time = double(ownTime);
  const double inc = double(black ? searchLimits.binc : searchLimits.winc);
  const double movesToGo = searchLimits.movestogo ? searchLimits.movestogo : DefaultMovesToGo;
  timeBudget.ownTime = ownTime;
  timeBudget.overhead = engineOptions.moveOverhead;
  timeBudget.lowTimeNoIncrement = time <= LowTime && inc == 0 ? 1 : 0;
  timeBudget.maxTime = toInt32(HardLimitShare * time);
  const int32_t fromIncrement = toInt32(SoftLimitShare * inc / movesToGo);
  const int32_t fromTime = toInt32(SoftLimitShare * time / movesToGo);
  timeBudget.targetTime = toInt32(double(fromIncrement) + double(fromTime));
  timeBudget.timeFactor = 1.0;
}

void checkTime() {
  searchClock.current = wallSeconds();
  searchClock.elapsed = searchClock.current - searchClock.start;
  // The first iteration's first line always completes.
  if (!answerReady) return;
  bool end = iterationDepth / 2 >= DepthCap;
  if (!end) {
    if (searchMode == ModeInfinite)
      pollInput();
    else
      end = limitReached();
  }
  if (end || searchLimits.stopRequested || sharedLimitReached()) throw SearchAborted{};
}

double timeGiven() {
  if (searchMode == ModeMoveTime) return moveTimeShare(1.0);
  if (searchMode == ModeClock) return clockBudget(timeBudget.targetTime);
  return 0.0;
}

SharedLimits sharedLimits() {
  SharedLimits limits{UINT64_MAX, INT64_MAX};
  if (searchMode == ModeNodes) limits.nodeLimit = uint64_t(searchLimits.nodeLimit);
  // The main thread ends the search once its elapsed time exceeds the budget.
  const int32_t timed = timedMode();
  if (timed == ModeMoveTime)
    limits.deadline = int64_t((searchClock.start + moveTimeBudget()) * 1000.0);
  if ((timed & ModeClock) && !searchLimits.ponder)
    limits.deadline = int64_t((searchClock.start + clockBudget(timeBudget.maxTime)) * 1000.0);
  return limits;
}

void pollInput() {
  if (!pollLineHandler) return;
  const InputProbe probe = probeInput(standardInput);
  noteInputRead();
  if (probe == InputProbe::Empty) return;
  static char line[LineBufferSize];
  if (probe == InputProbe::Ended || !readLine(standardInput, line)) {
    noteInputEnded();
    return;
  }
  pollLineHandler(line);
}

void waitForRelease() {
  const SearchLimits& l = searchLimits;
  // An infinite search waits for "stop"; a ponder search for "stop" or "ponderhit".
  const bool pondering = l.ponder && !l.infinite;
  const bool held = l.infinite || (pondering && !l.ponderhitReceived);
  if (!held || l.stopRequested || inputEnded || !pollLineHandler) return;
  // Every line is handled as during the search, so that a held answer differs
  // from a running search only in using no processor time: reading blocks until
  // a whole line is there.
  static char line[LineBufferSize];
  while (readLine(standardInput, line)) {
    pollLineHandler(line);
    if (l.stopRequested || (pondering && l.ponderhitReceived)) return;
  }
  inputEnded = true;
}

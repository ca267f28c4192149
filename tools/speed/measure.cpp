// Measurements of single programs, on the match runner's engine processes.
#include "tools/speed/measure.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tools/match/engineprocess.h"
#include "tools/match/info.h"

namespace {

// Generous: a Windows engine starts under Wine, a 32-bit one maybe under qemu too.
constexpr int HandshakeSeconds = 120;
// How long a 32-bit engine has to answer the probe that tells whether it runs here.
constexpr int ProbeSeconds = 20;
// Counted from the moment the input or the command has been sent; timeWholeRun and timeCommand
// both use it.
constexpr int WholeRunSeconds = 1800;
// Only runSearch sets this. measureMemory leaves the engine's own default, because that is part of
// what it measures.
constexpr int SearchTableMb = 16;

// An engine that is killed when it goes out of scope still running, as after a failure.
struct StartedEngine {
  EngineProcess process;
  // Pass a StartedEngine by reference: the destructor of a copy would kill the process that the
  // original still uses.
  ~StartedEngine() {
    if (isRunning(process)) killEngine(process);
  }
};

// A fixed point in time, so a loop that reads many lines under one deadline is bounded as a whole:
// with 1800 seconds, a program that prints a line a minute still gets half an hour, not half an
// hour per line.
MatchClock::time_point secondsFromNow(int seconds) {
  return MatchClock::now() + std::chrono::seconds(seconds);
}

// For any status but Line, worded to stand between a program's name and what was awaited, as in "X
// gave no answer in time before uciok".
const char* failureText(ReadStatus status) {
  switch (status) {
    case ReadStatus::Timeout:
      return "gave no answer in time";
    case ReadStatus::Interrupted:
      return "was interrupted";
    default:
      return "ended";
  }
}

bool start(StartedEngine& engine, const std::string& command, std::string& error) {
  // expect names the engine by this label in its errors, so it is set before anything can be
  // awaited.
  engine.process.label = command;
  return startEngineProcess(engine.process, command, error);
}

// Starts the engine and reads its greeting.
bool startAndGreet(StartedEngine& engine, const std::string& command, UciGreeting& greeting,
                   std::string& error) {
  if (!start(engine, command, error)) return false;
  const ReadStatus status = greetEngine(engine.process, greeting, secondsFromNow(HandshakeSeconds));
  if (status == ReadStatus::Line) return true;
  error = command + " " + failureText(status) + " before uciok";
  return false;
}

// Waits at most seconds for the answer to word. line only receives that answer; the callers here
// need no more than its arrival.
bool expect(StartedEngine& engine, const char* word, int seconds, std::string& line,
            std::string& error) {
  const ReadStatus status = readUntil(engine.process, word, line, secondsFromNow(seconds));
  if (status == ReadStatus::Line) return true;
  error = engine.process.label + " " + failureText(status) + " before " + word;
  return false;
}

// The match is exact, case included, so SpeedEngine::threadsOption must be spelled as the engine
// declares it.
bool declares(const UciGreeting& greeting, const std::string& option) {
  for (const std::string& name : greeting.options)
    if (name == option) return true;
  return false;
}

// Sets the thread count where the engine has the option; one without it searches
// on one thread only.
bool setThreads(StartedEngine& engine, const UciGreeting& greeting, const SpeedEngine& setup,
                int threads, std::string& error) {
  // Set even for one thread, since an engine's default may be another number.
  if (!setup.threadsOption.empty() && declares(greeting, setup.threadsOption))
    return sendLine(engine.process,
                    "setoption name " + setup.threadsOption + " value " + std::to_string(threads));
  // Without the option, one thread is what the engine uses anyway, but a request for 4 fails here
  // rather than yield a one-thread figure taken for a 4-thread one.
  if (threads == 1) return true;
  error = setup.command + " has no option for search threads";
  return false;
}

// Starts the engine, sets its thread count, sends the lines (options, a
// position), and waits until it has taken them all.
bool startReady(StartedEngine& engine, const SpeedEngine& setup, int threads,
                const std::vector<std::string>& lines, std::string& error) {
  UciGreeting greeting;
  std::string line;
  if (!startAndGreet(engine, setup.command, greeting, error) ||
      !setThreads(engine, greeting, setup, threads, error))
    return false;
  for (const std::string& text : lines) sendLine(engine.process, text);
  // A UCI engine answers readyok after it has dealt with the lines before it, so work such as
  // allocating the hash table falls outside the time that the callers measure from here on.
  sendLine(engine.process, "isready");
  return expect(engine, "readyok", HandshakeSeconds, line, error);
}

// Takes nodes and search time from an info line that reports the nodes and the
// speed.
void readSpeed(const std::string& line, SearchFigures& figures) {
  if (!startsWithWord(line, "info")) return;
  std::istringstream words(line.substr(4));
  uint64_t nodes = 0, nps = 0, timeMs = 0;
  bool speed = false;
  // Stops at pv and string, since moves or free text follow them. A value that is not a number
  // fails the stream, which ends the loop too.
  for (std::string word; words >> word && word != "pv" && word != "string";) {
    if (word == "nodes") words >> nodes;
    if (word == "time") words >> timeMs;
    if (word == "nps") speed = bool(words >> nps);
  }
  // "nodes 3000000 nps 1500000" gives 2 s; "nodes 50000 nps 0 time 40" falls back to the time and
  // gives 0.04 s.
  const double seconds = nps > 0 ? double(nodes) / double(nps) : double(timeMs) / 1000;
  // A line without all of this, such as one with only the current move, leaves the earlier
  // figures, so the last full report stands. Refusing 0 seconds keeps nodes / searchSeconds
  // finite.
  if (nodes > 0 && speed && seconds > 0) {
    figures.nodes = nodes;
    figures.searchSeconds = seconds;
  }
}

// VmRSS and VmHWM of a running process, in MB.
void readMemory(int pid, double& rss, double& hwm) {
  // The file is read word by word, and words that are no wanted key are passed over. Linux gives
  // both values in kB, so 20480 becomes 20. If the file cannot be opened or lacks a key, that
  // figure keeps its old value.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string key; status >> key;) {
    double kilobytes = 0;
    if (key == "VmRSS:" && status >> kilobytes) rss = kilobytes / 1024;
    if (key == "VmHWM:" && status >> kilobytes) hwm = kilobytes / 1024;
  }
}

}  // namespace

bool runSearch(const SpeedEngine& setup, int threads, const std::string& fen, const std::string& go,
               int answerSeconds, SearchFigures& figures, std::string& error) {
  StartedEngine engine;
  if (!startReady(
          engine, setup, threads,
          {"setoption name Hash value " + std::to_string(SearchTableMb), "position fen " + fen},
          error))
    return false;
  // Cleared so that nodes left by an earlier search cannot pass the test at the end, where nodes
  // above 0 means that this search reported its speed.
  figures = SearchFigures{};
  const auto started = MatchClock::now();
  sendLine(engine.process, go);
  const auto deadline = secondsFromNow(answerSeconds);
  for (std::string line;;) {
    const ReadStatus status = readLine(engine.process, line, deadline);
    if (status != ReadStatus::Line) {
      error = setup.label + " " + failureText(status) + " before bestmove on " + fen;
      return false;
    }
    if (startsWithWord(line, "bestmove")) break;
    readSpeed(line, figures);
  }
  // Taken before quitEngine, so that the engine's shutdown is not counted.
  figures.wallSeconds = std::chrono::duration<double>(MatchClock::now() - started).count();
  quitEngine(engine.process);
  if (figures.nodes > 0) return true;
  error = setup.label + " reported no nodes and speed on " + fen;
  return false;
}

bool timeWholeRun(const std::string& command, const std::vector<std::string>& input,
                  const std::string& want, double& seconds, std::string& output,
                  std::string& error) {
  StartedEngine run;
  // Before the start, unlike in runSearch and timeCommand, because here the start-up belongs to
  // the figure.
  const auto started = MatchClock::now();
  if (!start(run, command, error)) return false;
  for (const std::string& line : input) sendLine(run.process, line);
  // Gives the program the end of its input, on which it is expected to finish. The -1 keeps the
  // old descriptor number, which the system may hand out again, from being used or closed a second
  // time.
  close(run.process.toEngine);
  run.process.toEngine = -1;
  output.clear();
  const auto deadline = secondsFromNow(WholeRunSeconds);
  std::string line;
  ReadStatus status;
  while ((status = readLine(run.process, line, deadline)) == ReadStatus::Line)
    output += line + "\n";
  seconds = std::chrono::duration<double>(MatchClock::now() - started).count();
  // Here Closed is the good ending: the program has ended its output. A timeout or an interruption
  // is the failure.
  if (status != ReadStatus::Closed) {
    error = command + " " + failureText(status);
    return false;
  }
  quitEngine(run.process);
  if (output.find(want) != std::string::npos) return true;
  error = command + " did not print \"" + want + "\":\n" + output;
  return false;
}

bool timeCommand(const SpeedEngine& setup, const std::vector<std::string>& lines,
                 const std::string& command, const std::string& want, double& seconds,
                 std::string& error) {
  StartedEngine engine;
  if (!startReady(engine, setup, 1, lines, error)) return false;
  const auto started = MatchClock::now();
  sendLine(engine.process, command);
  const auto deadline = secondsFromNow(WholeRunSeconds);
  for (std::string line;;) {
    const ReadStatus status = readLine(engine.process, line, deadline);
    if (status != ReadStatus::Line) {
      error = setup.label + " " + failureText(status) + " before \"" + want + "\"";
      return false;
    }
    // A prefix test: "nodes 1234" matches the want "nodes", and a line shorter than want never
    // matches.
    if (line.compare(0, want.size(), want) == 0) break;
  }
  seconds = std::chrono::duration<double>(MatchClock::now() - started).count();
  quitEngine(engine.process);
  return true;
}

bool measureMemory(const SpeedEngine& setup, int threads, const std::string& fen, int movetimeMs,
                   MemoryFigures& figures, std::string& error) {
  StartedEngine engine;
  std::string line;
  if (!startReady(engine, setup, threads, {}, error)) return false;
  // Read after readyok, so that the threads asked for are already set.
  readMemory(engine.process.pid, figures.rssStarted, figures.hwmStarted);
  sendLine(engine.process, "position fen " + fen);
  sendLine(engine.process, "go movetime " + std::to_string(movetimeMs));
  // The search time in whole seconds plus a wide margin: 2500 ms gives 2 + 120 = 122 s, so the
  // half second dropped does not matter.
  if (!expect(engine, "bestmove", movetimeMs / 1000 + HandshakeSeconds, line, error)) return false;
  // Must come before quitEngine: the /proc entry goes away with the process.
  readMemory(engine.process.pid, figures.rssSearched, figures.hwmSearched);
  quitEngine(engine.process);
  return true;
}

bool identifyEngine(const std::string& command, std::string& name, std::string& error) {
  StartedEngine engine;
  UciGreeting greeting;
  if (!startAndGreet(engine, command, greeting, error)) return false;
  quitEngine(engine.process);
  name = greeting.name.empty() ? command : greeting.name;
  return true;
}

// The greeting decides, not the start alone. The error text is dropped, since a failure here is an
// answer and not a fault of the run.
bool engineRuns(const std::string& command) {
  StartedEngine engine;
  UciGreeting greeting;
  std::string error;
  if (!start(engine, command, error)) return false;
  const bool greeted =
      greetEngine(engine.process, greeting, secondsFromNow(ProbeSeconds)) == ReadStatus::Line;
  quitEngine(engine.process);
  return greeted;
}

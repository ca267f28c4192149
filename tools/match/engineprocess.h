// A UCI engine as a child process on pipes, for the match runner: starting it
// from its command, writing lines, reading lines against a deadline on the
// monotonic clock, and ending it (politely, or with SIGKILL when it hangs).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

using MatchClock = std::chrono::steady_clock;

// An engine as the command line gives it.
struct EngineSetup {
  std::string name;     // as the games and the results show it
  std::string command;  // the program and its arguments, separated by spaces
  std::vector<std::pair<std::string, std::string>> options;  // setoption name/value pairs
};

struct EngineProcess {
  pid_t pid = -1;
  int toEngine = -1;
  int fromEngine = -1;
  std::string pending;  // read but not yet split into lines
  std::string label;    // the engine's name in the protocol log
};

// Starts the command with its standard input and output on pipes (standard error
// goes to /dev/null). False, with the reason in error, when it cannot be run.
bool startEngineProcess(EngineProcess& engine, const std::string& command, std::string& error);

bool isRunning(const EngineProcess& engine);

// Writes one line; false when the engine no longer reads its input.
bool sendLine(EngineProcess& engine, const std::string& line);

enum class ReadStatus { Line, Timeout, Closed, Interrupted };

// Reads the next line, waiting until deadline at the latest. Closed means the
// engine's output ended (it exited or crashed).
ReadStatus readLine(EngineProcess& engine, std::string& line, MatchClock::time_point deadline);

// Reads lines until one starts with the word text; the last line read is left in line.
ReadStatus readUntil(EngineProcess& engine, const char* text, std::string& line,
                     MatchClock::time_point deadline);

// Sends "quit" and gives the engine a moment to exit before killing it.
void quitEngine(EngineProcess& engine);

// Kills the engine at once (SIGKILL) and collects it.
void killEngine(EngineProcess& engine);

// For an engine whose output has ended: how it ended, "exited with status 1"
// or "was ended by signal 11 (Segmentation fault)", once it has (within a
// moment); empty while it still runs.
std::string exitDescription(EngineProcess& engine);

// Set from a signal handler to make every waiting read return Interrupted.
void interruptReads();

// Opens the protocol log: every line to and from the engines, with the time since
// the match began, control bytes shown as \xNN. False, with the message in
// error, when the file cannot be written.
bool openProtocolLog(const std::string& path, std::string& error);
// True while every line has gone into the log.
bool protocolLogWritten();
// Closes the log; false, with the message in error, when a line was lost.
bool closeProtocolLog(std::string& error);

// What an engine tells about itself between "uci" and "uciok".
struct UciGreeting {
  std::string name;                  // from "id name"
  std::vector<std::string> options;  // the names of the options it declares
};

// Sends "uci" and reads up to "uciok", collecting the greeting.
ReadStatus greetEngine(EngineProcess& engine, UciGreeting& greeting,
                       MatchClock::time_point deadline);

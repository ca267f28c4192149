// One measurement of one program: a search by a freshly started UCI engine, a
// whole run of a command, the resident memory of an engine, and its name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An engine as the speed run starts it.
struct SpeedEngine {
  std::string label;          // its name in the tables
  std::string command;        // the program and its arguments, separated by spaces
  std::string threadsOption;  // the name of its option for the number of search threads
};

// What one search measured.
// The engine's figures come from its last report of its nodes and speed before
// bestmove: its search time is nodes / nps, or the reported time where it gives
// nps 0 (as some do for a search shorter than a second).
struct SearchFigures {
  uint64_t nodes = 0;
  double searchSeconds = 0;
  double wallSeconds = 0;  // from "go" to "bestmove", as this program saw it
};

// Starts the engine afresh, sets Hash 16 and the thread count, and searches fen
// with the go command (such as "go movetime 2000" or "go depth 12"), waiting at
// most answerSeconds for bestmove. The engine is ended after it. False, with the
// reason in error, when it fails or reports no nodes and speed.
bool runSearch(const SpeedEngine& engine, int threads, const std::string& fen,
               const std::string& go, int answerSeconds, SearchFigures& figures,
               std::string& error);

// Runs command with the input lines and then the end of its input, and times
// the whole run, start-up included. Its output must hold want.
bool timeWholeRun(const std::string& command, const std::vector<std::string>& input,
                  const std::string& want, double& seconds, std::string& output,
                  std::string& error);

// Starts the engine afresh, sends the lines and waits until it has taken them,
// then times command from sending it to the first line that starts with want:
// the command's own time, without the engine's start-up. The engine is ended
// after it.
bool timeCommand(const SpeedEngine& engine, const std::vector<std::string>& lines,
                 const std::string& command, const std::string& want, double& seconds,
                 std::string& error);

// Resident memory of an engine in MB, from /proc: VmRSS (now) and VmHWM (the peak).
struct MemoryFigures {
  double rssStarted = 0, hwmStarted = 0;    // after start-up, the threads set
  double rssSearched = 0, hwmSearched = 0;  // after a search
};

// Starts the engine at its default Hash with the thread count, then searches fen
// for movetimeMs.
bool measureMemory(const SpeedEngine& engine, int threads, const std::string& fen, int movetimeMs,
                   MemoryFigures& figures, std::string& error);

// The engine's "id name".
bool identifyEngine(const std::string& command, std::string& name, std::string& error);

// Whether the engine answers "uci" when started directly: a 32-bit program does
// not where the machine runs only 64-bit ones.
bool engineRuns(const std::string& command);

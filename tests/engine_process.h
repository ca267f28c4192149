// Runs a built engine as a child process with its standard input and output on
// pipes, the way a GUI does, and collects what it prints.
#pragma once

#include <string>
#include <vector>

struct EngineRun {
  std::string output;
  int exitCode = -1;     // -1 when it did not exit on its own in time
};

// Writes input to the engine, then closes its input when closeInput is set (end of
// input) or leaves it open (so only a command can end it). Waits up to timeoutMs.
EngineRun runEngine(const std::string& path, const std::string& input, bool closeInput,
                    int timeoutMs = 20000);

// The engine executables under test, from the build.
std::vector<std::string> enginePaths();

// Splits text into lines at "\n" (the newline itself dropped).
std::vector<std::string> splitLines(const std::string& text);

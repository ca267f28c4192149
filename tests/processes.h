// Runs the built programs as child processes: an engine with its standard input
// and output on pipes, the way a GUI does, and vell-tool with its arguments.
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

// Runs vell-tool with the arguments (shell syntax); its standard output as lines
// and its exit code (-1 when it did not exit normally). Standard error is dropped.
struct ToolRun {
  std::vector<std::string> lines;
  int exitCode = -1;
};
ToolRun runTool(const std::string& arguments);

// Runs a shell command and returns its standard output.
std::string commandOutput(const std::string& command, int* exitCode = nullptr);

// Splits text into lines at "\n" (the newline itself dropped).
std::vector<std::string> splitLines(const std::string& text);

// Runs the built programs as child processes: an engine with its standard input
// and output on pipes, the way a GUI does, and vell-tool with its arguments.
#pragma once

#include <cstdint>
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

// What the engine reads its commands from: a pipe, as under a GUI, or a terminal
// (a pseudo-terminal without echo), as when a person types them; or a pipe whose
// read end is non-blocking (O_NONBLOCK), as a parent that shares its own
// non-blocking standard input hands it on.
enum class EngineInput { Pipe, Terminal, NonBlockingPipe };

// All the input an engine will get, on a pipe that holds it and has ended
// before the engine starts: where the end comes among the engine's reads does
// not depend on when the test gets a processor. At most 64 KB.
struct EndedInput {
  std::string text;
};

// An engine started on pipes and driven line by line: the test writes a few
// commands, reads what comes back within a time limit, and writes more.
class EngineSession {
 public:
  explicit EngineSession(const std::string& path);
  // Starts the engine with its address space limited to addressSpaceBytes (0: no limit).
  EngineSession(const std::string& path, uint64_t addressSpaceBytes);
  // Starts the engine with its input on a pipe or a terminal; its output is a pipe.
  EngineSession(const std::string& path, EngineInput input);
  // Starts the engine on the input, which has ended; only its output is read.
  EngineSession(const std::string& path, const EndedInput& input);
  ~EngineSession();
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  void send(const std::string& text);
  // Sends text (possibly empty) and "isready", and waits for "readyok": every
  // command before it has then been handled.
  bool sendAndSync(const std::string& text, int timeoutMs);
  // Reads lines until one starts with prefix (returned last) or timeoutMs passes.
  // Lines read are also kept in transcript(). Returns false on timeout or end.
  bool readUntil(const std::string& prefix, std::vector<std::string>& lines, int timeoutMs);
  // Reads whatever arrives within timeoutMs.
  std::vector<std::string> readFor(int timeoutMs);
  void closeInput();
  // Waits up to timeoutMs for the engine to exit; its exit code, or -1.
  int waitForExit(int timeoutMs);
  const std::string& transcript() const { return transcript_; }
  int pid() const { return pid_; }

 private:
  EngineSession(const std::string& path, uint64_t addressSpaceBytes, EngineInput input,
                const std::string* endedInput);
  bool readLine(std::string& line, int timeoutMs);
  int pid_ = -1;
  int toEngine_ = -1;
  int fromEngine_ = -1;
  int exitCode_ = -1;
  bool exited_ = false;
  std::string pending_;
  std::string transcript_;
};

// Runs a session that ends with a search: writes input, reads until "bestmove",
// then ends the input (which would stop a search still running) and waits for
// the engine to exit. Every line the engine wrote, in order; a missing answer or
// exit code other than 0 fails the calling test.
std::vector<std::string> searchSession(const std::string& path, const std::string& input,
                                       int timeoutMs = 60000);

// A test-name label for an engine path: its file name with '_' for '-'.
std::string engineLabel(const std::string& path);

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

// Whether line begins with prefix.
inline bool startsWith(const std::string& line, const std::string& prefix) {
  return line.compare(0, prefix.size(), prefix) == 0;
}

// The number after word in an info line ("nodes 1234" -> 1234), or -1.
inline long long field(const std::string& line, const std::string& word) {
  const size_t at = line.find(" " + word + " ");
  return at == std::string::npos ? -1 : std::stoll(line.substr(at + word.size() + 2));
}

// The engine's own clock on an info line: milliseconds from the start of the
// search to its last look at the clock, from "time", or else from the nodes and
// their speed; -1 when the line tells neither.
inline long long engineMillis(const std::string& line) {
  const long long time = field(line, "time");
  if (time >= 0) return time;
  const long long nodes = field(line, "nodes"), nps = field(line, "nps");
  return nodes >= 0 && nps > 0 ? nodes * 1000 / nps : -1;
}

// The nodes of the final line of a search: the one before "bestmove", which
// lines ends with; -1 without one.
inline long long finalNodes(const std::vector<std::string>& lines) {
  return lines.size() < 2 ? -1 : field(lines[lines.size() - 2], "nodes");
}

// How long (ms) a thread has run on a processor and how long it has waited for
// one while it could run, as the kernel counts them; -1 where the kernel does
// not say. What a busy machine withholds from a program shows in the waiting,
// not in what the program did.
struct ProcessorTime {
  long long runningMs = -1;
  long long waitingMs = -1;
};
// Thread tid of process pid.
ProcessorTime processorTime(int pid, int tid);
// The calling thread.
ProcessorTime ownProcessorTime();

// How many of the lines begin with prefix.
inline int countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : lines) n += startsWith(line, prefix);
  return n;
}

// Child-process plumbing for the tests that drive the built programs.
#include "processes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Counted on the steady clock, so setting the wall clock cannot stretch or cut a timeout. Callers
// subtract the result from their limit to get the time left, which may come out negative.
int millisSince(std::chrono::steady_clock::time_point start) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now() - start).count());
}

// A write may take only part of the text, so the loop resumes at done. A failed write ends it
// without telling the caller; as startEngine ignores SIGPIPE, a child that has gone shows up here
// as an error instead of killing the test process.
void writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

// 32-bit executables go through the emulator where the machine cannot run them.
bool needsLauncher(const std::string& path) {
  if (std::string(VELL_I386_LAUNCHER).empty()) return false;
  std::ifstream file(path, std::ios::binary);
  char header[5] = {};
  file.read(header, sizeof header);
  // The fifth byte of an ELF file is its class, 1 for 32-bit. The zeroed header makes an
  // unreadable or shorter file answer false.
  return header[4] == 1;
}

// A pseudo-terminal as a pair of descriptors like a pipe's: ends[0] the terminal
// the engine reads, ends[1] its controller, where the test writes. Echo is off, so
// that nothing the test writes comes back on the controller.
bool openTerminal(int ends[2]) {
  const int controller = posix_openpt(O_RDWR | O_NOCTTY);
  if (controller < 0) return false;
  // The terminal side can be opened only after both grantpt and unlockpt succeed. Any failure
  // leaves name null and terminal at -1, so one branch below cleans up for every case.
  const char* name = grantpt(controller) == 0 && unlockpt(controller) == 0 ? ptsname(controller) : nullptr;
  const int terminal = name ? open(name, O_RDWR | O_NOCTTY) : -1;
  termios modes;
  if (terminal < 0 || tcgetattr(terminal, &modes) != 0) {
    close(controller);
    if (terminal >= 0) close(terminal);
    return false;
  }
  modes.c_lflag &= ~tcflag_t(ECHO);
  tcsetattr(terminal, TCSANOW, &modes);
  ends[0] = terminal;
  ends[1] = controller;
  return true;
}

// Starts the engine with its standard output on a pipe and its standard input on
// a pipe or a terminal; the pid, or -1. With endedInput the input pipe holds it
// and has ended before the engine starts (toEngine is then -1).
pid_t startEngine(const std::string& path, int& toEngine, int& fromEngine,
                  uint64_t addressSpaceBytes = 0, EngineInput input = EngineInput::Pipe,
                  const std::string* endedInput = nullptr) {
  // This holds for the whole test process, and an ignored signal stays ignored across exec, so the
  // engine starts with SIGPIPE ignored too.
  signal(SIGPIPE, SIG_IGN);
  int toChild[2], fromChild[2];
  const bool opened = input == EngineInput::Terminal ? openTerminal(toChild) : pipe(toChild) == 0;
  if (!opened || pipe(fromChild) != 0) return -1;
  // O_NONBLOCK belongs to the open file, which fork and dup2 share, so setting it here reaches the
  // child's descriptor 0. The write end is a separate open file and keeps blocking.
  if (input == EngineInput::NonBlockingPipe)
    fcntl(toChild[0], F_SETFL, fcntl(toChild[0], F_GETFL) | O_NONBLOCK);
  if (endedInput) {
    // The pipe holds 64 KB: nothing reads it yet.
    writeAll(toChild[1], *endedInput);
    // Closed before the fork, so the child inherits no write end and meets the end of input right
    // after the text. The -1 also tells the child branch below that there is nothing to close.
    close(toChild[1]);
    toChild[1] = -1;
  }
  bool launch = needsLauncher(path);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    // If the child kept its own copy of the write end, its standard input would not end when the
    // test closes the other copy.
    if (toChild[1] >= 0) close(toChild[1]);
    close(fromChild[0]);
    if (addressSpaceBytes) {
      // Soft and hard limit are equal, and both survive exec. Set in the child, they leave the
      // test process alone but cover the launcher when one is used.
      const rlimit limit{rlim_t(addressSpaceBytes), rlim_t(addressSpaceBytes)};
      setrlimit(RLIMIT_AS, &limit);
    }
    // execl returns only on failure, so a launcher that cannot start falls through to running the
    // file directly.
    if (launch) execl(VELL_I386_LAUNCHER, VELL_I386_LAUNCHER, path.c_str(), static_cast<char*>(nullptr));
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    // _exit skips the exit handlers and stdio buffers copied from the test process, which would
    // otherwise run or be flushed a second time.
    _exit(127);
  }
  // The parent must drop its copy of the output's write end, or its reads would not see the end
  // when the child exits.
  close(toChild[0]);
  close(fromChild[1]);
  toEngine = toChild[1];
  fromEngine = fromChild[0];
  return pid;
}

}  // namespace

// The input is written whole before any output is read, so it suits short scripts;
// EngineSession::send does both at once. The timeout starts after that write and covers both the
// reading and the exit.
EngineRun runEngine(const std::string& path, const std::string& input, bool closeInput,
                    int timeoutMs) {
  EngineRun run;
  int toChild[2], fromChild[2];
  pid_t pid = startEngine(path, toChild[1], fromChild[0]);
  if (pid < 0) return run;
  writeAll(toChild[1], input);
  if (closeInput) close(toChild[1]);

  auto start = std::chrono::steady_clock::now();
  char buffer[4096];
  for (;;) {
    int left = timeoutMs - millisSince(start);
    if (left <= 0) break;
    pollfd fd{fromChild[0], POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the time left decides.
    if (poll(&fd, 1, left) <= 0) continue;
    ssize_t n = read(fromChild[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the child closed its output: it has ended
    run.output.append(buffer, size_t(n));
  }
  // An engine that closed its output is exiting: it gets what is left of the
  // time for that, however busy the machine; one still running is stopped.
  int status = 0;
  bool ended = waitpid(pid, &status, WNOHANG) == pid;
  while (!ended && millisSince(start) < timeoutMs) {
    usleep(10000);
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  // A run that was stopped here or died from a signal keeps the default exitCode.
  if (ended && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (!closeInput) close(toChild[1]);
  close(fromChild[0]);
  return run;
}

// The label serves as a test name suffix, where a dash is not allowed: "out/a-b" gives "a_b".
// Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is kept.
std::string engineLabel(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

std::vector<std::string> enginePaths() {
  std::vector<std::string> paths;
  std::stringstream list(VELL_ENGINE_PATHS);
  std::string path;
  while (std::getline(list, path, ',')) paths.push_back(path);
  return paths;
}

// The command goes through the shell. If popen fails, exitCode is left untouched and the text is
// empty; a shell ended by a signal gives -1.
std::string commandOutput(const std::string& command, int* exitCode) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int status = pclose(pipe);
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return text;
}

ToolRun runTool(const std::string& arguments) {
  ToolRun run;
  run.lines = splitLines(commandOutput(std::string(VELL_TOOL_PATH) + " " + arguments + " 2>/dev/null",
                                       &run.exitCode));
  return run;
}

// A missing bestmove or a bad exit is recorded as a test failure, yet the lines are still
// returned. They come from the transcript, so lines after bestmove appear only if a read had
// already taken them in.
std::vector<std::string> searchSession(const std::string& path, const std::string& input,
                                       int timeoutMs) {
  EngineSession engine(path);
  engine.send(input);
  std::vector<std::string> lines;
  EXPECT_TRUE(engine.readUntil("bestmove ", lines, timeoutMs)) << input << engine.transcript();
  engine.closeInput();
  EXPECT_EQ(engine.waitForExit(timeoutMs), 0) << input;
  return splitLines(engine.transcript());
}

namespace {

// A schedstat file: nanoseconds on a processor, then waiting on a run queue.
ProcessorTime readSchedstat(const std::string& path) {
  std::ifstream file(path);
  long long running = 0, waiting = 0;
  // A thread that has ended has no file, and gives a default ProcessorTime.
  if (!(file >> running >> waiting)) return ProcessorTime{};
  return ProcessorTime{running / 1000000, waiting / 1000000};
}

}  // namespace

ProcessorTime processorTime(int pid, int tid) {
  return readSchedstat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/schedstat");
}

ProcessorTime ownProcessorTime() { return readSchedstat("/proc/thread-self/schedstat"); }

// A final newline adds no empty line, while blank lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

EngineSession::EngineSession(const std::string& path)
    : EngineSession(path, 0, EngineInput::Pipe, nullptr) {}

EngineSession::EngineSession(const std::string& path, uint64_t addressSpaceBytes)
    : EngineSession(path, addressSpaceBytes, EngineInput::Pipe, nullptr) {}

EngineSession::EngineSession(const std::string& path, EngineInput input)
    : EngineSession(path, 0, input, nullptr) {}

EngineSession::EngineSession(const std::string& path, const EndedInput& input)
    : EngineSession(path, 0, EngineInput::Pipe, &input.text) {}

EngineSession::EngineSession(const std::string& path, uint64_t addressSpaceBytes, EngineInput input,
                             const std::string* endedInput) {
  // endedInput is used only during this call, so the caller's text need not outlive the
  // constructor. A failed start leaves pid_ at -1, for which waitForExit answers -1 at once.
  pid_ = startEngine(path, toEngine_, fromEngine_, addressSpaceBytes, input, endedInput);
}

EngineSession::~EngineSession() {
  closeInput();
  // waitForExit also gives -1 for an engine that died from a signal. The check of exited_ keeps
  // kill from a pid already reaped, which the system may have given to another process.
  if (waitForExit(2000) < 0 && pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (fromEngine_ >= 0) close(fromEngine_);
}

// Writes while draining the engine's output, so that neither side can block the
// other with a full pipe.
void EngineSession::send(const std::string& text) {
  size_t done = 0;
  while (toEngine_ >= 0 && done < text.size()) {
    pollfd fds[2] = {{toEngine_, POLLOUT, 0}, {fromEngine_, POLLIN, 0}};
    if (poll(fds, 2, 1000) < 0) return;
    // Output is drained before the input's error check, so what a dying engine wrote is still
    // taken in. pending_ is used up by readLine; transcript_ keeps everything.
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char buffer[4096];
      ssize_t n = read(fromEngine_, buffer, sizeof buffer);
      if (n > 0) {
        pending_.append(buffer, size_t(n));
        transcript_.append(buffer, size_t(n));
      }
    }
    if (fds[0].revents & (POLLERR | POLLHUP)) return;
    if (fds[0].revents & POLLOUT) {
      // A pipe polls as writable once it has room for 4096 bytes, so a piece of that size does not
      // block. 10000 bytes go as 4096, 4096 and 1808.
      ssize_t n = write(toEngine_, text.data() + done, std::min<size_t>(text.size() - done, 4096));
      if (n <= 0) return;
      done += size_t(n);
    }
  }
}

bool EngineSession::sendAndSync(const std::string& text, int timeoutMs) {
  // The text must be empty or end in a newline, or "isready" would join its last line. Replies
  // before "readyok" are dropped here but stay in the transcript.
  send(text + "isready\n");
  std::vector<std::string> lines;
  return readUntil("readyok", lines, timeoutMs);
}

void EngineSession::closeInput() {
  if (toEngine_ >= 0) close(toEngine_);
  toEngine_ = -1;
}

bool EngineSession::readLine(std::string& line, int timeoutMs) {
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    // Buffered lines come before the clock, so even a limit of zero hands over a whole line
    // already read.
    size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return true;
    }
    int left = timeoutMs - millisSince(start);
    if (left <= 0 || fromEngine_ < 0) return false;
    pollfd fd{fromEngine_, POLLIN, 0};
    if (poll(&fd, 1, left) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(fromEngine_, buffer, sizeof buffer);
    // At the end of the output, an unfinished last line stays in pending_ and is not returned.
    if (n <= 0) return false;
    pending_.append(buffer, size_t(n));
    transcript_.append(buffer, size_t(n));
  }
}

bool EngineSession::readUntil(const std::string& prefix, std::vector<std::string>& lines,
                              int timeoutMs) {
  auto start = std::chrono::steady_clock::now();
  std::string line;
  // One deadline covers all the lines. They are appended to what the caller's vector already
  // holds, with the matching line last.
  while (readLine(line, timeoutMs - millisSince(start))) {
    lines.push_back(line);
    if (line.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

std::vector<std::string> EngineSession::readFor(int timeoutMs) {
  auto start = std::chrono::steady_clock::now();
  std::vector<std::string> lines;
  std::string line;
  while (readLine(line, timeoutMs - millisSince(start))) lines.push_back(line);
  return lines;
}

int EngineSession::waitForExit(int timeoutMs) {
  // A child can be reaped only once, so later calls answer from the stored result.
  if (exited_) return exitCode_;
  if (pid_ <= 0) return -1;
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return exitCode_;
    }
    // Checked after waitpid, so a timeout of 0 still looks once. Here -1 means still running.
    if (millisSince(start) >= timeoutMs) return -1;
    usleep(10000);
  }
}

// Engine child processes for the match runner, on POSIX pipes and poll().
#include "tools/match/engineprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>

#include "tools/files.h"
#include "tools/match/info.h"

namespace {

// How long a read waits at most before it looks at the interrupt flag again.
constexpr int PollSliceMs = 100;
// How long an engine has to exit after "quit" before it is killed.
constexpr int QuitWaitMs = 1000;

std::atomic<bool> readsInterrupted{false};

struct ProtocolLog {
  std::mutex lock;
  Output output;
  MatchClock::time_point start;
};
ProtocolLog protocolLog;

// A line as the log shows it: a control byte (a NUL, say) as \xNN, so that the
// log stays text and shows every byte the engine sent.
std::string loggedText(const std::string& line) {
  std::string text;
  for (char c : line) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    } else {
      text += c;
    }
  }
  return text;
}

void logLine(const EngineProcess& engine, const char* direction, const std::string& line) {
  if (!protocolLog.output.file) return;
  const std::chrono::duration<double> since = MatchClock::now() - protocolLog.start;
  char time[32];
  std::snprintf(time, sizeof time, "%10.3f ", since.count());
  const std::string text =
      time + loggedText(engine.label) + " " + direction + " " + loggedText(line) + "\n";
  std::lock_guard<std::mutex> guard(protocolLog.lock);
  writeOutput(protocolLog.output, text);
}

std::vector<std::string> splitCommand(const std::string& command) {
  std::vector<std::string> words;
  std::istringstream stream(command);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

void closeDescriptor(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Waits up to timeoutMs for the engine to exit; true once it is collected,
// with its wait status in status.
bool collectWithin(pid_t pid, int timeoutMs, int* status = nullptr) {
  const auto end = MatchClock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (waitpid(pid, status, WNOHANG) == pid) return true;
    if (MatchClock::now() >= end) return false;
    usleep(5000);
  }
}

}  // namespace

bool startEngineProcess(EngineProcess& engine, const std::string& command, std::string& error) {
  const std::vector<std::string> words = splitCommand(command);
  if (words.empty()) {
    error = "empty engine command";
    return false;
  }
  // Everything the child needs is built before the fork: between fork and exec a
  // child of a threaded program may only make system calls.
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  // Close-on-exec everywhere, so that an engine started by another game's thread
  // never inherits these pipes and keeps them open after this engine is gone.
  int toChild[2], fromChild[2], execStatus[2];
  if (pipe2(toChild, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (pipe2(fromChild, O_CLOEXEC) != 0 || pipe2(execStatus, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    close(toChild[0]);
    close(toChild[1]);
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // Its own process group: a Ctrl-C at the terminal reaches vell-tool alone,
    // and a kill reaches whatever a wrapper script started.
    setpgid(0, 0);
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    execvp(argv[0], argv.data());
    const int code = errno;
    ssize_t written = write(execStatus[1], &code, sizeof code);
    (void)written;
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  close(execStatus[1]);
  if (pid < 0) {
    error = std::strerror(errno);
    close(toChild[1]);
    close(fromChild[0]);
    close(execStatus[0]);
    return false;
  }
  setpgid(pid, pid);
  // The status pipe closes at the exec; an errno arrives only when it failed.
  int code = 0;
  ssize_t n;
  do n = read(execStatus[0], &code, sizeof code);
  while (n < 0 && errno == EINTR);
  close(execStatus[0]);
  if (n == ssize_t(sizeof code)) {
    error = "cannot run " + words[0] + ": " + std::strerror(code);
    waitpid(pid, nullptr, 0);
    close(toChild[1]);
    close(fromChild[0]);
    return false;
  }
  engine.pid = pid;
  engine.toEngine = toChild[1];
  engine.fromEngine = fromChild[0];
  engine.pending.clear();
  return true;
}

bool isRunning(const EngineProcess& engine) { return engine.pid > 0; }

bool sendLine(EngineProcess& engine, const std::string& line) {
  if (engine.toEngine < 0) return false;
  logLine(engine, "<", line);
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(engine.toEngine, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

ReadStatus readLine(EngineProcess& engine, std::string& line, MatchClock::time_point deadline) {
  for (;;) {
    const size_t newline = engine.pending.find('\n');
    if (newline != std::string::npos) {
      line = engine.pending.substr(0, newline);
      engine.pending.erase(0, newline + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      logLine(engine, ">", line);
      return ReadStatus::Line;
    }
    if (engine.fromEngine < 0) return ReadStatus::Closed;
    if (readsInterrupted) return ReadStatus::Interrupted;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - MatchClock::now());
    if (left.count() <= 0) return ReadStatus::Timeout;
    pollfd fd{engine.fromEngine, POLLIN, 0};
    const int ready = poll(&fd, 1, int(std::min<int64_t>(left.count() + 1, PollSliceMs)));
    if (ready <= 0) continue;  // a timeout or a signal: look at the clock and the flag again
    char buffer[4096];
    const ssize_t n = read(engine.fromEngine, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return ReadStatus::Closed;
    engine.pending.append(buffer, size_t(n));
  }
}

ReadStatus readUntil(EngineProcess& engine, const char* text, std::string& line,
                     MatchClock::time_point deadline) {
  for (;;) {
    const ReadStatus status = readLine(engine, line, deadline);
    if (status != ReadStatus::Line || startsWithWord(line, text)) return status;
  }
}

void quitEngine(EngineProcess& engine) {
  if (!isRunning(engine)) return;
  sendLine(engine, "quit");
  closeDescriptor(engine.toEngine);
  if (collectWithin(engine.pid, QuitWaitMs)) {
    engine.pid = -1;
    closeDescriptor(engine.fromEngine);
    return;
  }
  killEngine(engine);
}

void killEngine(EngineProcess& engine) {
  if (engine.pid > 0) {
    kill(-engine.pid, SIGKILL);
    kill(engine.pid, SIGKILL);
    waitpid(engine.pid, nullptr, 0);
  }
  engine.pid = -1;
  closeDescriptor(engine.toEngine);
  closeDescriptor(engine.fromEngine);
  engine.pending.clear();
}

void interruptReads() { readsInterrupted = true; }

std::string exitDescription(EngineProcess& engine) {
  int status = 0;
  if (!isRunning(engine) || !collectWithin(engine.pid, QuitWaitMs, &status)) return "";
  engine.pid = -1;
  closeDescriptor(engine.toEngine);
  closeDescriptor(engine.fromEngine);
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return "was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  return "";
}

bool openProtocolLog(const std::string& path, std::string& error) {
  protocolLog.start = MatchClock::now();
  return openOutput(protocolLog.output, path, error, Replace::AsWritten);
}

bool protocolLogWritten() {
  std::lock_guard<std::mutex> guard(protocolLog.lock);
  return protocolLog.output.error == 0;
}

bool closeProtocolLog(std::string& error) { return finishOutput(protocolLog.output, error); }

ReadStatus greetEngine(EngineProcess& engine, UciGreeting& greeting,
                       MatchClock::time_point deadline) {
  if (!sendLine(engine, "uci")) return ReadStatus::Closed;
  std::string line;
  for (;;) {
    const ReadStatus status = readLine(engine, line, deadline);
    if (status != ReadStatus::Line) return status;
    if (line.compare(0, 8, "id name ") == 0) {
      greeting.name = line.substr(8);
      while (!greeting.name.empty() &&
             std::isspace(static_cast<unsigned char>(greeting.name.back())))
        greeting.name.pop_back();
    }
    if (line.compare(0, 12, "option name ") == 0) {
      const size_t type = line.find(" type ", 12);
      greeting.options.push_back(line.substr(12, type == std::string::npos ? type : type - 12));
    }
    if (line.compare(0, 5, "uciok") == 0) return status;
  }
}

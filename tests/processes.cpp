// Child-process plumbing for the tests that drive the built programs.
#include "processes.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

int millisSince(std::chrono::steady_clock::time_point start) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now() - start).count());
}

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
  return header[4] == 1;
}

}  // namespace

EngineRun runEngine(const std::string& path, const std::string& input, bool closeInput,
                    int timeoutMs) {
  signal(SIGPIPE, SIG_IGN);
  int toChild[2], fromChild[2];
  EngineRun run;
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) return run;
  bool launch = needsLauncher(path);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    close(toChild[1]);
    close(fromChild[0]);
    if (launch) execl(VELL_I386_LAUNCHER, VELL_I386_LAUNCHER, path.c_str(), static_cast<char*>(nullptr));
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  writeAll(toChild[1], input);
  if (closeInput) close(toChild[1]);

  auto start = std::chrono::steady_clock::now();
  char buffer[4096];
  for (;;) {
    int left = timeoutMs - millisSince(start);
    if (left <= 0) break;
    pollfd fd{fromChild[0], POLLIN, 0};
    if (poll(&fd, 1, left) <= 0) continue;
    ssize_t n = read(fromChild[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the child closed its output: it has ended
    run.output.append(buffer, size_t(n));
  }
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == 0) {
    // Give it a moment to finish exiting, then stop it.
    usleep(200000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      status = -1;
    }
  }
  if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (!closeInput) close(toChild[1]);
  close(fromChild[0]);
  return run;
}

std::vector<std::string> enginePaths() {
  std::vector<std::string> paths;
  std::stringstream list(VELL_ENGINE_PATHS);
  std::string path;
  while (std::getline(list, path, ',')) paths.push_back(path);
  return paths;
}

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

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

// The child processes of `vell-tool review --jobs`, on POSIX fork, pipes and
// poll(). The Windows tool and the WebAssembly one have none and do one task at
// a time, as every tool does with one job.
#include "tools/review/jobs.h"

namespace {

void runInThisProcess(int count, const std::function<std::string(int)>& work,
                      const std::function<void(int, bool, const std::string&)>& deliver) {
  for (int i = 0; i < count; ++i) deliver(i, true, work(i));
}

}  // namespace

#if defined(_WIN32) || defined(__EMSCRIPTEN__)

bool jobsAvailable() { return false; }

void runJobs(int count, int, const std::function<std::string(int)>& work,
             const std::function<void(int, bool, const std::string&)>& deliver) {
  runInThisProcess(count, work, deliver);
}

#else

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <cstdio>
#include <map>
#include <vector>

#include "tools/signals.h"

namespace {

// The children running, for the signal handler that ends them with this
// process; 0 marks a free place.
constexpr int MaxChildren = 1024;
volatile pid_t childPids[MaxChildren];

void noteChild(pid_t pid, pid_t was) {
  for (volatile pid_t& place : childPids)
    if (place == was) {
      place = pid;
      return;
    }
}

void killChildren() {
  for (volatile pid_t& place : childPids)
    if (place > 0) kill(place, SIGKILL);
}

// In a child: it ends with its parent, even one killed by SIGKILL, where the
// system can tell it (Linux); its parent's signal handling is not its own.
void followParent(pid_t parent) {
  dropSignalCleanups();
#ifdef __linux__
  prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
  if (getppid() != parent) _exit(1);
}

struct Child {
  int task;
  pid_t pid;
  int fd;  // the read end of its pipe
  std::string text;
};

// Writes all of text to fd; false when the pipe breaks.
bool writeAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += size_t(n);
  }
  return true;
}

// Forks a child that runs work(task) and writes its text into a pipe; false when
// the pipe or the fork fails.
bool startChild(int task, const std::function<std::string(int)>& work, Child& child) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    followParent(parent);
    close(fds[0]);
    const bool sent = writeAll(fds[1], work(task));
    close(fds[1]);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  noteChild(pid, 0);
  child = Child{task, pid, fds[0], {}};
  return true;
}

// Reads what is there; true at the end of the child's text.
bool readSome(Child& child) {
  char buffer[65536];
  const ssize_t n = read(child.fd, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) return true;
  child.text.append(buffer, size_t(n));
  return false;
}

// True when the child exited with 0: its text is whole.
bool reap(const Child& child) {
  close(child.fd);
  int status = 0;
  while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  noteChild(0, child.pid);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool jobsAvailable() { return true; }

void runJobs(int count, int jobs, const std::function<std::string(int)>& work,
             const std::function<void(int, bool, const std::string&)>& deliver) {
  if (jobs <= 1) {
    runInThisProcess(count, work, deliver);
    return;
  }
  cleanUpOnEndingSignals(killChildren);
  std::vector<Child> running;
  std::map<int, std::pair<bool, std::string>> finished;  // by task, until delivered
  int next = 0;       // the next task to start
  int delivered = 0;  // tasks delivered, in order
  while (delivered < count) {
    // A fork that fails (too many processes, say) is tried again once a child
    // has ended; with none running, the task fails. It is never done here: a
    // review on several threads would leave this process with helper threads,
    // which a later fork would not carry into its child.
    while (next < count && int(running.size()) < jobs) {
      Child child;
      if (startChild(next, work, child)) {
        running.push_back(std::move(child));
      } else if (running.empty()) {
        finished[next] = {false, std::string()};
      } else {
        break;
      }
      ++next;
    }
    std::vector<pollfd> fds;
    for (const Child& child : running) fds.push_back(pollfd{child.fd, POLLIN, 0});
    if (!fds.empty() && poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    for (size_t i = running.size(); i-- > 0;) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)) || !readSome(running[i])) continue;
      const bool ok = reap(running[i]);
      finished[running[i].task] = {ok, ok ? std::move(running[i].text) : std::string()};
      running.erase(running.begin() + long(i));
    }
    for (auto found = finished.find(delivered); found != finished.end();
         found = finished.find(delivered)) {
      deliver(delivered, found->second.first, found->second.second);
      finished.erase(found);
      ++delivered;
    }
  }
}

#endif

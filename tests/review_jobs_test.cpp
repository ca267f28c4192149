// vell-tool review as a command: the positions of each game spread over child
// processes that hand back their records as text, the same output whatever the
// number of jobs, the file it writes replaced only once the review is done, the
// children ended with it by any signal, and a file of any size read in bounded
// memory; every failure to read or write said and exited with 2.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "processes.h"
#include "tools/review/jobs.h"
#include "tools/review/recordtext.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

constexpr int Patience = 60000;  // ms

std::string toolCommand(const std::string& arguments) {
  return std::string(VELL_TOOL_PATH) + " " + arguments;
}

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string writeFile(const std::string& name, const std::string& text) {
  const std::string path = testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// ---------------------------------------------------------------------------
// The record as text

// Every field differs from its default and from the others, and the lines hold
// words that a plain split would break: the text gives back the same record.
TEST(RecordText, GivesBackEveryFieldExactly) {
  PositionRecord record{};
  record.score = -29995;
  record.depth = 17;
  record.nodes = UINT64_MAX - 5;
  record.bestMove = 0xFFFE;
  record.lineSan = {"Nxe4+", "", "O-O-O#", "a b%c\nd\x01"};
  record.lineUci = {"e2e4"};
  record.weighed = true;
  record.bestScore = INT_MAX;
  record.playedScore = INT_MIN;
  record.materialGone = 78;
  record.looks = 6;
  record.weighedLineSan = {"d4", "d5", "c4"};
  record.weighedLineUci = {"d2d4", "d7d5", "c2c4"};
  record.playedLineSan = {"h4", "Nf6 e5"};
  record.playedLineUci = {"h2h4"};
  record.good = GoodMove::Brilliant;
  const std::string text = recordText(record);
  PositionRecord read{};
  ASSERT_TRUE(readRecordText(text, read)) << text;
  EXPECT_EQ(read.score, record.score);
  EXPECT_EQ(read.depth, record.depth);
  EXPECT_EQ(read.nodes, record.nodes);
  EXPECT_EQ(read.bestMove, record.bestMove);
  EXPECT_EQ(read.lineSan, record.lineSan);
  EXPECT_EQ(read.lineUci, record.lineUci);
  EXPECT_EQ(read.weighed, record.weighed);
  EXPECT_EQ(read.bestScore, record.bestScore);
  EXPECT_EQ(read.playedScore, record.playedScore);
  EXPECT_EQ(read.materialGone, record.materialGone);
  EXPECT_EQ(read.looks, record.looks);
  EXPECT_EQ(read.weighedLineSan, record.weighedLineSan);
  EXPECT_EQ(read.weighedLineUci, record.weighedLineUci);
  EXPECT_EQ(read.playedLineSan, record.playedLineSan);
  EXPECT_EQ(read.playedLineUci, record.playedLineUci);
  EXPECT_EQ(read.good, record.good);
  EXPECT_EQ(recordText(read), text);

  PositionRecord empty{};
  ASSERT_TRUE(readRecordText(recordText(empty), read));
  EXPECT_EQ(recordText(read), recordText(empty));
}

// A text cut short, with a field out of order, a number out of range or a line
// too many, is no record.
TEST(RecordText, RefusesAnythingElse) {
  PositionRecord record{};
  record.lineSan = {"e4", "e5"};
  const std::string text = recordText(record);
  const size_t depthLine = text.find("depth ");
  std::string swapped = text;
  swapped.replace(0, depthLine, "");
  swapped.insert(swapped.find("nodes "), text.substr(0, depthLine));
  std::string wide = text;
  wide.replace(wide.find("depth 0"), 7, "depth 99999999999");
  for (const std::string& bad :
       {text.substr(0, text.size() - 1), text.substr(0, text.size() / 2), swapped, wide,
        text + "extra 1\n", std::string(), std::string("score x\n")}) {
    PositionRecord read{};
    EXPECT_FALSE(readRecordText(bad, read)) << bad;
  }
}

// ---------------------------------------------------------------------------
// Jobs

// Tasks come back in their order whatever order their processes end in, texts
// far longer than a pipe holds among them, and one whose process dies is
// delivered as failed while the others are not.
TEST(ReviewJobs, DeliversEveryTaskInOrder) {
  if (!jobsAvailable()) GTEST_SKIP() << "no child processes in this build";
  for (int jobs : {1, 4}) {
    std::vector<int> order;
    std::vector<bool> oks;
    std::vector<std::string> texts;
    runJobs(
        12, jobs,
        [jobs](int task) {
          if (jobs > 1 && task == 5) _exit(3);
          return std::string(task == 7 ? 1 << 20 : task, char('a' + task));
        },
        [&](int task, bool ok, const std::string& text) {
          order.push_back(task);
          oks.push_back(ok);
          texts.push_back(text);
        });
    ASSERT_EQ(order.size(), 12u) << jobs;
    for (int task = 0; task < 12; ++task) {
      EXPECT_EQ(order[size_t(task)], task) << jobs;
      const bool dies = jobs > 1 && task == 5;
      EXPECT_EQ(oks[size_t(task)], !dies) << jobs << " task " << task;
      const std::string expected = dies ? "" : std::string(task == 7 ? 1 << 20 : task, char('a' + task));
      EXPECT_EQ(texts[size_t(task)], expected) << jobs << " task " << task;
    }
  }
}

// The review of a game is the same, byte for byte, on one job and on four:
// each position is searched afresh, in whichever process.
TEST(ReviewTool, WritesTheSameBytesOnOneJobAndOnFour) {
  const std::string input = std::string(VELL_TEST_DATA_DIR) + "/review/game-of-the-century.pgn";
  int exitCode = -1;
  const std::string one =
      commandOutput(toolCommand("review --nodes 5000 --jobs 1 " + input + " 2>/dev/null"), &exitCode);
  EXPECT_EQ(exitCode, 0);
  ASSERT_FALSE(one.empty());
  const std::string four =
      commandOutput(toolCommand("review --nodes 5000 --jobs 4 " + input + " 2>/dev/null"), &exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(four, one);
}

// ---------------------------------------------------------------------------
// Signals and the file written

// The process ids whose parent is pid.
std::set<int> childrenOf(int pid) {
  std::set<int> children;
  DIR* proc = opendir("/proc");
  if (!proc) return children;
  while (const dirent* item = readdir(proc)) {
    const int id = std::atoi(item->d_name);
    if (id <= 0) continue;
    std::ifstream file("/proc/" + std::to_string(id) + "/stat");
    std::string stat;
    std::getline(file, stat);
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) continue;
    std::istringstream fields(stat.substr(nameEnd + 2));
    std::string state;
    int parent = 0;
    fields >> state >> parent;
    if (parent == pid) children.insert(id);
  }
  closedir(proc);
  return children;
}

// True when the process is gone, or dead and waiting to be collected.
bool ended(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(file, stat)) return true;
  const size_t nameEnd = stat.rfind(')');
  return nameEnd == std::string::npos || stat.compare(nameEnd + 2, 1, "Z") == 0;
}

// Waits up to Patience for done(); its last answer.
template <typename Done>
bool waitFor(Done done) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(Patience)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Starts vell-tool with the arguments, its output thrown away.
pid_t startTool(const std::vector<std::string>& arguments) {
  const pid_t pid = fork();
  if (pid == 0) {
    // A signal ignored here would stay ignored in the tool (a background job
    // of a shell without job control ignores SIGINT; the engine tests ignore
    // SIGPIPE): the tool must meet the signals as a user's shell gives them.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal, SIG_DFL);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv{const_cast<char*>("vell-tool")};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(VELL_TOOL_PATH, argv.data());
    _exit(127);
  }
  return pid;
}

// The names in the directory that begin with prefix.
std::vector<std::string> filesStartingWith(const std::string& directory, const std::string& prefix) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(directory.c_str())) {
    while (const dirent* item = readdir(dir))
      if (std::string(item->d_name).compare(0, prefix.size(), prefix) == 0) names.push_back(item->d_name);
    closedir(dir);
  }
  return names;
}

// A review writing over its own input, ended by a signal while its children
// search: the children end with it, the input is whole, and no temporary file
// is left beside it. SIGKILL cannot be caught: there the children still end
// (the system ends them with their parent) and only the temporary file stays.
TEST(ReviewTool, EndsItsChildrenAndKeepsItsFileWhenASignalEndsIt) {
  const std::string game = fileText(std::string(VELL_TEST_DATA_DIR) + "/review/game-of-the-century.pgn");
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGKILL}) {
    const std::string name = "review-self-" + std::to_string(signal) + ".pgn";
    const std::string path = writeFile(name, game);
    const pid_t review = startTool({"review", "--nodes", "1000000000", "--jobs", "3", "-o", path, path});
    ASSERT_GT(review, 0);
    std::set<int> children;
    EXPECT_TRUE(waitFor([&] { return (children = childrenOf(review)).size() == 3; }))
        << children.size() << " children";
    kill(review, signal);
    int status = 0;
    ASSERT_EQ(waitpid(review, &status, 0), review);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    for (int child : children) EXPECT_TRUE(waitFor([child] { return ended(child); })) << child;
    EXPECT_EQ(fileText(path), game) << signal;
    const std::vector<std::string> left = filesStartingWith(testing::TempDir(), name + ".tmp");
    if (signal == SIGKILL)
      for (const std::string& temporary : left) std::remove((testing::TempDir() + temporary).c_str());
    else
      EXPECT_TRUE(left.empty()) << signal << ": " << left.front();
  }
}

// A run that reviews no game leaves the file it was to write as it was, and
// so does one whose output cannot be written; each failure to read or write
// is said, with its reason, and exits with 2.
TEST(ReviewTool, FailsWithoutLosingAnythingWhenItCannotReadOrWrite) {
  const std::string kept = writeFile("review-kept.pgn", "[Event \"kept\"]\n\n1. e4 *\n");
  const std::string broken = writeFile("review-broken.pgn", "1. e4 e5 2. Ke3 1-0\n");
  const std::string good = writeFile("review-good.pgn", "1. f3 e5 2. g4 Qh4# 0-1\n");
  const std::string directory = testing::TempDir();
  struct Case {
    std::string arguments;
    std::string output;  // where standard output goes
    int exitCode;
    std::string error;  // the last line of standard error
  };
  const std::string missing = directory + "no/such/dir/x.pgn";
  const Case cases[] = {
      {"-o " + kept + " " + broken, ">/dev/null", 1,
       "vell-tool review: game 1, line 1: move 2. Ke3 matches no legal move; skipped"},
      {"-o " + kept + " /dev/null", ">/dev/null", 1, "vell-tool review: no games in /dev/null"},
      {"-o " + kept + " " + directory, ">/dev/null", 2,
       "vell-tool review: cannot read " + directory + ": Is a directory"},
      {"-o /dev/full " + good, ">/dev/null", 2,
       "vell-tool review: cannot write /dev/full: No space left on device"},
      {good, ">/dev/full", 2, "vell-tool review: cannot write standard output: No space left on device"},
      {good, ">&-", 2, "vell-tool review: cannot write standard output: Bad file descriptor"},
      {"-o " + missing + " " + good, ">/dev/null", 2,
       "vell-tool review: cannot write " + missing + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    int exitCode = -1;
    const std::vector<std::string> errors = splitLines(
        commandOutput(toolCommand("review --depth 1 " + c.arguments + " 2>&1 " + c.output), &exitCode));
    EXPECT_EQ(exitCode, c.exitCode) << c.arguments;
    ASSERT_FALSE(errors.empty()) << c.arguments;
    EXPECT_EQ(errors.back(), c.error) << c.arguments;
    EXPECT_EQ(fileText(kept), "[Event \"kept\"]\n\n1. e4 *\n") << c.arguments;
  }
  EXPECT_TRUE(filesStartingWith(directory, "review-kept.pgn.tmp").empty());
  EXPECT_TRUE(filesStartingWith(directory, "full.tmp").empty());
}

// ---------------------------------------------------------------------------
// Bounded memory

// A gigabyte through a pipe, in games of 10 MB each, reviewed within an address
// space of 640 MB: the file is read a game at a time. A game past 64 MB, here
// the endless /dev/zero, is refused with a clear error.
TEST(ReviewTool, ReadsAGigabyteInBoundedMemory) {
  if (Sanitized) GTEST_SKIP() << "a sanitized program needs far more address space";
  const std::string games =
      "for i in $(seq 100); do printf '[Round \"%d\"]\\n\\n1. e4 {' $i; "
      "head -c 10485760 /dev/zero | tr '\\\\0' c; printf '} e5 *\\n\\n'; done";
  const std::string limit = "ulimit -v 655360; ";
  int exitCode = -1;
  const std::string count = commandOutput(
      "(" + games + ") | (" + limit + toolCommand("review --depth 1 --jobs 1 -") + " 2>/dev/null) | grep -c '^\\[Round '",
      &exitCode);
  EXPECT_EQ(count, "100\n");
  const std::string checked =
      commandOutput("(" + games + ") | (" + limit + toolCommand("pgncheck -") + " 2>&1) | tail -1", &exitCode);
  EXPECT_EQ(checked, "100 games, 100 with errors\n");

  const std::string errors =
      commandOutput("(" + limit + toolCommand("pgncheck /dev/zero") + ") 2>&1", &exitCode);
  EXPECT_EQ(exitCode, 2);
  EXPECT_EQ(errors,
            "vell-tool pgncheck: game 1, line 1: longer than 64 MB; /dev/zero is not read further\n");
}

}  // namespace

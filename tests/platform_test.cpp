// The line reader, the input probe and the clock, tested through real pipes
// and files; and the built engines on a non-blocking standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/input.h"
#include "processes.h"
#include "threadstates.h"

namespace {

// A pipe whose read end feeds a LineReader.
struct PipeInput {
  int ends[2] = {-1, -1};
  LineReader reader{};
  char line[LineBufferSize];
  // Right behind the line buffer: a line written past its end would land here.
  char guard[64];

  PipeInput() {
    if (pipe(ends) != 0) ADD_FAILURE() << "no pipe";
    reader.fd = ends[0];
    std::memset(guard, 'G', sizeof guard);
  }
  ~PipeInput() {
    close(ends[0]);
    if (ends[1] >= 0) close(ends[1]);
  }
  void send(const std::string& text) {
    ASSERT_EQ(write(ends[1], text.data(), text.size()), ssize_t(text.size()));
  }
  void closeWriter() {
    close(ends[1]);
    ends[1] = -1;
  }
  InputProbe probe() { return probeInput(reader); }
  std::string next() { return readLine(reader, line) ? std::string(line) : "<end>"; }
  bool guardIntact() const {
    for (char c : guard)
      if (c != 'G') return false;
    return true;
  }
  // Sets O_NONBLOCK on the read end, as a parent may have set it on the open
  // file that it shares with the engine.
  void makeNonBlocking() {
    ASSERT_EQ(fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK), 0);
  }
  bool nonBlocking() const { return (fcntl(ends[0], F_GETFL) & O_NONBLOCK) != 0; }
};

TEST(LineInput, ProbeSeesPendingLinesWithoutConsumingThem) {
  PipeInput in;
  EXPECT_EQ(in.probe(), InputProbe::Empty);
  in.send("isready\nstop\n");
  EXPECT_EQ(in.probe(), InputProbe::Pending);
  EXPECT_EQ(in.probe(), InputProbe::Pending);
  EXPECT_EQ(in.next(), "isready");
  // The second line already sits in the reader's buffer; the probe must see it.
  EXPECT_EQ(in.probe(), InputProbe::Pending);
  EXPECT_EQ(in.next(), "stop");
  EXPECT_EQ(in.probe(), InputProbe::Empty);
}

TEST(LineInput, ProbeReportsEndOfInput) {
  PipeInput in;
  in.closeWriter();
  EXPECT_EQ(in.probe(), InputProbe::Ended);
  EXPECT_EQ(in.next(), "<end>");
  EXPECT_EQ(in.probe(), InputProbe::Ended);
}

// Lines that come in pieces: the probe keeps what has come, answers Empty
// without waiting for the rest, and the line is whole once its end is there.
struct ProbeStep {
  const char* write;  // sent before the probe; null closes the writer
  InputProbe probe;
  const char* line;  // what readLine then gives, when the probe says Pending
};

struct PieceCase {
  const char* name;
  std::vector<ProbeStep> steps;
};

TEST(LineInput, ProbeWaitsForTheEndOfALineWithoutBlocking) {
  constexpr const char* Close = nullptr;
  const PieceCase cases[] = {
      {"a line in two writes",
       {{"isr", InputProbe::Empty, ""},
        {"", InputProbe::Empty, ""},
        {"eady\n", InputProbe::Pending, "isready"},
        {"", InputProbe::Empty, ""}}},
      {"CR LF in two writes",
       {{"stop\r", InputProbe::Empty, ""}, {"\n", InputProbe::Pending, "stop"}}},
      {"a whole line before a begun one",
       {{"uci\nisr", InputProbe::Pending, "uci"},
        {"", InputProbe::Empty, ""},
        {"eady\r\n", InputProbe::Pending, "isready"}}},
      {"a begun line at the end of the input",
       {{"isr", InputProbe::Empty, ""},
        {Close, InputProbe::Pending, "isr"},
        {"", InputProbe::Ended, ""}}},
  };
  for (const PieceCase& c : cases) {
    PipeInput in;
    for (const ProbeStep& step : c.steps) {
      if (!step.write)
        in.closeWriter();
      else if (*step.write)
        in.send(step.write);
      ASSERT_EQ(in.probe(), step.probe)
          << c.name << ", after '" << (step.write ? step.write : "<close>") << "'";
      if (step.probe == InputProbe::Pending) {
        EXPECT_EQ(in.next(), step.line) << c.name;
      }
    }
  }
}

// A line too long to keep, arriving while the probe runs, goes whole; the line
// after it comes through.
TEST(LineInput, ProbeSkipsAnOverlongLineAsItComes) {
  PipeInput in;
  // The pipe holds less than this: the writer waits while the probe drains it.
  std::thread writer([&] { in.send(std::string(3 * LineBufferSize, 'x') + "\nisready\n"); });
  InputProbe probe = InputProbe::Empty;
  for (int tries = 0; tries < 10000 && probe == InputProbe::Empty; ++tries) {
    probe = in.probe();
    if (probe == InputProbe::Empty) usleep(1000);
  }
  writer.join();
  ASSERT_EQ(probe, InputProbe::Pending);
  EXPECT_EQ(in.next(), "isready");
}

TEST(LineInput, LineEndingsAndSpacing) {
  PipeInput in;
  in.send("isready\r\n uci \r\na\rb\n\ngo\r");
  in.closeWriter();
  EXPECT_EQ(in.next(), "isready");
  EXPECT_EQ(in.next(), " uci ");
  EXPECT_EQ(in.next(), "a\rb");
  EXPECT_EQ(in.next(), "");
  EXPECT_EQ(in.next(), "go\r");  // a last line without newline keeps everything
  EXPECT_EQ(in.next(), "<end>");
}

TEST(LineInput, OverlongLinesAreSkippedWhole) {
  PipeInput in;
  std::string longest(LineBufferSize - 1, 'a');
  std::string tooLong(LineBufferSize, 'b');
  // Writer and reader run together: the pipe holds less than these lines.
  std::thread writer([&] {
    in.send(longest + "\n" + tooLong + "\nisready\n" + tooLong);
    in.closeWriter();
  });
  EXPECT_EQ(in.next(), longest);
  EXPECT_EQ(in.next(), "isready");
  EXPECT_EQ(in.next(), "<end>");
  writer.join();
}

// The limit is on the line without its terminator: a line of LineBufferSize - 1
// characters is kept whether it ends in LF or in CR LF, on the reader's path
// and on the probe's; a longer one goes whole, with either ending, and no line
// is ever written past the buffer.
TEST(LineInput, ALineAtTheLimitIsKeptWithEitherEnding) {
  const std::string longest(LineBufferSize - 1, 'a');
  const std::string tooLong(LineBufferSize, 'b');
  const std::string longestEndingInCR(LineBufferSize - 2, 'c');
  const std::string text = longest + "\r\n" + longest + "\n" + tooLong + "\r\n" + "isready\r\n" +
                           tooLong + "\n" + longestEndingInCR + "\r\r\n" + longest + "\r\n" +
                           tooLong;
  // Lines too long to print: each as its runs of one character, "a*65535".
  auto runs = [](const std::string& line) {
    std::string text;
    for (size_t i = 0; i < line.size();) {
      size_t end = line.find_first_not_of(line[i], i);
      if (end == std::string::npos) end = line.size();
      text += (line[i] == '\r' ? std::string("CR") : std::string(1, line[i])) + "*" +
              std::to_string(end - i) + " ";
      i = end;
    }
    return text;
  };
  for (const bool probing : {false, true}) {
    PipeInput in;
    // Writer and reader run together: the pipe holds less than these lines.
    std::thread writer([&] {
      in.send(text);
      in.closeWriter();
    });
    auto next = [&] {
      // The probe takes the line in as it comes, without waiting for it.
      for (int tries = 0; probing && tries < 10000 && in.probe() == InputProbe::Empty; ++tries)
        usleep(1000);
      return runs(in.next());
    };
    const char* const path = probing ? "probed" : "read";
    EXPECT_EQ(next(), runs(longest)) << path << ": with CR LF";
    EXPECT_EQ(next(), runs(longest)) << path << ": with LF";
    EXPECT_EQ(next(), runs("isready")) << path << ": a line one longer goes, with CR LF";
    EXPECT_EQ(next(), runs(longestEndingInCR + "\r"))
        << path << ": one longer with LF goes too, and only one CR goes with an LF";
    EXPECT_EQ(next(), runs(longest)) << path << ": the last whole line";
    EXPECT_EQ(next(), runs("<end>")) << path << ": a last line without newline, one too long";
    writer.join();
    EXPECT_TRUE(in.guardIntact()) << path;
  }
}

// A parent may hand the engine a standard input whose open file is in
// non-blocking mode: a read of it then fails with EAGAIN while nothing has
// come, which is no end of the input. The reader waits for the line instead,
// the probe still never waits, and the mode, which the parent shares, stays.
TEST(NonBlockingInput, ReadLineWaitsForTheNextLine) {
  PipeInput in;
  in.makeNonBlocking();
  EXPECT_EQ(in.probe(), InputProbe::Empty);
  std::atomic<bool> ended{false};  // the line's end has been sent
  std::thread writer([&] {
    usleep(200000);
    in.send("isr");
    usleep(100000);
    ended = true;
    in.send("eady\nuci\n");
  });
  EXPECT_EQ(in.next(), "isready");
  EXPECT_TRUE(ended) << "the line came back before its end was sent";
  writer.join();
  EXPECT_EQ(in.next(), "uci");
  EXPECT_EQ(in.probe(), InputProbe::Empty);
  in.send("go");
  EXPECT_EQ(in.probe(), InputProbe::Empty);
  in.send(" infinite\n");
  EXPECT_EQ(in.probe(), InputProbe::Pending);
  EXPECT_EQ(in.next(), "go infinite");
  EXPECT_TRUE(in.nonBlocking()) << "the mode of the shared open file stays";
  in.closeWriter();
  EXPECT_EQ(in.probe(), InputProbe::Ended);
  EXPECT_EQ(in.next(), "<end>");
}

TEST(NonBlockingInput, ReadLineSeesTheEndOfTheInput) {
  PipeInput in;
  in.makeNonBlocking();
  std::thread writer([&] {
    usleep(200000);
    in.send("stop");
    in.closeWriter();
  });
  EXPECT_EQ(in.next(), "stop");
  EXPECT_EQ(in.next(), "<end>");
  writer.join();
}

// A GUI may hand the engine a file as its input: a file never makes a read
// wait, so the probe must report its lines and its end, or a search would never
// read the "stop" that follows its "go".
TEST(FileInput, ProbeReadsAFileToItsEnd) {
  char path[] = "/tmp/vell-platform-test-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  unlink(path);
  const std::string text = "go infinite\nstop";
  ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  static LineReader reader{};
  reader.fd = fd;
  static char line[LineBufferSize];
  EXPECT_EQ(probeInput(reader), InputProbe::Pending);
  ASSERT_TRUE(readLine(reader, line));
  EXPECT_STREQ(line, "go infinite");
  EXPECT_EQ(probeInput(reader), InputProbe::Pending) << "the last line, without its newline";
  ASSERT_TRUE(readLine(reader, line));
  EXPECT_STREQ(line, "stop");
  EXPECT_EQ(probeInput(reader), InputProbe::Ended);
  EXPECT_FALSE(readLine(reader, line));
  close(fd);
}

TEST(Clock, IsMonotonicInMilliseconds) {
  int64_t before = monotonicMillis();
  usleep(30000);
  int64_t after = monotonicMillis();
  EXPECT_GE(after - before, 25);
  EXPECT_LT(after - before, 10000);
}

// The built engines on a non-blocking pipe, as a node wrapper that spawns them
// with its own standard input hands it on: an engine must wait for its first
// command, then answer, and wait between commands without using the processor.
class NonBlockingStandardInput : public testing::TestWithParam<std::string> {};

TEST_P(NonBlockingStandardInput, AnswersAfterAQuietStart) {
  EngineSession engine(GetParam(), EngineInput::NonBlockingPipe);
  // Asleep in its read: it has not ended, and it waits without using the processor.
  const int pid = engine.pid();
  std::string why;
  EXPECT_TRUE(threadsSleepThrough(
      pid, [pid](int tid, const ThreadActivity&) { return tid == pid; }, 100, 20000, why))
      << "the engine ended on an empty input, or spins: " << why;
  EXPECT_TRUE(engine.readFor(0).empty()) << engine.transcript();
  EXPECT_EQ(engine.waitForExit(0), -1) << "the engine ended on an empty input";
  engine.send("uci\n");
  std::vector<std::string> lines;
  EXPECT_TRUE(engine.readUntil("uciok", lines, 20000)) << engine.transcript();
  // A wait that spins, or polls now and then, would keep the thread running or wake it.
  EXPECT_TRUE(threadsSleepThrough(
      pid, [pid](int tid, const ThreadActivity&) { return tid == pid; }, 500, 20000, why))
      << "a wait that spins: " << why;
  EXPECT_TRUE(engine.readFor(0).empty()) << engine.transcript();
  engine.send("position startpos\ngo depth 3\n");
  EXPECT_TRUE(engine.readUntil("bestmove ", lines, 20000)) << engine.transcript();
  EXPECT_TRUE(engine.sendAndSync("", 20000)) << engine.transcript();
  engine.closeInput();
  EXPECT_EQ(engine.waitForExit(20000), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, NonBlockingStandardInput, testing::ValuesIn(enginePaths()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return engineLabel(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NonBlockingStandardInput);

}  // namespace

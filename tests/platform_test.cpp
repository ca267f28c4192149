// The line reader, the input probe and the clock, tested through real pipes
// and files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/input.h"

namespace {

// A pipe whose read end feeds a LineReader.
struct PipeFixture : testing::Test {
  int ends[2] = {-1, -1};
  LineReader reader{};
  char line[LineBufferSize];

  void SetUp() override {
    ASSERT_EQ(pipe(ends), 0);
    reader.fd = ends[0];
  }
  void TearDown() override {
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
  std::string next() { return readLine(reader, line) ? std::string(line) : "<end>"; }
};

TEST_F(PipeFixture, ProbeSeesPendingLinesWithoutConsumingThem) {
  EXPECT_EQ(probeInput(reader), InputProbe::Empty);
  send("isready\nstop\n");
  EXPECT_EQ(probeInput(reader), InputProbe::Pending);
  EXPECT_EQ(probeInput(reader), InputProbe::Pending);
  EXPECT_EQ(next(), "isready");
  // The second line already sits in the reader's buffer; the probe must see it.
  EXPECT_EQ(probeInput(reader), InputProbe::Pending);
  EXPECT_EQ(next(), "stop");
  EXPECT_EQ(probeInput(reader), InputProbe::Empty);
}

TEST_F(PipeFixture, ProbeReportsEndOfInput) {
  closeWriter();
  EXPECT_EQ(probeInput(reader), InputProbe::Pending);  // a read would not block
  EXPECT_EQ(next(), "<end>");
  EXPECT_EQ(probeInput(reader), InputProbe::Ended);
  EXPECT_EQ(next(), "<end>");
}

TEST_F(PipeFixture, LineEndingsAndSpacing) {
  send("isready\r\n uci \r\na\rb\n\ngo\r");
  closeWriter();
  EXPECT_EQ(next(), "isready");
  EXPECT_EQ(next(), " uci ");
  EXPECT_EQ(next(), "a\rb");
  EXPECT_EQ(next(), "");
  EXPECT_EQ(next(), "go\r");  // a last line without newline keeps everything
  EXPECT_EQ(next(), "<end>");
}

TEST_F(PipeFixture, OverlongLinesAreSkippedWhole) {
  std::string longest(LineBufferSize - 1, 'a');
  std::string tooLong(LineBufferSize, 'b');
  // Writer and reader run together: the pipe holds less than these lines.
  std::thread writer([&] {
    send(longest + "\n" + tooLong + "\nisready\n" + tooLong);
    closeWriter();
  });
  EXPECT_EQ(next(), longest);
  EXPECT_EQ(next(), "isready");
  EXPECT_EQ(next(), "<end>");
  writer.join();
}

// A GUI may hand the engine a file as its input: a file never makes a read
// wait, so the probe must report its lines (and its end) as pending, or a search
// would never read the "stop" that follows its "go".
TEST(FileInput, ProbeReportsAFileAsAlwaysPending) {
  char path[] = "/tmp/vell-platform-test-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  unlink(path);
  const std::string text = "go infinite\nstop\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  LineReader reader{};
  reader.fd = fd;
  static char line[LineBufferSize];
  EXPECT_EQ(probeInput(reader), InputProbe::Pending);
  ASSERT_TRUE(readLine(reader, line));
  EXPECT_STREQ(line, "go infinite");
  EXPECT_EQ(probeInput(reader), InputProbe::Pending);
  ASSERT_TRUE(readLine(reader, line));
  EXPECT_STREQ(line, "stop");
  EXPECT_EQ(probeInput(reader), InputProbe::Pending) << "at its end a file still never waits";
  EXPECT_FALSE(readLine(reader, line));
  EXPECT_EQ(probeInput(reader), InputProbe::Ended);
  close(fd);
}

TEST(Clock, IsMonotonicInMilliseconds) {
  int64_t before = monotonicMillis();
  usleep(30000);
  int64_t after = monotonicMillis();
  EXPECT_GE(after - before, 25);
  EXPECT_LT(after - before, 10000);
}

}  // namespace

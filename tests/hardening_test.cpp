// Whatever a GUI or a person feeds the engines, they stay alive, keep their
// position sound, print only protocol text and keep answering with legal moves.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "answers.h"
#include "processes.h"

namespace {

constexpr int Patience = 60000;  // ms; generous, the 32-bit builds may run emulated

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

// Every line an engine may print.
bool isProtocolText(const std::string& line) {
  for (const char* prefix : {"id name ", "id author ", "option name ", "uciok", "readyok", "info ", "bestmove "})
    if (startsWith(line, prefix)) return true;
  return false;
}

// Sends input, then a final position and search, and closes the input once the
// search has reached its depth and answered (the end of the input would stop
// it); returns everything printed. The engine must end with a legal answer for
// that position. No search in the input gets as deep: each meets a "stop".
std::vector<std::string> answerAfter(const std::string& engine, const std::string& input,
                                     const std::string& finalPosition, int depth) {
  EngineSession session(engine);
  session.send(input);
  session.send("isready\n" + finalPosition + "\ngo depth " + std::to_string(depth) + "\n");
  std::vector<std::string> rest;
  session.readUntil("info depth " + std::to_string(depth) + " ", rest, Patience);
  session.readUntil("bestmove ", rest, Patience);
  session.closeInput();
  session.readUntil("no line starts like this", rest, Patience);
  EXPECT_EQ(session.waitForExit(Patience), 0) << engine;
  const std::vector<std::string> lines = splitLines(session.transcript());
  EXPECT_GE(lines.size(), 3u);
  if (lines.size() < 3) return lines;
  EXPECT_TRUE(startsWith(lines[lines.size() - 2], "info depth " + std::to_string(depth) + " "));
  EXPECT_TRUE(isLegalAnswer(finalPosition, lines.back())) << lines.back();
  return lines;
}

struct Random {
  uint64_t state;
  uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  int below(int n) { return int(next() % uint64_t(n)); }
};

std::string randomBytes(Random& r, int length, bool printable) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    char c = printable ? char(32 + r.below(95)) : char(1 + r.below(255));
    text += c == '\n' ? ' ' : c;
  }
  return text;
}

// Valid FEN text with a few characters replaced, dropped or doubled.
std::string brokenFen(Random& r) {
  static const char* fens[] = {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                               "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                               "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
                               "1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GBgb - 0 1"};
  std::string fen = fens[r.below(4)];
  for (int edits = 1 + r.below(4); edits > 0 && !fen.empty(); --edits) {
    const size_t at = size_t(r.below(int(fen.size())));
    switch (r.below(4)) {
      case 0: fen[at] = "pnbrqkPNBRQK12345678/ wb-KQkq9xAHah"[r.below(35)]; break;
      case 1: fen.erase(at, 1 + size_t(r.below(5))); break;
      case 2: fen.insert(at, fen.substr(at, 1 + size_t(r.below(8)))); break;
      default: fen.resize(at); break;
    }
  }
  return fen;
}

std::string moveTokens(Random& r) {
  static const std::string overlong(300, 'q');
  static const char* tokens[] = {"e2e4", "e7e5", "g1f3", "b8c6", "0000", "e1g1", "e8c8", "e7e8q",
                                 "a7a8N", "e2e4e5e6e7", "zz", "i9j0", "a1a1", "h8h8", "e2", "E2E4",
                                 "e2e4 ", "d2d4", "d7d5", "c1h6", overlong.c_str(), "e1h1",
                                 "d1g1", "d8b8", "g1g1"};
  std::string line;
  for (int n = r.below(12); n > 0; --n) line += std::string(r.below(3) ? " " : "   ") + tokens[r.below(25)];
  return line;
}

const char* const OddCommands[] = {
    "go depth -5", "go depth 2", "go nodes 700", "go nodes -1", "go movetime -1", "go mate 0",
    "go wtime -100 btime -100", "go wtime 99999999999999999999 btime 5 movestogo 0", "go infinite",
    "go ponder", "go ponder depth 2", "go movestogo -3 wtime 500 btime 500", "go depth",
    "go searchmoves e2e4 zzzz depth 2", "gobble", "go   depth   3", "go depth 2147483648",
    "setoption name Hash value -5", "setoption name Hash value 99999999999", "setoption name Hash value abc",
    "setoption name Hash value 1", "setoption name Hash value", "setoption name Traffic Depth value -7",
    "setoption name Traffic Depth value 99999999999", "setoption name Traffic Limit value Bogus",
    "setoption name Traffic Limit value Ignore", "setoption name Traffic Limit value Normal",
    "setoption", "setoption name", "position", "position fen", "position fen ", "position moves e2e4",
    "position startpos moves", "debugFen", "debugFen rnbqkbnr", "ucinewgame", "stop", "ponderhit",
    "  isready", "isready  ", " go depth 2", "position  startpos  moves  e2e4  e7e5",
    "setoption  name  Hash  value  8", "uci", "isready",
    "setoption name UCI_Chess960 value true", "setoption name UCI_Chess960 value false",
    "setoption name UCI_Chess960 value maybe", "setoption name UCI_Chess960",
};

// A few thousand lines of garbage and near misses around valid commands. Every
// "go" is followed by "stop", so no search outlives its input.
std::string stressInput(uint64_t seed) {
  Random r{seed};
  std::string input;
  for (int i = 0; i < 2500; ++i) {
    std::string line;
    switch (r.below(8)) {
      case 0: line = randomBytes(r, r.below(200), false); break;
      case 1: line = r.below(8) ? randomBytes(r, r.below(80), true) : randomBytes(r, 65000 + r.below(90000), true); break;
      case 2: line = "position fen " + brokenFen(r) + (r.below(2) ? " moves" + moveTokens(r) : ""); break;
      case 3: line = "position startpos moves" + moveTokens(r); break;
      default: line = OddCommands[r.below(int(sizeof OddCommands / sizeof *OddCommands))]; break;
    }
    if (line == "quit") continue;
    input += line + (r.below(10) ? "\n" : "\r\n");
    if (startsWith(line, "go")) input += "stop\n";
  }
  return input;
}

class Hardening : public testing::TestWithParam<std::string> {};

TEST_P(Hardening, SurvivesMalformedInput) {
  const std::string input = stressInput(0x5EED0001ull);
  const auto lines = answerAfter(GetParam(), input, "position startpos moves e2e4 c7c5 g1f3", 5);
  int answers = 0;
  for (const std::string& line : lines) {
    EXPECT_TRUE(isProtocolText(line)) << line;
    answers += startsWith(line, "bestmove ");
  }
  EXPECT_GT(answers, 100) << "the garbage came with searches of every kind";
}

// A game of 1200 plies that keeps repeating, then a search from its end.
TEST_P(Hardening, SearchesAfterAVeryLongGame) {
  std::string game = "position startpos moves e2e4 e7e5";
  for (int i = 0; i < 299; ++i) game += " g1f3 g8f6 f3g1 f6g8";
  answerAfter(GetParam(), game + "\n", game, 8);
}

TEST_P(Hardening, ImpossiblePositionsStillAnswer) {
  const char* setups[] = {
      "position fen 8/8/8/8/8/8/8/8 w - - 0 1",                                  // no kings
      "position fen 4k3/8/8/8/8/8/8/4K2K w - - 0 1",                             // two white kings
      "position fen 4k3/QQQQQQQQ/QQQ5/8/8/8/8/4K3 w - - 0 1",                    // eleven queens
      "position fen 4k3/8/8/8/8/8/8/P3K3 w - - 0 1",                             // pawn on the first rank
      "position fen 4k3/8/8/8/8/8/8/4K2r b - - 0 1",                             // side not to move in check
      "debugFen",
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e1e8 e8e1",
  };
  std::string input;
  for (const char* setup : setups) input += std::string(setup) + "\ngo depth 3\n";
  EngineSession session(GetParam());
  session.send(input);
  std::vector<std::string> lines;
  for (const char* setup : setups) EXPECT_TRUE(session.readUntil("bestmove ", lines, Patience)) << setup;
  lines.clear();
  session.send("position startpos moves d2d4\ngo depth 4\n");
  ASSERT_TRUE(session.readUntil("bestmove ", lines, Patience));
  EXPECT_TRUE(isLegalAnswer("position startpos moves d2d4", lines.back())) << lines.back();
}

// The largest table a build accepts (4096 MB, 1024 MB in the 32-bit builds).
TEST_P(Hardening, PlaysWithTheLargestTable) {
  answerAfter(GetParam(), "setoption name Hash value 5000\n", "position startpos moves g1f3", 6);
}

INSTANTIATE_TEST_SUITE_P(Engines, Hardening, testing::ValuesIn(enginePaths()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return engineLabel(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Hardening);

// Virtual memory of a process, in MB, from /proc.
long virtualMegabytes(int pid) {
  const long kilobytes = processStatus(pid, "VmSize:");
  return kilobytes < 0 ? -1 : kilobytes / 1024;
}

// The 64-bit engine's table follows the Hash value, and the old table is freed.
// (A sanitized engine keeps freed memory mapped for a while: nothing to measure.)
TEST(EnginesTableMemory, FollowsTheHashValue) {
  if (Sanitized) GTEST_SKIP();
  const std::string engine = enginePaths().front();
  EngineSession session(engine);
  ASSERT_TRUE(session.sendAndSync("setoption name Hash value 1\n", Patience));
  const long base = virtualMegabytes(session.pid()) - 1;
  struct Case {
    int hash;
    long megabytes;
  };
  for (const Case c : {Case{3, 2}, Case{100, 64}, Case{256, 256}, Case{1, 1}, Case{3000, 2048}}) {
    ASSERT_TRUE(session.sendAndSync("setoption name Hash value " + std::to_string(c.hash) + "\n", Patience));
    const long grown = virtualMegabytes(session.pid()) - base;
    EXPECT_GE(grown, c.megabytes) << c.hash;
    EXPECT_LE(grown, c.megabytes + 8) << c.hash;
  }
}

// A new table size that arrives during a search waits for the search's answer:
// the running search keeps its table.
TEST(EnginesTableMemory, ResizeDuringASearchWaitsForTheAnswer) {
  if (Sanitized) GTEST_SKIP();
  const std::string engine = enginePaths().front();
  EngineSession session(engine);
  ASSERT_TRUE(session.sendAndSync("", Patience));
  const long before = virtualMegabytes(session.pid());
  ASSERT_TRUE(session.sendAndSync("position startpos\ngo infinite\nsetoption name Hash value 512\n", Patience));
  EXPECT_LE(virtualMegabytes(session.pid()), before + 8) << "the table stays during the search";
  session.send("stop\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(session.readUntil("bestmove ", lines, Patience));
  ASSERT_TRUE(session.sendAndSync("", Patience));
  EXPECT_GE(virtualMegabytes(session.pid()), before + 512 - 64) << "and is replaced after it";
}

// Without the memory for the table it asks for, the engine takes the largest
// power of two it can get and plays on.
TEST(EnginesTableMemory, ShrinksWhenMemoryIsShort) {
  if (Sanitized) GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
  const std::string engine = enginePaths().front();
  EngineSession session(engine, uint64_t(400) << 20);
  std::vector<std::string> lines;
  session.send("setoption name Hash value 2048\nposition startpos\ngo depth 6\n");
  ASSERT_TRUE(session.readUntil("bestmove ", lines, Patience)) << session.transcript();
  EXPECT_TRUE(isLegalAnswer("position startpos", lines.back()));
  const long size = virtualMegabytes(session.pid());
  EXPECT_GT(size, 128);
  EXPECT_LT(size, 400);
  EXPECT_TRUE(session.sendAndSync("setoption name Hash value 16\n", Patience));
}

}  // namespace

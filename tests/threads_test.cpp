// Searches on several threads, on each built engine: every kind of search answers
// with a legal move, the protocol holds while helpers search, the end of the
// input ends every search, a new number of threads waits for the running search,
// and idle helpers sleep.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "answers.h"
#include "processes.h"
#include "threadstates.h"

namespace {

constexpr int Patience = 60000;  // ms; generous, the 32-bit builds may run emulated
constexpr const char* FourThreads = "setoption name Threads value 4\n";

class ThreadedSearch : public testing::TestWithParam<std::string> {};

// Every kind of search answers legally on four threads: MultiPV with distinct
// lines, searchmoves within the list, Chess960 castling, roots with one move or
// none, a found mate, a level (which searches on one thread).
TEST_P(ThreadedSearch, AnswersLegallyInEveryKindOfSearch) {
  struct Case {
    const char* options;
    const char* position;
    const char* go;
    bool chess960;
    const char* answer;  // how the one right answer starts, or null for any legal one
  };
  const Case cases[] = {
      {"", "position startpos", "go depth 9", false, nullptr},
      {"", "position startpos moves e2e4 e7e5", "go wtime 3000 btime 3000 winc 20 binc 20", false, nullptr},
      {"setoption name MultiPV value 3\n", "position startpos", "go depth 8", false, nullptr},
      {"", "position startpos", "go depth 8 searchmoves a2a3 h2h3", false, nullptr},
      {"setoption name UCI_Chess960 value true\n",
       "position fen 1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GBgb - 0 1", "go depth 8", true, nullptr},
      {"", "position fen 4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", "go movetime 300", false, "bestmove e1e2 "},
      {"", "position fen k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "go depth 5", false, "bestmove 0000 "},
      {"", "position fen k7/8/1QK5/8/8/8/8/8 b - - 0 1", "go depth 5", false, "bestmove 0000 "},
      {"", "position fen r5k1/5ppp/8/8/8/8/4RPPP/4R1K1 w - - 0 1", "go depth 20", false,
       "bestmove e2e8 ponder a8e8 "},
      {"setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1500\n",
       "position startpos moves d2d4", "go wtime 5000 btime 5000", false, nullptr},
  };
  for (const Case& c : cases) {
    const auto lines = searchSession(GetParam(), std::string(FourThreads) + c.options + c.position +
                                                     "\n" + c.go + "\n", Patience);
    ASSERT_FALSE(lines.empty()) << c.go;
    const std::string& answer = lines.back();
    EXPECT_TRUE(isLegalAnswer(c.position, answer, c.chess960)) << c.position << ": " << answer;
    if (c.answer) {
      EXPECT_TRUE(startsWith(answer, c.answer)) << c.position << ": " << answer;
    }
    if (std::string(c.go).find("searchmoves") != std::string::npos) {
      EXPECT_TRUE(startsWith(answer, "bestmove a2a3 ") || startsWith(answer, "bestmove h2h3 ")) << answer;
    }
    if (std::string(c.options).find("MultiPV") != std::string::npos) {
      std::set<std::string> firstMoves;
      for (size_t i = lines.size() - 4; i + 1 < lines.size(); ++i) {
        const size_t pv = lines[i].find(" pv ");
        ASSERT_NE(pv, std::string::npos) << lines[i];
        firstMoves.insert(lines[i].substr(pv + 4, 4));
      }
      EXPECT_EQ(firstMoves.size(), 3u);
    }
  }
}

// With helpers searching, "isready" is answered, a second "go" is ignored,
// "stop" and "ponderhit" bring the answer, many searches in a row each answer
// once, and "quit" ends the program without another answer.
TEST_P(ThreadedSearch, ProtocolHoldsWhileHelpersSearch) {
  EngineSession engine(GetParam());
  ASSERT_TRUE(engine.sendAndSync(std::string(FourThreads) + "position startpos\n", Patience));
  engine.send("go infinite\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(engine.readUntil("info depth 5 ", lines, Patience)) << engine.transcript();
  ASSERT_TRUE(engine.sendAndSync("go depth 1\n", Patience)) << "isready during the search";
  engine.send("stop\n");
  ASSERT_TRUE(engine.readUntil("bestmove ", lines, Patience));
  EXPECT_TRUE(isLegalAnswer("position startpos", lines.back())) << lines.back();

  engine.send("go ponder wtime 60000 btime 60000\n");
  ASSERT_TRUE(engine.sendAndSync("", Patience)) << "isready while pondering";
  engine.send("ponderhit\n");
  ASSERT_TRUE(engine.readUntil("bestmove ", lines, Patience));

  constexpr int Pairs = 20;
  for (int i = 0; i < Pairs; ++i) engine.send("go infinite\nstop\n");
  ASSERT_TRUE(engine.sendAndSync("", Patience));
  engine.send("go infinite\n");
  ASSERT_TRUE(engine.sendAndSync("", Patience));
  engine.send("quit\n");
  EXPECT_EQ(engine.waitForExit(Patience), 0);
  EXPECT_EQ(countPrefix(splitLines(engine.transcript()), "bestmove "), 2 + Pairs);
}

// The end of the input ends every kind of search with a legal answer, also one
// that holds its answer, and then the program.
TEST_P(ThreadedSearch, EndOfInputEndsEverySearch) {
  const char* goes[] = {"go infinite", "go ponder", "go infinite depth 200", "go ponder depth 200",
                        "go ponder depth 2", "go depth 30", "go wtime 100000 btime 100000",
                        "go movetime 100000", "go nodes 100000000"};
  for (const char* go : goes) {
    EngineSession engine(GetParam());
    ASSERT_TRUE(engine.sendAndSync(std::string(FourThreads) + "position startpos\n", Patience));
    // Once "isready" is answered the search runs, or holds its answer.
    engine.send(std::string(go) + "\n");
    ASSERT_TRUE(engine.sendAndSync("", Patience)) << go << engine.transcript();
    engine.closeInput();
    std::vector<std::string> lines;
    EXPECT_TRUE(engine.readUntil("bestmove ", lines, Patience)) << go << engine.transcript();
    EXPECT_EQ(engine.waitForExit(Patience), 0) << go;
    ASSERT_FALSE(lines.empty()) << go;
    EXPECT_TRUE(isLegalAnswer("position startpos", lines.back())) << go << ": " << lines.back();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ThreadedSearch, testing::ValuesIn(enginePaths()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return engineLabel(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ThreadedSearch);

// A new number of threads set during a search waits for its answer, as a new
// table size does; then the helpers start at once, before the next "go".
TEST(EnginesThreads, ChangeDuringASearchTakesEffectAfterIt) {
  EngineSession engine(enginePaths().front());
  ASSERT_TRUE(engine.sendAndSync("position startpos\n", Patience));
  const long alone = processStatus(engine.pid(), "Threads:");
  ASSERT_GE(alone, 1);
  ASSERT_TRUE(engine.sendAndSync("go infinite\nsetoption name Threads value 4\n", Patience));
  EXPECT_EQ(processStatus(engine.pid(), "Threads:"), alone) << "the running search keeps its threads";
  engine.send("stop\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(engine.readUntil("bestmove ", lines, Patience));
  ASSERT_TRUE(engine.sendAndSync("", Patience));
  // A sanitizer's runtime may add a thread of its own once the first one starts.
  const long four = processStatus(engine.pid(), "Threads:");
  EXPECT_GE(four, alone + 3);
  ASSERT_TRUE(engine.sendAndSync("setoption name Threads value 2\n", Patience));
  EXPECT_EQ(processStatus(engine.pid(), "Threads:"), four - 2);
}

// The nodes of the search, from the last line that gives them.
long long reportedNodes(const std::vector<std::string>& lines) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const size_t at = line->find(" nodes ");
    if (at != std::string::npos) return std::stoll(line->substr(at + 7));
  }
  return -1;
}

// A node limit holds for all threads together from the start, and no helper
// spends it before the main thread's first iteration has every line: five
// lines of MultiPV 5, as on one thread, and a small limit passed by little on
// many threads. Node counts do not depend on the machine's load.
TEST(EnginesThreads, NodeLimitHoldsForEveryThreadFromTheStart) {
  const std::string kiwipete =
      "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\n";
  EngineSession engine(enginePaths().front());
  ASSERT_TRUE(engine.sendAndSync(std::string(FourThreads) + "setoption name MultiPV value 5\n", Patience));
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(engine.sendAndSync("setoption name Clear Hash\n" + kiwipete, Patience));
    engine.send("go nodes 50000\n");
    std::vector<std::string> lines;
    ASSERT_TRUE(engine.readUntil("bestmove ", lines, Patience));
    ASSERT_GE(lines.size(), 6u);
    for (size_t k = 0; k < 5; ++k) {
      const std::string& line = lines[lines.size() - 6 + k];
      EXPECT_NE(line.find(" multipv " + std::to_string(k + 1) + " "), std::string::npos) << line;
    }
  }
  ASSERT_TRUE(engine.sendAndSync(
      "setoption name MultiPV value 1\nsetoption name Threads value 64\nposition startpos\n", Patience));
  engine.send("go nodes 1000\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(engine.readUntil("bestmove ", lines, Patience));
  EXPECT_LE(reportedNodes(lines), 4096) << engine.transcript();
}

// Helpers sleep while the engine waits for a command: once the answer is out,
// every helper and the main thread are asleep, and not one of them is switched
// in for a second. A helper that spins or polls would be running or would wake.
// The threads a sanitizer's runtime starts do not count: only the main thread
// and the helpers, which name themselves.
TEST(EnginesThreads, IdleHelpersSleep) {
  EngineSession engine(enginePaths().front());
  ASSERT_TRUE(engine.sendAndSync(std::string(FourThreads) + "position startpos\ngo depth 6\n", Patience));
  std::vector<std::string> lines;
  ASSERT_TRUE(engine.readUntil("bestmove ", lines, Patience));
  int helpers = 0;
  for (const auto& entry : threadActivity(engine.pid())) helpers += entry.second.name == "vell helper";
  EXPECT_EQ(helpers, 3);
  const int pid = engine.pid();
  std::string why;
  EXPECT_TRUE(threadsSleepThrough(
      pid, [pid](int tid, const ThreadActivity& thread) { return tid == pid || thread.name == "vell helper"; },
      1000, Patience, why))
      << why;
}

}  // namespace

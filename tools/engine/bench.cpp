// vell-tool bench: searches a fixed set of positions to a fixed depth, each as a
// freshly started engine would after "setoption name Hash value 16", and prints
// the node count of each, the time, the speed and the total. The total is the
// search's signature: it changes exactly when the search's tree changes.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "search/driver.h"
#include "search/report.h"
#include "search/threads.h"
#include "search/timecontrol.h"
#include "search/tt.h"
#include "tools/arguments.h"
#include "tools/commands.h"

namespace {

constexpr int DefaultBenchDepth = 12;
constexpr int MaxBenchDepth = 64;
constexpr int BenchTableMb = 16;

// Openings, middlegames with tactics, and endgames of many kinds.
constexpr const char* BenchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqk1nr/pppp1ppp/8/4p3/1b1PP3/8/PPP2PPP/RNBQKBNR w KQkq - 1 3",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 4 5",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9",
    "2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1PNBPN2/PB3PPP/2RQ1RK1 w - - 0 12",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
    "3r1rk1/p4ppp/1qp1b3/4p3/4P3/1P2BQ2/P4PPP/2RR2K1 b - - 0 20",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10",
    "2r3k1/pp3ppp/2n1p3/3pP3/3P4/P1R2N2/1P3PPP/6K1 w - - 0 25",
    "2R5/5pk1/6p1/8/5P2/6PK/r7/8 b - - 0 45",
    "6k1/1p3pp1/p1p4p/2Pr4/1P6/P5P1/5P1P/3R2K1 w - - 0 30",
    "8/p4pk1/1p4p1/4P3/5P2/1P4P1/P5K1/8 w - - 0 30",
    "8/5pk1/6p1/8/8/6P1/5PK1/8 w - - 0 1",
    "8/8/1p6/p1p5/P1P2k2/1P6/5K2/8 w - - 0 1",
    "8/3k4/3p4/p2P1p2/P2P1P2/6K1/8/8 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/8/3k4/8/3K4/3P4/8 w - - 0 1",
    "8/2k5/8/2P5/3K4/8/8/8 b - - 0 1",
    "8/8/4k3/8/2p5/8/B2K4/8 w - - 0 1",
    "8/6k1/8/8/8/3B4/2N5/4K3 w - - 0 1",
    "2k5/8/8/8/8/8/6Q1/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1",
    "8/P7/8/8/8/8/p7/K1k5 w - - 0 1",
};

int usage() {
  std::fprintf(stderr, "usage: vell-tool bench [depth 1..%d [threads 1..%d]]\n", MaxBenchDepth,
               MaxSearchThreads);
  return 2;
}

// Searches pos to depth plies as a fresh engine would: empty table, empty
// history, first table generation. Returns the nodes searched.
uint64_t benchSearch(const Position& pos, int depth) {
  ttResize(BenchTableMb);
  std::memset(mainSearch.history, 0, sizeof mainSearch.history);
  searchGeneration = 0;
  searchLimits = SearchLimits{};
  searchLimits.depth = int16_t(depth);
  resetSearch(pos);
  iterativeDeepening(pos);
  return searchNodes();
}

// Kept off the stack: a position holds its whole key history.
Position benchPosition;

}  // namespace

int benchCommand(int argc, char** argv) {
  int depth = DefaultBenchDepth;
  int threads = 1;
  if (argc > 2 || (argc >= 1 && (!parseDepthArgument(argv[0], MaxBenchDepth, depth) || depth < 1)) ||
      (argc == 2 && (!parseDepthArgument(argv[1], MaxSearchThreads, threads) || threads < 1)))
    return usage();
  setSearchThreads(threads);

  searchOutputEnabled = false;
  uint64_t total = 0;
  const auto start = std::chrono::steady_clock::now();
  int index = 0;
  for (const char* fen : BenchPositions) {
    setupPosition(benchPosition, fen);
    const uint64_t searched = benchSearch(benchPosition, depth);
    std::printf("position %d nodes %" PRIu64 " %s\n", ++index, searched, fen);
    total += searched;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const double seconds = elapsed.count();
  std::printf("time %.0f ms\n", seconds * 1000.0);
  std::printf("nps %.0f\n", seconds > 0 ? double(total) / seconds : 0.0);
  if (threads > 1) std::printf("threads %d\n", searchThreads());
  std::printf("Bench: %" PRIu64 "\n", total);
  return 0;
}

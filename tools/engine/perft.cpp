// vell-tool perft and divide: leaf counts of the legal move tree, with the speed
// of the walk, or split by root move.
#include "movegen/perft.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "tools/arguments.h"
#include "tools/commands.h"
#include "uci/position_command.h"

namespace {

int usage(const char* command) {
  std::fprintf(stderr, "usage: vell-tool %s [--chess960] <FEN|startpos> <depth 0..%d>\n", command,
               MaxPerftDepth);
  return 2;
}

// Sets pos up from "startpos" or a FEN; a position needs both kings to be walked.
// With chess960 king and rooks may castle from any start, and divide writes
// castling as the king taking its rook.
bool setupFromArgument(Position& pos, const char* text, bool chess960) {
  setupPosition(pos, std::strcmp(text, "startpos") == 0 ? StartFen : text, chess960);
  setCastlingText(pos, chess960);
  return pos.pieces[WhiteKing] != 0 && pos.pieces[BlackKing] != 0;
}

// Position and depth from the arguments, an optional --chess960 first; false on
// anything malformed.
bool parseArguments(int argc, char** argv, Position& pos, int& depth) {
  const bool chess960 = takeFlag(argc, argv, "--chess960");
  return argc == 2 && parseDepthArgument(argv[1], MaxPerftDepth, depth) &&
         setupFromArgument(pos, argv[0], chess960);
}

// Large enough for a whole Position; kept off the stack.
Position toolPosition;

}  // namespace

int perftCommand(int argc, char** argv) {
  int depth = 0;
  if (!parseArguments(argc, argv, toolPosition, depth)) return usage("perft");

  const auto start = std::chrono::steady_clock::now();
  const uint64_t leaves = perft(toolPosition, depth);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  const double seconds = elapsed.count();
  const double perSecond = seconds > 0 ? double(leaves) / seconds : 0.0;
  std::printf("time %.3f s, %.0f leaves per second\n", seconds, perSecond);
  std::printf("%" PRIu64 "\n", leaves);
  return 0;
}

int divideCommand(int argc, char** argv) {
  int depth = 0;
  if (!parseArguments(argc, argv, toolPosition, depth)) return usage("divide");

  uint64_t total = 1;
  if (depth > 0) {
    static PerftSplit splits[MaxMoves];
    const int count = perftDivide(toolPosition, depth, splits);
    total = 0;
    for (int i = 0; i < count; ++i) {
      std::printf("%s: %" PRIu64 "\n", moveToText(splits[i].move), splits[i].nodes);
      total += splits[i].nodes;
    }
  }
  std::printf("%" PRIu64 "\n", total);
  return 0;
}

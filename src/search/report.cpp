// Search output in the protocol's formats. Lines are built whole, written at once
// and flushed, so that none waits in a buffer whatever standard output is.
#include "search/report.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "board/movetext.h"
#include "platform/output.h"
#include "search/options.h"
#include "search/threads.h"
#include "search/timecontrol.h"
#include "search/tt.h"
#include "search/wdl.h"

double lastInfoTime = 0.0;
double lastCurrmoveTime = 0.0;
bool searchOutputEnabled = true;
int rootMaterialGone = 0;

namespace {

// Seconds between unforced information lines.
constexpr double InfoInterval = 1000.0;

// Longest text a line can need: 127 moves of six characters and the fields.
constexpr size_t LineSize = 1024 + 256;

// Nodes per second since the search started; 0 before any time has passed.
double nodesPerSecond(uint64_t nodes) {
  const double seconds = searchSeconds(searchClock);
  return seconds > 0.0 ? double(nodes) / seconds : 0.0;
}

void writeLine(const char* text) {
  if (!searchOutputEnabled) return;
  printAndFlush("%s", text);
}

}  // namespace

bool trafficAllows(int depth, int kind) {
  if (searchLimits.infinite) return true;
  const bool deepEnough = depth >= engineOptions.trafficDepth;
  switch (engineOptions.trafficLimit) {
    case TrafficUltrafast:
      return false;
    case TrafficFast:
      return kind == ReportIteration && deepEnough;
    case TrafficNormal:
      return kind != ReportCurrentMove && deepEnough;
    case TrafficAnalyse:
      return deepEnough;
    default:
      return true;
  }
}

void formatScore(char* text, size_t size, int score) {
  if (score > MateThreshold)
    std::snprintf(text, size, "score mate %d ", (MateScore - score + 1) / 2);
  else if (score < -MateThreshold) {
    // -floor((score + MateScore) / 2), with the floor taken exactly for odd values.
    const int plies = score + MateScore;
    const int half = plies >= 0 ? plies / 2 : -((-plies + 1) / 2);
    std::snprintf(text, size, "score mate %d ", -half);
  } else {
    std::snprintf(text, size, "score cp %d ", score);
  }
}

void formatPv(char* text, size_t size, const PvLine& pv) {
  size_t used = size_t(std::snprintf(text, size, "pv "));
  const int count = pv.count < MaxPvMoves ? pv.count : MaxPvMoves;
  for (int i = 0; i < count && used < size; ++i)
    used += size_t(std::snprintf(text + used, size - used, "%s ", moveToText(pv.moves[i])));
}

void printInfo(bool force) {
  if (!force && searchClock.current - lastInfoTime <= InfoInterval) return;
  char line[LineSize];
  const uint64_t nodes = searchNodes();
  std::snprintf(line, sizeof line, "info nodes %" PRIu64 " nps %.0f time %.0f hashfull %d \n",
                nodes, nodesPerSecond(nodes), searchSeconds(searchClock) * 1000.0, ttHashfull());
  writeLine(line);
  lastInfoTime = searchClock.current;
}

void printPvInfo(int score, int depth, int selDepth, const PvLine& pv, int multiPv) {
  char scoreText[64], pvText[1024], lineText[32] = "", line[LineSize];
  formatScore(scoreText, sizeof scoreText, score);
  if (engineOptions.showWdl) {
    // A root without a search (depth 0) is decided on the board: mated, or a
    // draw (stalemate, or no position to play).
    const WinDrawLoss chances =
        depth == 0 && score == 0 ? WinDrawLoss{0, 1000, 0} : winDrawLoss(score, rootMaterialGone);
    const size_t used = std::strlen(scoreText);
    std::snprintf(scoreText + used, sizeof scoreText - used, "wdl %d %d %d ", chances.win,
                  chances.draw, chances.loss);
  }
  formatPv(pvText, sizeof pvText, pv);
  if (multiPv > 0) std::snprintf(lineText, sizeof lineText, "multipv %d ", multiPv);
  const uint64_t nodes = searchNodes();
  std::snprintf(line, sizeof line, "info depth %d seldepth %d %snodes %" PRIu64 " %snps %.0f %s \n",
                depth, selDepth, lineText, nodes, scoreText, nodesPerSecond(nodes), pvText);
  writeLine(line);
}

void printCurrmove(Move move, int number) {
  char line[LineSize];
  std::snprintf(line, sizeof line, "info currmove %s currmovenumber %d\n", moveToText(move), number);
  writeLine(line);
  lastCurrmoveTime = searchClock.current;
}

void printBestMove(Move move, const PvLine& pv) {
  if (!searchOutputEnabled) return;
  char best[8];
  // Without a move the answer is the protocol's null move.
  std::snprintf(best, sizeof best, "%s", move == NoMove ? "0000" : moveToText(move));
  if (pv.count < 2)
    printAndFlush("bestmove %s \n", best);
  else
    printAndFlush("bestmove %s ponder %s \n", best, moveToText(pv.moves[1]));
}

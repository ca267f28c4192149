// Iterative deepening and the root search. Every search ends by SearchAborted,
// thrown by the time check or by the driver itself after a found mate; the
// result of the last completed iteration is then reported. A position without a
// legal move, or without both kings, is answered without any iteration.
#include "search/driver.h"

#include <cstring>

#include "board/makemove.h"
#include "board/queries.h"
#include "movegen/generators.h"
#include "search/node.h"
#include "search/report.h"
#include "search/stack.h"
#include "search/timecontrol.h"
#include "search/tt.h"

SearchResult searchResult;

namespace {

constexpr int FirstIterationDepth = 2;
constexpr int DrawScore = 0;
constexpr int ClearBestMargin = 150;
// Seconds between currmove lines for a root move that is not worth one anyway.
constexpr double CurrmoveInterval = 1000.0;
// From this iteration depth (half plies) every root move and every new best is reported.
constexpr int ReportEverythingDepth = 20;

bool searching = false;
int bestChanged;
int clearBest;

// The root's currmove line, when the depth, an infinite search or a long silence
// asks for it.
void reportCurrentMove(Move m, int number, bool wanted) {
  if (wanted || searchClock.current - lastCurrmoveTime > CurrmoveInterval)
    printCurrmove(m, number);
}

void reportNewBest(int depth, Move m, int number, int score, const PvLine& line) {
  if (!trafficAllows(depth, ReportNewBest)) return;
  const bool busy = depth >= ReportEverythingDepth || searchLimits.infinite;
  reportCurrentMove(m, number, busy);
  printInfo(busy);
  printPvInfo(score, depth / 2, selDepth, line);
}

// Writes the line into the table along the positions it passes through, so that
// the next iteration finds every move of it first.
void storePv(Position& pos, const PvLine& line) {
  if (line.count == 0 || !isPseudoLegal(pos, line.moves[0])) return;
  ttStore(pos, line.moves[0], 0, 0, 0, 0);
  UndoRecord undo;
  makeMove(pos, undo, line.moves[0]);
  if (line.count > 1) reinsertPv(pos, line, 1, line.moves[1]);
  unmakeMove(pos, undo, line.moves[0]);
}

bool hasBothKings(const Position& pos) { return pos.pieces[WhiteKing] && pos.pieces[BlackKing]; }

void prepareRoot(Position& pos) {
  PlyRecord& root = searchStack[0];
  const Colour us = Colour(pos.sideToMove);
  root.inCheck = sideToMoveInCheck(pos);
  root.pinned = pinnedPieces(pos, us);
  root.lastTacticalTo = NoSquare;
  pos.plyRecord = &root;
}

// The iterations; leaves by SearchAborted, or at once when the side to move has
// no legal move: then it is mated or stalemated.
void deepen(Position& pos) {
  static MoveList rootMoves;
  prepareRoot(pos);
  selDepth = 0;
  searchLimits.ponderhitReceived = 0;
  buildRootMoves(pos, rootMoves);
  if (rootMoves.count == 0) {
    searchResult.score = searchStack[0].inCheck ? -MateScore : DrawScore;
    return;
  }
  double previousFactor = 1.0;
  int previousScore = ScoreNone;
  iterationDepth = FirstIterationDepth;
  checkTime();
  for (;;) {
    timeBudget.softStopAllowed = timeBudget.lowTimeNoIncrement;
    bestChanged = 0;
    clearBest = 0;
    rootMoves.cursor = 0;
    const int score = rootSearch(pos, rootMoves, iterationDepth);
    const double factor =
        iterationFactor(rootMoves.count == 1, clearBest, bestChanged, score, previousScore);
    previousScore = score;
    timeBudget.timeFactor = (previousFactor + factor) * 0.5;
    previousFactor = factor;
    timeBudget.softStopAllowed = 1;
    if (score > MateThreshold) throw SearchAborted{};
    iterationDepth += 2;
    checkTime();
  }
}

}  // namespace

bool searchInProgress() { return searching; }

void resetSearch(const Position& pos) {
  chooseSearchMode();
  allocateTime(Colour(pos.sideToMove));
  ++searchGeneration;
  nodes = 0;
  iterationDepth = 0;
  searchResult.bestMove = NoMove;
  searchResult.score = ScoreNone;
  searchResult.depth = 0;
  searchResult.selDepth = 0;
  searchResult.pv.count = 0;
}

void iterativeDeepening(const Position& pos) {
  // Static: the copy holds the whole key history and must not cost stack.
  static Position copy;
  copy = pos;
  searching = true;
  try {
    startClock(searchClock);
    // Without both kings there is nothing to search; it scores as a draw.
    if (hasBothKings(copy))
      deepen(copy);
    else
      searchResult.score = DrawScore;
  } catch (const SearchAborted&) {
  }
  const SearchResult& r = searchResult;
  printPvInfo(r.score, r.depth, r.selDepth, r.pv);
  // Only the answer waits while the GUI may not have it yet: the final line, a
  // found mate say, is worth showing at once.
  waitForRelease();
  printBestMove(r.bestMove, r.pv);
  searching = false;
}

void buildRootMoves(Position& pos, MoveList& list) {
  const Move hashMove = ttProbeMove(pos);
  MoveList candidates;
  clearMoveList(candidates);
  GeneratorTables.captures[pos.sideToMove](pos, candidates, AllSquares);
  GeneratorTables.quiets[pos.sideToMove](pos, candidates, AllSquares);
  clearMoveList(list);
  const bool hashFirst = isPseudoLegal(pos, hashMove);
  if (hashFirst && isLegal(pos, hashMove)) appendMove(list, hashMove, 0);
  for (int i = 0; i < candidates.count; ++i) {
    const Move m = candidates.moves[i];
    if ((!hashFirst || m != hashMove) && isLegal(pos, m)) appendMove(list, m, 0);
  }
  std::memset(history, 0, sizeof history);
  for (PlyRecord& record : searchStack) record.killer1 = record.killer2 = NoMove;
}

void promoteRootMove(MoveList& list, Move move) {
  MoveList old = list;
  clearMoveList(list);
  appendMove(list, move, 0);
  for (int i = 0; i < old.count; ++i)
    if (old.moves[i] != move) appendMove(list, old.moves[i], 0);
}

int rootSearch(Position& pos, MoveList& list, int depth) {
  int alpha = -MateScore;
  int result = ScoreNone, best = ScoreNone, second = ScoreNone;
  Move bestMove = NoMove;
  PvLine line;
  line.count = 0;
  while (list.cursor < list.count) {
    const Move m = list.moves[list.cursor++];
    if (m == NoMove) break;
    const int n = list.cursor;
    if (trafficAllows(depth, ReportCurrentMove))
      reportCurrentMove(m, n, depth >= ReportEverythingDepth || (n == 1 && searchLimits.infinite));
    const int k = givesCheck(pos, m) ? 1 : 0;
    const int newDepth = depth - 2 + extensionOf(pos, m, k, true, 0).plies;
    PvLine child;
    bool researched;
    const int score = searchPvMove(pos, m, k, n == 1, alpha, MateScore, newDepth, 0, child, researched);
    if (researched && score > alpha) bestChanged = 1;
    if (score > best) {
      second = best;
      best = score;
    } else if (score > second) {
      second = score;
    }
    if (score > result) {
      alpha = result = score;
      bestMove = m;
      extendPvLine(line, m, child);
      reportNewBest(depth, m, n, score, line);
    }
  }
  if (best > second + ClearBestMargin) clearBest = 1;
  promoteRootMove(list, bestMove);
  storePv(pos, line);
  if (trafficAllows(depth, ReportIteration)) printPvInfo(result, depth / 2, selDepth, line);
  searchResult = SearchResult{bestMove, result, depth / 2, selDepth, line};
  return result;
}

double iterationFactor(bool singleMove, bool clearBest, bool bestChanged, int s, int p) {
  struct Row {
    double unchanged, changed;
  };
  Row row;
  if (singleMove)
    row = {0.03125, 0.03125};
  else if (clearBest)
    row = {0.125, 0.25};
  else if (s > 1000)
    row = {0.25, 0.5};
  else if (s < p - 50 && s > -400)
    row = {2.0, 4.0};
  else if (s < p - 20 && s > -400)
    row = {1.5, 2.0};
  else if (s > p + 50 && s < 400)
    row = {2.0, 2.5};
  else if (s > p + 20 && s < 400)
    row = {1.0, 1.5};
  else
    row = {1.0, 1.25};
  return bestChanged ? row.changed : row.unchanged;
}

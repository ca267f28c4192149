// Iterative deepening and the root search. Every search ends by SearchAborted,
// thrown by the time check or by the driver itself after a found mate or a
// level's work; the lines of the last completed iteration are then reported. A
// position without a legal move, or without both kings, is answered without
// any iteration.
#include "search/driver.h"

#include "board/makemove.h"
#include "board/queries.h"
#include "search/node.h"
#include "search/options.h"
#include "search/report.h"
#include "search/stack.h"
#include "search/strength.h"
#include "search/thinkingtime.h"
#include "search/threads.h"
#include "search/timecontrol.h"
#include "search/tt.h"

SearchContext mainSearch;

namespace {

constexpr int DrawScore = 0;
constexpr int ClearBestMargin = 150;
// Seconds between currmove lines for a root move that is not worth one anyway.
constexpr double CurrmoveInterval = 1000.0;
// From this iteration depth (half plies) every root move and every new best is reported.
constexpr int ReportEverythingDepth = 20;

bool searching = false;
// The lines of the running iteration, until it completes, and how many of them
// are done.
SearchResult iterationLines[MaxMultiPv];
int linesDone;
// True while the lines the search would answer with are the ones its last
// iteration report printed: then the final report need not print them again.
bool linesShown;
// The level this search plays at, when UCI_LimitStrength is set.
bool levelled = false;
Level level;
// The position this search started from. The caller's may change while the
// search runs (a position command read by the input poll), and the search's own
// copy is left wherever the abort found it, so the level's choice reads this one.
Position searchedRoot;

// The "multipv" number of line i, or 0 when only one line is shown.
int lineNumber(int i) { return rootMoves.shownLines > 1 ? i + 1 : 0; }

// The root's currmove line, when the depth, an infinite search or a long silence
// asks for it.
void reportCurrentMove(Move m, int number, bool wanted) {
  if (wanted || searchClock.current - lastCurrmoveTime > CurrmoveInterval) printCurrmove(m, number);
}

// With several lines shown, a line is printed only with its whole iteration:
// a new best of an unfinished iteration could be outranked, or undone by a stop,
// and the GUI would show lines that go back in depth.
void reportNewBest(int depth, int line, Move m, int number, int score, const PvLine& pv) {
  if (line >= rootMoves.shownLines || !trafficAllows(depth, ReportNewBest)) return;
  const bool busy = depth >= ReportEverythingDepth || searchLimits.infinite;
  reportCurrentMove(m, number, busy);
  printInfo(busy);
  if (rootMoves.shownLines == 1) printPvInfo(score, depth / 2, mainSearch.selDepth, pv);
}

// The lines shown, as the last completed iteration left them.
void reportLines(const SearchResult* lines, int count) {
  for (int i = 0; i < count && i < rootMoves.shownLines; ++i)
    printPvInfo(lines[i].score, lines[i].depth, lines[i].selDepth, lines[i].pv, lineNumber(i));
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

// The moves to search and how many lines: "searchmoves" narrows the list,
// MultiPV asks for lines beyond the first, and a level searches some lines of its
// own to choose from.
void prepareRootMoves(SearchContext& ctx, RootMoves& root) {
  buildRootMoves(ctx, root.list);
  restrictRootMoves(root.list, searchLimits.searchMoves, searchLimits.searchMoveCount);
  root.shownLines = engineOptions.multiPv;
  levelled = engineOptions.limitStrength != 0;
  int lines = root.shownLines;
  if (levelled) {
    level = levelFor(engineOptions.eloLevel);
    if (level.lines > lines) lines = level.lines;
  }
  root.lineCount = lines < root.list.count ? lines : root.list.count;
}

// True when every line of the iteration mates: deeper iterations cannot change
// the answer.
bool allLinesMate(const SearchResult* lines, int count) {
  for (int i = 0; i < count; ++i)
    if (lines[i].score <= MateThreshold) return false;
  return true;
}

// One iteration: each line over the moves the earlier lines left, then the lines
// ordered best first, written into the table (the best last, so that its move
// stays the root's), reported, and made the search's result. Returns the first
// line's score.
int searchIteration(SearchContext& ctx, RootMoves& root, int depth) {
  const int count = root.lineCount;
  linesDone = 0;
  const int score = rootSearch(ctx, root.list, 0, depth, iterationLines[0]);
  // From here on the search has an answer, and the limits may end it.
  answerReady = 1;
  for (linesDone = 1; linesDone < count; ++linesDone)
    rootSearch(ctx, root.list, linesDone, depth, iterationLines[linesDone]);
  if (count > 1) sortLines(iterationLines, count, root.list);
  for (int i = count - 1; i >= 0; --i) storePv(ctx.pos, iterationLines[i].pv);
  linesShown = trafficAllows(depth, ReportIteration);
  if (linesShown) reportLines(iterationLines, count);
  for (int i = 0; i < count; ++i) root.lines[i] = iterationLines[i];
  root.completedLines = count;
  return score;
}

// A search stopped during the first iteration answers with the lines that
// iteration has finished, best first; line 1 always has.
void keepFirstIterationLines(RootMoves& root) {
  if (root.completedLines > 0 || linesDone == 0) return;
  sortLines(iterationLines, linesDone, root.list);
  for (int i = 0; i < linesDone; ++i) root.lines[i] = iterationLines[i];
  root.completedLines = linesDone;
  linesShown = false;
}

// The iterations; leaves by SearchAborted, or at once when the side to move has
// no legal move: then it is mated or stalemated. Helpers, if any, search beside
// them from the second iteration on, but never for a level, whose strength is
// measured on one thread.
void deepen(SearchContext& ctx) {
  RootMoves& root = rootMoves;
  prepareRoot(ctx);
  ctx.selDepth = 0;
  searchLimits.ponderhitReceived = 0;
  prepareRootMoves(ctx, root);
  if (root.list.count == 0) {
    searchResult.score = ctx.stack[0].inCheck ? -MateScore : DrawScore;
    return;
  }
  double previousFactor = 1.0;
  int previousScore = ScoreNone;
  iterationDepth = FirstIterationDepth;
  checkTime();
  for (;;) {
    timeBudget.softStopAllowed = timeBudget.lowTimeNoIncrement;
    ctx.bestChanged = 0;
    ctx.clearBest = 0;
    const int score = searchIteration(ctx, root, iterationDepth);
    if (iterationDepth == FirstIterationDepth && !levelled)
      startHelpers(ctx.pos, root.list, sharedLimits());
    const double factor = iterationFactor(root.list.count == 1, ctx.clearBest, ctx.bestChanged,
                                          score, previousScore);
    previousScore = score;
    timeBudget.timeFactor = (previousFactor + factor) * 0.5;
    previousFactor = factor;
    timeBudget.softStopAllowed = 1;
    setSharedLimits(sharedLimits());
    if (allLinesMate(root.lines, root.completedLines)) throw SearchAborted{};
    if (levelled && levelSearchDone(level, iterationDepth, ctx.nodes)) throw SearchAborted{};
    iterationDepth += 2;
    checkTime();
  }
}

// The final lines: the last completed iteration's, or the one line of a root
// that was not searched. A single line is always printed again; several lines
// only when they are not the ones just printed.
void reportFinalLines() {
  if (rootMoves.completedLines > 0) {
    if (rootMoves.shownLines == 1 || !linesShown)
      reportLines(rootMoves.lines, rootMoves.completedLines);
    return;
  }
  const SearchResult& r = searchResult;
  printPvInfo(r.score, r.depth, r.selDepth, r.pv);
}

// The level's choice of the line to answer with, from the position searched;
// true when it is not the best line.
bool chooseForLevel(const Position& pos) {
  if ((level.oversight == 0 && level.recaptureWeight == 0) || rootMoves.completedLines == 0)
    return chooseLevelLine(rootMoves, level) > 0;
  LevelSight sight;
  lookAtLines(pos, mainSearch.caches, rootMoves, level, sight);
  return chooseLevelLine(rootMoves, level, &sight) > 0;
}

}  // namespace

bool searchInProgress() { return searching; }

void resetSearch(const Position& pos) {
  chooseSearchMode();
  allocateTime(Colour(pos.sideToMove));
  ++searchGeneration;
  resetSearchNodes();
  iterationDepth = 0;
  answerReady = 0;
  rootMoves.completedLines = 0;
  rootMoves.shownLines = 1;
  linesDone = 0;
  linesShown = false;
  levelled = false;
  searchResult.bestMove = NoMove;
  searchResult.score = ScoreNone;
  searchResult.depth = 0;
  searchResult.selDepth = 0;
  searchResult.pv.count = 0;
}

void iterativeDeepening(const Position& pos) {
  SearchContext& ctx = mainSearch;
  searchedRoot = pos;
  ctx.pos = pos;
  searching = true;
  try {
    startClock(searchClock);
    // Without both kings there is nothing to search; it scores as a draw.
    if (hasBothKings(ctx.pos))
      deepen(ctx);
    else
      searchResult.score = DrawScore;
  } catch (const SearchAborted&) {
  }
  // The helpers stop at their next check; the answer does not wait for them, on
  // a machine with fewer processors than threads some may wait for one.
  endSharedSearch();
  keepFirstIterationLines(rootMoves);
  if (levelled && chooseForLevel(searchedRoot)) linesShown = false;
  reportFinalLines();
  // Only the answer waits while the GUI may not have it yet: the final line, a
  // found mate say, is worth showing at once. A level first takes a person's
  // time over its move, unless told not to.
  if (levelled && engineOptions.levelThinking) takeThinkingTime();
  waitForRelease();
  printBestMove(searchResult.bestMove, searchResult.pv);
  stopHelpers();
  searching = false;
}

void prepareRoot(SearchContext& ctx) {
  Position& pos = ctx.pos;
  PlyRecord& root = ctx.stack[0];
  root.inCheck = sideToMoveInCheck(pos);
  root.pinned = pinnedPieces(pos, Colour(pos.sideToMove));
  root.lastTacticalTo = NoSquare;
  pos.plyRecord = &root;
}

int rootSearch(SearchContext& ctx, MoveList& list, int line, int depth, SearchResult& result) {
  Position& pos = ctx.pos;
  // Only the main thread speaks.
  const bool reporting = ctx.helper == 0;
  int alpha = -MateScore;
  int score = ScoreNone, best = ScoreNone, second = ScoreNone;
  Move bestMove = NoMove;
  PvLine pv;
  pv.count = 0;
  list.cursor = uint16_t(line);
  while (list.cursor < list.count) {
    const Move m = list.moves[list.cursor++];
    if (m == NoMove) break;
    const int n = list.cursor - line;
    if (reporting && trafficAllows(depth, ReportCurrentMove))
      reportCurrentMove(m, n, depth >= ReportEverythingDepth || (n == 1 && searchLimits.infinite));
    const int k = givesCheck(pos, m) ? 1 : 0;
    const int newDepth = depth - 2 + extensionOf(ctx, m, k, true, 0).plies;
    PvLine child;
    bool researched;
    const int moveScore =
        searchPvMove(ctx, m, k, n == 1, alpha, MateScore, newDepth, 0, child, researched);
    if (researched && moveScore > alpha && line == 0) ctx.bestChanged = 1;
    if (moveScore > best) {
      second = best;
      best = moveScore;
    } else if (moveScore > second) {
      second = moveScore;
    }
    if (moveScore > score) {
      alpha = score = moveScore;
      bestMove = m;
      extendPvLine(pv, m, child);
      if (reporting) reportNewBest(depth, line, m, n, moveScore, pv);
    }
  }
  if (best > second + ClearBestMargin && line == 0) ctx.clearBest = 1;
  promoteRootMove(list, bestMove, line);
  result = SearchResult{bestMove, score, depth / 2, ctx.selDepth, pv};
  return score;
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

// The root of a search in one place: which moves are searched, in which order,
// how many lines each iteration searches and shows, and the lines the last
// completed iteration found. The driver searches from it; whatever picks the
// answer reads it.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "movegen/movelist.h"
#include "search/context.h"
#include "search/options.h"
#include "search/pvline.h"

// One line of the root: its first move, its score, the depth it was searched to
// and the moves the search expects.
struct SearchResult {
  Move bestMove;
  int score;  // for the side to move at the root
  int depth;  // plies
  int selDepth;
  PvLine pv;
};

struct RootMoves {
  // The moves searched, in the order the next iteration tries them: the last
  // iteration's lines first, best first, then the others in their earlier order.
  // Line i is searched over the entries from index i on, so the moves before it
  // are the lines already found and are left out.
  MoveList list;
  int lineCount;       // lines each iteration searches: at most the list's count
  int shownLines;      // lines printed: the MultiPV option, 1 for the plain line
  int completedLines;  // lines of the last completed iteration; 0 before the first
  SearchResult lines[MaxMultiPv];  // the last completed iteration's, best first
};

extern RootMoves rootMoves;

// The answer: line 1 of the last completed iteration.
extern SearchResult& searchResult;

// Fills the list with the legal moves of the context's position, the table move
// first, the quiet moves in the order of its history; then clears its history
// and killers.
void buildRootMoves(SearchContext& ctx, MoveList& list);

// Empties the context's history and its killers, for a new search.
void clearHistoryAndKillers(SearchContext& ctx);

// Keeps only the moves of the list that appear among wanted, in their order;
// when none does, the list stays whole.
void restrictRootMoves(MoveList& list, const Move* wanted, int wantedCount);

// Moves move to index at and keeps the others in their order; the cursor
// returns to 0.
void promoteRootMove(MoveList& list, Move move, int at = 0);

// Orders the lines of one iteration best first (a stable sort: equal scores keep
// the order they were found in), and the list's first entries with them.
void sortLines(SearchResult* lines, int count, MoveList& list);

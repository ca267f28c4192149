// The root's moves and lines.
#include "search/rootmoves.h"

#include <cstring>

#include "board/queries.h"
#include "movegen/generators.h"
#include "search/tt.h"

RootMoves rootMoves;
// Bound to slot 0 for good, so reordering the lines also changes the answer.
SearchResult& searchResult = rootMoves.lines[0];

void buildRootMoves(SearchContext& ctx, MoveList& list) {
  Position& pos = ctx.pos;
  const Move hashMove = ttProbeMove(pos);
  MoveList candidates;
  clearMoveList(candidates);
  GeneratorTables.captures[pos.sideToMove](pos, candidates, AllSquares);
  // Captures fill the entries before this index; the quiet moves start here.
  const int quiets = candidates.count;
  GeneratorTables.quiets[pos.sideToMove](pos, candidates, AllSquares);
  orderByHistory(candidates, quiets, pos, ctx.history);
  clearMoveList(list);
  // The table may hold no move or one that does not fit this position, so this test comes before
  // isLegal. The loop below then skips the move to avoid a duplicate.
  const bool hashFirst = isPseudoLegal(pos, hashMove);
  if (hashFirst && isLegal(pos, hashMove)) appendMove(list, hashMove, 0);
  for (int i = 0; i < candidates.count; ++i) {
    const Move m = candidates.moves[i];
    if ((!hashFirst || m != hashMove) && isLegal(pos, m)) appendMove(list, m, 0);
  }
  // This must follow orderByHistory, which still needs the old history.
  clearHistoryAndKillers(ctx);
}

void clearHistoryAndKillers(SearchContext& ctx) {
  std::memset(ctx.history, 0, sizeof ctx.history);
  for (PlyRecord& record : ctx.stack) record.killer1 = record.killer2 = NoMove;
}

void restrictRootMoves(MoveList& list, const Move* wanted, int wantedCount) {
  MoveList kept;
  clearMoveList(kept);
  // The outer loop keeps the list's order, and the break stops a move repeated in wanted from
  // entering twice.
  for (int i = 0; i < list.count; ++i)
    for (int j = 0; j < wantedCount; ++j)
      if (list.moves[i] == wanted[j]) {
        appendMove(kept, list.moves[i], 0);
        break;
      }
  if (kept.count > 0) list = kept;
}

// Moving c to index 1 turns a b c d into a c b d. A move already standing before that index would
// appear twice.
void promoteRootMove(MoveList& list, Move move, int at) {
  MoveList old = list;
  clearMoveList(list);
  for (int i = 0; i < at; ++i) appendMove(list, old.moves[i], 0);
  appendMove(list, move, 0);
  for (int i = at; i < old.count; ++i)
    if (old.moves[i] != move) appendMove(list, old.moves[i], 0);
}

void sortLines(SearchResult* lines, int count, MoveList& list) {
  for (int i = 1; i < count; ++i) {
    const SearchResult line = lines[i];
    int j = i;
    for (; j > 0 && lines[j - 1].score < line.score; --j) lines[j] = lines[j - 1];
    lines[j] = line;
  }
  // Ascending order matters: each promotion leaves the entries before i, already placed,
  // untouched.
  for (int i = 0; i < count; ++i) promoteRootMove(list, lines[i].bestMove, i);
}

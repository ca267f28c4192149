// Perft over the search's own path: a ply record set up as a search node does,
// evasions in check, otherwise captures and quiet moves screened by isLegal.
#include "movegen/perft.h"

#include "board/makemove.h"
#include "board/queries.h"
#include "movegen/generators.h"

namespace {

// Fills the node's ply record the way a search node does and points the
// position at it.
void enterNode(Position& pos, PlyRecord& record) {
  const Colour us = Colour(pos.sideToMove);
  record = PlyRecord{};
  record.inCheck = isSquareAttacked(pos, pos.kingSquare[us], opposite(us)) ? 1 : 0;
  record.pinned = pinnedPieces(pos, us);
  record.hashMove = NoMove;
  record.killer1 = NoMove;
  record.killer2 = NoMove;
  record.lastTacticalTo = NoSquare;
  pos.plyRecord = &record;
}

// The node's candidate moves: all legal when in check, else pseudo-legal.
void generateCandidates(Position& pos, MoveList& list) {
  clearMoveList(list);
  const uint32_t us = pos.sideToMove;
  if (pos.plyRecord->inCheck) {
    GeneratorTables.evasions[us](pos, list);
  } else {
    GeneratorTables.captures[us](pos, list, AllSquares);
    GeneratorTables.quiets[us](pos, list, AllSquares);
  }
}

// Evasions need no further test; everything else goes through isLegal.
bool isPlayable(Position& pos, Move m) { return pos.plyRecord->inCheck || isLegal(pos, m); }

// The legal moves of the candidates: all of them in check, else those isLegal passes.
uint64_t countPlayable(Position& pos, const MoveList& list) {
  const int count = list.count;
  if (pos.plyRecord->inCheck) return uint64_t(count);
  const Bitboard fullTest = fullTestSquares(pos);
  uint64_t legal = 0;
  for (int i = 0; i < count; ++i) legal += isLegal(pos, list.moves[i], fullTest) ? 1 : 0;
  return legal;
}

uint64_t perftNode(Position& pos, int depth) {
  PlyRecord record;
  PlyRecord* const parent = pos.plyRecord;
  enterNode(pos, record);
  MoveList list;
  generateCandidates(pos, list);

  uint64_t nodes = 0;
  if (depth == 1) {
    // The last ply's moves are counted, not played.
    nodes = countPlayable(pos, list);
  } else {
    for (int i = 0; i < list.count; ++i) {
      const Move m = list.moves[i];
      if (!isPlayable(pos, m)) continue;
      UndoRecord undo;
      makeMove(pos, undo, m);
      nodes += perftNode(pos, depth - 1);
      unmakeMove(pos, undo, m);
    }
  }
  pos.plyRecord = parent;
  return nodes;
}

}  // namespace

uint64_t perft(Position& pos, int depth) { return depth <= 0 ? 1 : perftNode(pos, depth); }

void generateLegalMoves(Position& pos, MoveList& list) {
  PlyRecord record;
  PlyRecord* const parent = pos.plyRecord;
  enterNode(pos, record);
  MoveList candidates;
  generateCandidates(pos, candidates);
  clearMoveList(list);
  for (int i = 0; i < candidates.count; ++i)
    if (isPlayable(pos, candidates.moves[i]))
      appendMove(list, candidates.moves[i], candidates.scores[i]);
  pos.plyRecord = parent;
}

int perftDivide(Position& pos, int depth, PerftSplit (&splits)[MaxMoves]) {
  MoveList moves;
  generateLegalMoves(pos, moves);
  for (int i = 0; i < moves.count; ++i) {
    UndoRecord undo;
    makeMove(pos, undo, moves.moves[i]);
    splits[i] = {moves.moves[i], perft(pos, depth - 1)};
    unmakeMove(pos, undo, moves.moves[i]);
  }
  return moves.count;
}

// Position invariants for the fuzzing harnesses: the redundant fields against a
// rebuild from the board, and every generated move made and taken back.
#include "fuzz/invariants.h"

#include <cstdio>
#include <cstring>

#include "board/makemove.h"
#include "board/movetext.h"
#include "board/queries.h"
#include "eval/evaluate.h"
#include "movegen/generators.h"
#include "movegen/perft.h"
#include "uci/position_command.h"

namespace {

// The caches the evaluation checks read and fill.
EvalCaches caches;

// Room for a fault description that names a move and a nested fault.
char faultText[256];

const char* moveFault(const char* what, Move m, const char* detail = "") {
  std::snprintf(faultText, sizeof faultText, "%s (move %s, code 0x%04x)%s%s", what, moveToText(m),
                unsigned(m), *detail ? ": " : "", detail);
  return faultText;
}

bool isValidCode(int code) { return code == NoPiece || (code >= WhitePawn && code <= BlackKing); }

// Every field that make and unmake look after, and the board.
bool sameState(const Position& a, const Position& b) {
  return std::memcmp(a.board, b.board, sizeof a.board) == 0 &&
         std::memcmp(a.pieces, b.pieces, sizeof a.pieces) == 0 && a.epSquare == b.epSquare &&
         a.castleRights == b.castleRights && a.rule50 == b.rule50 && a.sideToMove == b.sideToMove &&
         a.kingSquare[White] == b.kingSquare[White] && a.kingSquare[Black] == b.kingSquare[Black] &&
         a.key == b.key && a.pawnKey == b.pawnKey && a.materialKey == b.materialKey &&
         a.psqScore == b.psqScore && a.historyCount == b.historyCount &&
         a.plyRecord == b.plyRecord &&
         std::memcmp(a.keyHistory, b.keyHistory, sizeof(uint64_t) * size_t(a.historyCount)) == 0;
}

// Every right held has its king and rook on their start squares, on the back
// rank, the rook on the side of the king it castles to; and leaving or landing on
// either square gives the right up.
const char* castlingFault(const Position& pos) {
  for (int i = 0; i < 4; ++i) {
    const CastlingRow& row = CastlingRows[i];
    const CastlingPath& path = pos.castling[i];
    if (!(pos.castleRights & row.right)) continue;
    if (pos.board[path.kingFrom] != pieceCode(King, row.colour) ||
        pos.board[path.rookFrom] != pieceCode(Rook, row.colour))
      return "a castling right without its king and rook at home";
    if (rankOf(path.kingFrom) != rankOf(row.kingTo) ||
        rankOf(path.rookFrom) != rankOf(row.kingTo) ||
        (path.rookFrom > path.kingFrom) != (row.kingTo > row.kingFrom))
      return "a castling right with its king or rook off their places";
    if (!(pos.rightsLost[path.kingFrom] & row.right) ||
        !(pos.rightsLost[path.rookFrom] & row.right))
      return "a castling right that a king or rook move would keep";
  }
  return nullptr;
}

// The en-passant square lies behind a pawn of the side that has just moved, on
// the capture rank of the side to move, and is empty.
const char* enPassantFault(const Position& pos) {
  const Square ep = pos.epSquare;
  if (ep == NoSquare) return nullptr;
  const bool whiteToMove = pos.sideToMove == White;
  if (rankOf(ep) != (whiteToMove ? 5 : 2)) return "en-passant square on the wrong rank";
  if (pos.board[ep] != NoPiece) return "en-passant square occupied";
  if (pos.board[whiteToMove ? ep - 8 : ep + 8] != (whiteToMove ? BlackPawn : WhitePawn))
    return "no pawn in front of the en-passant square";
  return nullptr;
}

bool withinMaterialTable(const Position& pos) {
  for (int code = WhitePawn; code <= BlackKing; ++code)
    if (popCount(pos.pieces[code]) > MaxPiecesPerCode) return false;
  return true;
}

// The evaluation never reaches the mate range, and, while every piece count has
// its own material key, its cached result equals a fresh breakdown.
const char* evaluationFault(const Position& pos) {
  const int score = evaluate(pos, caches);
  if (score >= MateThreshold || score <= -MateThreshold) return "evaluation in the mate range";
  if (!withinMaterialTable(pos)) {
    // Its material entry answers for the largest count the table has too; left
    // in place, a later position with that count would read it and differ from
    // its fresh breakdown, a fault of the harness and not of the evaluation.
    MaterialEntry& entry = caches.materials[pos.materialKey & (MaterialTableSize - 1)];
    entry.check = ~uint32_t(pos.materialKey >> 32);
    return nullptr;
  }
  EvalTrace trace;
  if (traceEvaluation(pos, trace) != score) return "evaluation differs from its trace";
  if (evaluate(pos, caches) != score) return "evaluation differs when read from the cache";
  return nullptr;
}

bool contains(const MoveList& list, Move m) {
  for (int i = 0; i < list.count; ++i)
    if (list.moves[i] == m) return true;
  return false;
}

// Makes m, checks the position it leaves and takes m back. The legality and
// check tests must agree with the position after the move, and the move's text
// must name it.
const char* madeMoveFault(Position& pos, Move m) {
  const Colour us = Colour(pos.sideToMove), them = opposite(us);
  if (!isPseudoLegal(pos, m)) return moveFault("a generated move fails isPseudoLegal", m);
  const bool legal = isLegal(pos, m);
  const bool checks = givesCheck(pos, m);
  const Position before = pos;
  UndoRecord undo;
  makeMove(pos, undo, m);
  const char* fault = positionFault(pos);
  if (!fault && legal != !isSquareAttacked(pos, pos.kingSquare[us], them))
    fault = moveFault("isLegal disagrees with the position after the move", m);
  if (!fault && checks != isSquareAttacked(pos, pos.kingSquare[them], us))
    fault = moveFault("givesCheck disagrees with the position after the move", m);
  unmakeMove(pos, undo, m);
  if (fault) return fault == faultText ? fault : moveFault("after making a move", m, fault);
  if (!sameState(pos, before)) return moveFault("unmake did not restore the position", m);
  if (textToMove(moveToText(m)) != m) return moveFault("the move's text names another move", m);
  return nullptr;
}

// In check, the evasions are exactly the legal moves among the captures and
// quiet moves, each once, and each is made and taken back cleanly.
const char* evasionFault(Position& pos, const MoveList& pseudoLegal) {
  MoveList evasions;
  clearMoveList(evasions);
  GeneratorTables.evasions[pos.sideToMove](pos, evasions);
  if (evasions.count > MaxMoves) return "evasion list overflow";
  for (int i = 0; i < evasions.count; ++i)
    if (const char* fault = madeMoveFault(pos, evasions.moves[i])) return fault;
  int legal = 0;
  for (int i = 0; i < pseudoLegal.count; ++i) {
    const Move m = pseudoLegal.moves[i];
    if (!isLegal(pos, m)) continue;
    ++legal;
    if (!contains(evasions, m)) return moveFault("a legal move missing from the evasions", m);
  }
  for (int i = 0; i < evasions.count; ++i)
    if (!contains(pseudoLegal, evasions.moves[i]) || !isLegal(pos, evasions.moves[i]))
      return moveFault("an evasion that is not a legal move", evasions.moves[i]);
  if (evasions.count != legal) return "an evasion generated twice";
  return nullptr;
}

}  // namespace

const char* positionFault(const Position& pos) {
  for (Square s = 0; s < 64; ++s)
    if (!isValidCode(pos.board[s])) return "invalid piece code on the board";
  if (pos.sideToMove > 1) return "side to move out of range";
  if (pos.castleRights > 15) return "castling rights out of range";
  if (pos.epSquare < 0 || pos.epSquare > NoSquare) return "en-passant square out of range";
  if (pos.historyCount < 1 || pos.historyCount > KeyHistorySize)
    return "key history count out of range";
  if (pos.keyHistory[pos.historyCount - 1] != pos.key) return "last history key is not the key";

  Position rebuilt = pos;
  deriveState(rebuilt);
  if (std::memcmp(pos.pieces, rebuilt.pieces, sizeof pos.pieces) != 0)
    return "bitboards differ from the board";
  for (Colour c : {White, Black}) {
    const Bitboard kings = pos.pieces[pieceCode(King, c)];
    if (popCount(kings) > 1) return "more than one king of a colour";
    if (kings && pos.kingSquare[c] != lowestSquare(kings)) return "king square is not the king's";
  }
  if (pos.key != rebuilt.key) return "key differs from the rebuilt key";
  if (pos.pawnKey != rebuilt.pawnKey) return "pawn key differs from the rebuilt key";
  if (pos.materialKey != rebuilt.materialKey) return "material key differs from the rebuilt key";
  if (pos.psqScore != rebuilt.psqScore) return "piece-square sum differs from the rebuilt sum";

  // The empty board keeps the zeroed fields of a reset position.
  if (!occupancy(pos)) return nullptr;
  if (const char* fault = castlingFault(pos)) return fault;
  return enPassantFault(pos);
}

const char* generatedMovesFault(Position& pos) {
  if (!bothKingsOnBoard(pos)) return nullptr;
  PlyRecord* const outer = pos.plyRecord;
  PlyRecord record{};
  const Colour us = Colour(pos.sideToMove);
  record.inCheck = isSquareAttacked(pos, pos.kingSquare[us], opposite(us)) ? 1 : 0;
  record.pinned = pinnedPieces(pos, us);
  record.lastTacticalTo = NoSquare;
  pos.plyRecord = &record;

  MoveList list;
  clearMoveList(list);
  GeneratorTables.captures[us](pos, list, AllSquares);
  GeneratorTables.quiets[us](pos, list, AllSquares);
  const char* fault = list.count > MaxMoves ? "move list overflow" : nullptr;
  for (int i = 0; !fault && i < list.count; ++i) fault = madeMoveFault(pos, list.moves[i]);
  if (!fault && record.inCheck) fault = evasionFault(pos, list);
  if (!fault) fault = evaluationFault(pos);
  pos.plyRecord = outer;
  return fault;
}

const char* currentPositionFault(const Position& pos) {
  if (const char* fault = positionFault(pos)) return fault;
  if (pos.historyCount > MaxGameKeys) return "the game left too many history keys";
  if (pos.plyRecord) return "the current position points at a ply record";
  // Otherwise the check test would take the attacker for a discovered checker,
  // the evasions would offer to take a checking king, and the search would not
  // know that the first reply must answer a check.
  const Colour us = Colour(pos.sideToMove);
  if (bothKingsOnBoard(pos) && isSquareAttacked(pos, pos.kingSquare[opposite(us)], us))
    return "the side that has just moved is in check";
  return nullptr;
}

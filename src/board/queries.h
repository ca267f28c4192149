// Attack, pin, check and legality questions about a position.
#pragma once

#include "board/position.h"

bool isSquareAttacked(const Position& pos, Square s, Colour c);
// The same with the sliders' view blocked by occ instead of the board.
bool isSquareAttackedThrough(const Position& pos, Square s, Colour c, Bitboard occ);
Bitboard attackersOf(const Position& pos, Square s, Colour c);
Bitboard sliderAttackersOf(const Position& pos, Bitboard occ, Square s, Colour c);
Bitboard pinnedPieces(const Position& pos, Colour c);

// The checks the side to move can give at pos.
void findCheckSquares(const Position& pos, CheckSquares& checks);

// These make and take back the move in some cases, hence the non-const position;
// they always leave it as they found it. isLegal reads inCheck and pinned from
// pos.plyRecord, which the caller fills for the position first. givesCheck takes
// the node's check squares, or finds them itself; m must be legal.
bool givesCheck(Position& pos, Move m, const CheckSquares& checks);
bool givesCheck(Position& pos, Move m);
// isLegal for the moves its quick test leaves open: any move in check, en
// passant, king moves and moves of pinned pieces.
bool isLegalFullTest(Position& pos, Move m);

// The from-squares whose moves need the full legality test at pos: every square
// in check, else the king's and the pinned pieces' squares.
inline Bitboard fullTestSquares(const Position& pos) {
  const PlyRecord& record = *pos.plyRecord;
  return (record.inCheck ? AllSquares : record.pinned) | bitOf(pos.kingSquare[pos.sideToMove]);
}

// m must be pseudo-legal; fullTest is fullTestSquares(pos), for callers that test
// many moves of one node. Any other move but en passant is legal without a look.
inline bool isLegal(Position& pos, Move m, Bitboard fullTest) {
  if (!((fullTest >> moveFrom(m)) & 1) && moveKind(m) != MoveKindEnPassant) return true;
  return isLegalFullTest(pos, m);
}

inline bool isLegal(Position& pos, Move m) { return isLegal(pos, m, fullTestSquares(pos)); }

bool isPseudoLegal(const Position& pos, Move m);

// No square of the king's way is attacked, for the castling with CastlingRows
// index index.
bool isCastlingPathSafe(const Position& pos, int index);

// The castling with CastlingRows index index is legal now: its right is held,
// nothing but king and rook stands on the squares they cross or land on, they
// stand on their start squares, and no square of the king's way is attacked.
// Inline, so that the quiet generator's usual answer (no) costs no call.
inline bool canCastle(const Position& pos, int index) {
  const CastlingRow& row = CastlingRows[index];
  const CastlingPath& path = pos.castling[index];
  return (pos.castleRights & row.right) && !(occupancy(pos) & path.mustBeEmpty) &&
         pos.board[path.kingFrom] == pieceCode(King, row.colour) &&
         pos.board[path.rookFrom] == pieceCode(Rook, row.colour) && isCastlingPathSafe(pos, index);
}

template <Colour Us>
bool isEnPassantSafe(Position& pos, Square from, Square to);

// Attack, pin, check and legality questions about a position.
#pragma once

#include "board/position.h"

bool isSquareAttacked(const Position& pos, Square s, Colour c);
Bitboard attackersOf(const Position& pos, Square s, Colour c);
Bitboard sliderAttackersOf(const Position& pos, Bitboard occ, Square s, Colour c);
Bitboard pinnedPieces(const Position& pos, Colour c);

// These make and take back the move in some cases, hence the non-const position;
// they always leave it as they found it. isLegal reads inCheck and pinned from
// pos.plyRecord, which the caller fills for the position first.
bool givesCheck(Position& pos, Move m);
// isLegal for the moves its quick test leaves open: any move in check, en
// passant, king moves and moves of pinned pieces.
bool isLegalFullTest(Position& pos, Move m);

// m must be pseudo-legal. Out of check, a move that is not en passant and moves
// neither the king nor a pinned piece is legal without further look.
inline bool isLegal(Position& pos, Move m) {
  const PlyRecord& record = *pos.plyRecord;
  const Bitboard tested = record.pinned | bitOf(pos.kingSquare[pos.sideToMove]);
  if (!record.inCheck && !(tested & bitOf(moveFrom(m))) && moveKind(m) != MoveKindEnPassant)
    return true;
  return isLegalFullTest(pos, m);
}
bool isPseudoLegal(const Position& pos, Move m);

template <Colour Us>
bool isEnPassantSafe(Position& pos, Square from, Square to);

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
bool isLegal(Position& pos, Move m);
bool givesCheck(Position& pos, Move m);
bool isPseudoLegal(const Position& pos, Move m);

template <Colour Us>
bool isEnPassantSafe(Position& pos, Square from, Square to);

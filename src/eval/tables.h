// Pawn-structure masks, key squares and square-of-the-pawn masks, built once at start-up.
#pragma once

#include "board/types.h"
#include "board/score.h"

extern Bitboard forwardFileMask[2][64];
extern Bitboard attackSpanMask[2][64];
extern Bitboard passedPawnMask[2][64];
extern Bitboard phalanxMask[64];
extern Bitboard keySquareMask[2][64];
// [pawn colour][pawn square][side to move]: squares from which the defending king
// catches the pawn.
extern Bitboard pawnSquareMask[2][64][2];

// King distance: the larger of the file and the rank difference.
inline int kingDistance(Square a, Square b) {
  const int files = fileOf(a) > fileOf(b) ? fileOf(a) - fileOf(b) : fileOf(b) - fileOf(a);
  const int ranks = rankOf(a) > rankOf(b) ? rankOf(a) - rankOf(b) : rankOf(b) - rankOf(a);
  return files > ranks ? files : ranks;
}

// Fills psqTable.
void buildPieceSquareTables();
void buildPawnMasks();
void buildPawnSquareTables();

// True when a king on kingSq stands inside the square of a white pawn on pawnSq
// with the defender to move.
bool inPawnSquareWithTempo(Square kingSq, Square pawnSq);

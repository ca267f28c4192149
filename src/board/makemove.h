// Making and taking back moves and null moves, with every incremental summary.
#pragma once

#include "board/position.h"

struct UndoRecord {
  Bitboard occupancy[2];
  int32_t epSquare;
  uint8_t castleRights;
  uint8_t rule50;
  uint32_t sideToMove;
  int32_t kingSquare[2];
  uint64_t key;
  uint64_t pawnKey;
  uint64_t materialKey;
  int32_t psqScore;
  int32_t movedPiece;
  int32_t capturedPiece;
  PlyRecord* plyRecord;
};

void makeMove(Position& pos, UndoRecord& undo, Move move);
void unmakeMove(Position& pos, const UndoRecord& undo, Move move);
void makeNullMove(Position& pos, UndoRecord& undo);
void unmakeNullMove(Position& pos, const UndoRecord& undo);

// The key the position will have after move, without making it. Exact for plain
// moves and captures that keep the castling rights, which are nearly all; for the
// rest it may differ, so it serves only as a hint of where the child's entries lie.
inline uint64_t keyAfterMove(const Position& pos, Move move) {
  const Square from = moveFrom(move), to = moveTo(move);
  const int moved = pos.board[from];
  return pos.key ^ pieceKeys[moved][from] ^ pieceKeys[moved][to] ^ pieceKeys[pos.board[to]][to] ^
         epKeys[pos.epSquare] ^ epKeys[NoSquare] ^ sideKeys[White] ^ sideKeys[Black];
}

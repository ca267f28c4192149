// What every position the engine holds must satisfy, checked without GoogleTest
// so that a fuzzer can stop at the first violation and the test suite can report
// it. Each check returns null when all is well, else a description of the fault.
#pragma once

#include "board/position.h"

// The board holds only valid codes, the bitboards and king squares agree with
// it, the keys and the piece-square sum equal those rebuilt from the board, the
// castling rights and the en-passant square are possible, and the last key of
// the history is the key.
const char* positionFault(const Position& pos);

// positionFault, and what the position command guarantees besides: the game left
// at most MaxGameKeys keys, no ply record is attached, and the side that has just
// moved is not in check.
const char* currentPositionFault(const Position& pos);

// For a position with both kings: every generated move passes the pseudo-legality
// test, is judged legal exactly when making it leaves the mover's king safe and
// gives check exactly when it attacks the other king, keeps the position
// consistent when made, is taken back without a trace and is read back from its
// own text by the position command; in check, the evasions are exactly the legal
// moves; the evaluation stays clear of mate scores and agrees with its trace.
// Move texts are read against currentPosition, so pos must equal it (and so pass
// currentPositionFault). pos is left as it was.
const char* generatedMovesFault(Position& pos);

inline bool bothKingsOnBoard(const Position& pos) {
  return pos.pieces[WhiteKing] && pos.pieces[BlackKing];
}

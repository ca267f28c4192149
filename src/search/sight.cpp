// How visible a move is, and the mate in one it may allow.
#include "search/sight.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/queries.h"
#include "board/see.h"
#include "movegen/perft.h"

namespace {

// Squares a diagonal move must cross, at least, to be long.
constexpr int LongDiagonal = 5;

// Castling may land the king where its own rook stands (Chess960): no capture.
bool isCapture(const Position& pos, Move move) {
  if (moveKind(move) == MoveKindCastle) return false;
  return pos.board[moveTo(move)] != NoPiece || moveKind(move) == MoveKindEnPassant;
}

bool isDiagonalMover(int code) {
  const int type = typeOf(code);
  return type == LightBishop || type == DarkBishop || type == Queen;
}

bool isLongDiagonal(const Position& pos, Move move) {
  const Square from = moveFrom(move), to = moveTo(move);
  const int files = fileOf(to) - fileOf(from), ranks = rankOf(to) - rankOf(from);
  const int length = files < 0 ? -files : files;
  return isDiagonalMover(pos.board[from]) && (files == ranks || files == -ranks) &&
         length >= LongDiagonal;
}

// A piece other than a pawn going back towards its own side.
bool isBackward(const Position& pos, Move move) {
  const int code = pos.board[moveFrom(move)];
  if (isPawn(code) || moveKind(move) == MoveKindCastle) return false;
  const int step = rankOf(moveTo(move)) - rankOf(moveFrom(move));
  return colourOf(code) == White ? step < 0 : step > 0;
}

// A knight move to a square from which it attacks two of the king, queen and
// rooks.
bool isKnightFork(const Position& pos, Move move) {
  const int code = pos.board[moveFrom(move)];
  if (typeOf(code) != Knight) return false;
  const Colour them = opposite(colourOf(code));
  const Bitboard targets = pos.pieces[pieceCode(King, them)] | pos.pieces[pieceCode(Queen, them)] |
                           pos.pieces[pieceCode(Rook, them)];
  return popCount(KnightAttacks[moveTo(move)] & targets) >= 2;
}

// Whether the side to move has a capture that wins material.
bool hasWinningCapture(Position& pos) {
  MoveList moves;
  generateLegalMoves(pos, moves);
  for (int i = 0; i < moves.count; ++i)
    if (isCapture(pos, moves.moves[i]) && see(pos, moves.moves[i]) > 0) return true;
  return false;
}

// The material of colour c, kings left out.
int materialOf(const Position& pos, Colour c) {
  int total = 0;
  for (int code = pieceCode(Pawn, c); code < pieceCode(King, c); code += 2)
    total += popCount(pos.pieces[code]) * SeeValue[code];
  return total;
}

bool isBehind(const Position& pos) {
  const Colour us = Colour(pos.sideToMove);
  return materialOf(pos, us) < materialOf(pos, opposite(us));
}

bool isCheckmate(Position& pos) {
  MoveList replies;
  generateLegalMoves(pos, replies);
  const Colour us = Colour(pos.sideToMove);
  return replies.count == 0 && isSquareAttacked(pos, pos.kingSquare[us], opposite(us));
}

}  // namespace

Visibility visibilityOf(Position& pos, Move move) {
  const bool capture = isCapture(pos, move);
  if (capture && isBehind(pos) && see(pos, move) >= 0) return Visibility::Recapture;
  if (givesCheck(pos, move) || isPromotion(move)) return Visibility::Obvious;
  if (capture) return see(pos, move) >= 0 ? Visibility::Obvious : Visibility::Ordinary;
  if (isBackward(pos, move) || isLongDiagonal(pos, move) || isKnightFork(pos, move) ||
      hasWinningCapture(pos))
    return Visibility::Hidden;
  return Visibility::Ordinary;
}

Move mateInOneAfter(Position& pos, Move move) {
  UndoRecord undo;
  makeMove(pos, undo, move);
  MoveList replies;
  generateLegalMoves(pos, replies);
  Move mate = NoMove;
  for (int i = 0; i < replies.count && mate == NoMove; ++i) {
    const Move reply = replies.moves[i];
    if (!givesCheck(pos, reply)) continue;
    UndoRecord replyUndo;
    makeMove(pos, replyUndo, reply);
    if (isCheckmate(pos)) mate = reply;
    unmakeMove(pos, replyUndo, reply);
  }
  unmakeMove(pos, undo, move);
  return mate;
}

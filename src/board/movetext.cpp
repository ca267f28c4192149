// Coordinate text of moves.
#include "board/movetext.h"

namespace {

// Where moveToText's castling moves point, by CastlingRows index.
Square castlingTextTo[4] = {G1, C1, G8, C8};

}  // namespace

char promotionLetter(int kind) {
  // The kind is the new piece's code, so dropping its colour gives both sides the same letter.
  switch (typeOf(kind)) {
    case Knight:
      return 'n';
    case Rook:
      return 'r';
    case Queen:
      return 'q';
    default:
      return 'b';  // either bishop code
  }
}

Square castlingTextSquare(const Position& pos, Move castling, bool chess960) {
  const int index = castlingRowIndex(moveTo(castling));
  // A negative index matches no castling row and must not reach the array.
  if (!chess960 || index < 0) return moveTo(castling);
  return pos.castling[index].rookFrom;
}

void setCastlingText(const Position& pos, bool chess960) {
  // Rows whose right was never granted still hold the standard rook square from resetPosition.
  for (int i = 0; i < 4; ++i)
    castlingTextTo[i] = chess960 ? pos.castling[i].rookFrom : CastlingRows[i].kingTo;
}

const char* moveToText(Move move) {
  static char text[6];
  const Square from = moveFrom(move);
  Square to = moveTo(move);
  if (moveKind(move) == MoveKindCastle) {
    // With H1 stored for White's king side, e1g1 prints as e1h1.
    if (const int index = castlingRowIndex(to); index >= 0) to = castlingTextTo[index];
  }
  text[0] = char('a' + fileOf(from));
  text[1] = char('1' + rankOf(from));
  text[2] = char('a' + fileOf(to));
  text[3] = char('1' + rankOf(to));
  // Without a promotion the string ends here, after four characters.
  text[4] = isPromotion(move) ? promotionLetter(moveKind(move)) : '\0';
  text[5] = '\0';
  return text;
}

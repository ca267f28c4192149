// Coordinate text of moves.
#include "board/movetext.h"

char promotionLetter(int kind) {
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

const char* moveToText(Move move) {
  static char text[6];
  const Square from = moveFrom(move);
  const Square to = moveTo(move);
  text[0] = char('a' + fileOf(from));
  text[1] = char('1' + rankOf(from));
  text[2] = char('a' + fileOf(to));
  text[3] = char('1' + rankOf(to));
  text[4] = isPromotion(move) ? promotionLetter(moveKind(move)) : '\0';
  text[5] = '\0';
  return text;
}

// Writing FEN.
#include "tools/pgn/fen.h"

namespace {

char pieceChar(int code) {
  // Indexed by piece code, so the order must follow the codes: White's letter comes before Black's
  // in each pair, and B appears twice because light and dark bishops have separate codes.
  static constexpr char Letters[] = "  PpNnBbBbRrQqKk";
  return Letters[code];
}

// The castling letter of right i (a CastlingRows index) held in pos.
char castlingChar(const Position& pos, int i) {
  const CastlingRow& row = CastlingRows[i];
  const Square rook = pos.castling[i].rookFrom;
  const int side = row.kingTo > row.kingFrom ? 1 : -1;
  const int rookCode = pieceCode(Rook, row.colour);
  bool outermost = true;
  // Walks from the castling rook to the board's edge, away from the king. With White rooks on f1
  // and h1 and the right on f1, the h1 rook clears outermost and the letter is F instead of K.
  for (int file = fileOf(rook) + side; file >= 0 && file < 8; file += side)
    outermost &= pos.board[makeSquare(file, rankOf(rook))] != rookCode;
  const char letter = outermost ? (side > 0 ? 'K' : 'Q') : char('A' + fileOf(rook));
  return row.colour == White ? letter : char(letter - 'A' + 'a');
}

}  // namespace

std::string fenOf(const Position& pos, int fullMoveNumber) {
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const int code = pos.board[makeSquare(file, rank)];
      if (code == NoPiece) {
        ++empty;
        continue;
      }
      // The run of empty squares has to be written before the piece that ends it; the check after
      // the loop writes a run reaching the h-file.
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += pieceChar(code);
    }
    if (empty) fen += char('0' + empty);
    if (rank) fen += '/';
  }
  fen += pos.sideToMove == White ? " w " : " b ";
  const size_t before = fen.size();
  for (int i = 0; i < 4; ++i)
    if (pos.castleRights & CastlingRows[i].right) fen += castlingChar(pos, i);
  // Nothing was appended, so no castling right is held and the field still needs its dash.
  if (fen.size() == before) fen += '-';
  if (pos.epSquare == NoSquare) {
    fen += " -";
  } else {
    fen += ' ';
    fen += char('a' + fileOf(pos.epSquare));
    fen += char('1' + rankOf(pos.epSquare));
  }
  fen += ' ' + std::to_string(pos.rule50) + ' ' + std::to_string(fullMoveNumber);
  return fen;
}

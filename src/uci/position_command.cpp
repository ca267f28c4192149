// The "position" command: sets up the start position or a FEN and plays the
// listed moves, which stay in the key history for repetition detection. Also the
// conversions between moves and coordinate text.
#include "uci/position_command.h"

#include <cstring>

#include "board/makemove.h"
#include "board/movetext.h"
#include "board/queries.h"
#include "movegen/generators.h"
#include "search/driver.h"
#include "search/options.h"

Position currentPosition;

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Characters from text up to the first blank or the end.
int tokenLength(const char* text) {
  int length = 0;
  while (text[length] && !isBlank(text[length])) length++;
  return length;
}

// The square named by a file letter and a rank digit, or NoSquare.
Square squareFromText(char file, char rank) {
  if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return NoSquare;
  return makeSquare(file - 'a', rank - '1');
}

bool namesPromotion(int kind, char letter) {
  if (letter >= 'A' && letter <= 'Z') letter = char(letter - 'A' + 'a');
  return letter == promotionLetter(kind);
}

// Generation reads the king squares, which a position without both kings lacks.
bool hasBothKings(const Position& pos) { return pos.pieces[WhiteKing] && pos.pieces[BlackKing]; }

// The generated move named by the first length characters of text, or NoMove.
// With chess960 castling is named as the king taking its own rook ("e1h1"); the
// king's landing square ("e1g1") names it too when no other move has that text.
Move findMove(Position& pos, const char* text, int length, bool chess960) {
  if ((length != 4 && length != 5) || !hasBothKings(pos)) return NoMove;
  const Square from = squareFromText(text[0], text[1]);
  const Square to = squareFromText(text[2], text[3]);
  if (from == NoSquare || to == NoSquare) return NoMove;
  const char letter = length == 5 ? text[4] : '\0';

  MoveList list;
  clearMoveList(list);
  GeneratorTables.captures[pos.sideToMove](pos, list, AllSquares);
  GeneratorTables.quiets[pos.sideToMove](pos, list, AllSquares);
  Move kingToLanding = NoMove;
  for (int i = 0; i < list.count; i++) {
    const Move m = list.moves[i];
    if (moveFrom(m) != from) continue;
    if (moveKind(m) == MoveKindCastle) {
      if (castlingTextSquare(pos, m, chess960) == to) return m;
      if (moveTo(m) == to) kingToLanding = m;
      continue;
    }
    if (moveTo(m) != to) continue;
    if (!isPromotion(m) || namesPromotion(moveKind(m), letter)) return m;
  }
  return kingToLanding;
}

// "0000" (optionally with a fifth character) is the null-move token.
Move tokenToMove(Position& pos, const char* token, int length) {
  if ((length == 4 || length == 5) && std::strncmp(token, "0000", 4) == 0) return NullMoveCode;
  return findMove(pos, token, length, engineOptions.chess960 != 0);
}

// NoMove (a1 to a1) and NullMoveCode (h8 to h8) move no piece and are played only
// while their square is empty: a piece standing there would be taken out of the
// keys and score while it stays on the board.
bool isPlayable(const Position& pos, Move m) {
  if (m == NoMove || m == NullMoveCode) return pos.board[moveFrom(m)] == NoPiece;
  return true;
}

// True when the side that has just moved has left its king attacked.
bool moverInCheck(const Position& pos) {
  const Colour mover = opposite(Colour(pos.sideToMove));
  return isSquareAttacked(pos, pos.kingSquare[mover], Colour(pos.sideToMove));
}

// Plays every blank-separated token of text in turn. A token that would leave the
// mover's own king attacked (a generated move is only pseudo-legal, and a pass in
// check) is taken back and skipped, as the set-up refuses such a FEN: the search
// relies on only the side to move ever being in check.
void playMoves(Position& pos, const char* text) {
  for (;;) {
    while (isBlank(*text)) text++;
    if (!*text) return;
    const int length = tokenLength(text);
    const Move m = tokenToMove(pos, text, length);
    if (isPlayable(pos, m)) {
      UndoRecord undo;
      makeMove(pos, undo, m);
      if (moverInCheck(pos))
        unmakeMove(pos, undo, m);
      else
        trimKeyHistory(pos);
    }
    text += length;
  }
}

}  // namespace

void positionCommand(const char* line) {
  const char* moves = std::strstr(line, "moves");
  const char* fen = std::strstr(line, "fen");
  const bool chess960 = engineOptions.chess960 != 0;
  if (std::strstr(line, "startpos"))
    setupPosition(currentPosition, StartFen, chess960);
  else if (fen)
    // The FEN follows "fen" and one separator; a line ending at "fen" gives no text.
    setupPosition(currentPosition, fen[3] ? fen + 4 : fen + 3, chess960);
  else
    setupPosition(currentPosition, nullptr);
  // A running search prints its moves as its own root writes castling; the next
  // "go" takes the new position's text.
  if (!searchInProgress()) setCastlingText(currentPosition, chess960);

  // A position the set-up refused (no kings) cannot have moves played in it.
  if (moves && hasBothKings(currentPosition)) playMoves(currentPosition, moves + 5);
}

Move textToMove(const char* text) {
  return findMove(currentPosition, text, tokenLength(text), engineOptions.chess960 != 0);
}

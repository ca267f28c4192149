// Generation of the legal moves out of check: king steps, captures of a single
// checker (en passant included) and interpositions by unpinned pieces.
#include "board/queries.h"
#include "movegen/generators.h"

namespace {

// King steps to squares no enemy piece attacks. The king still stands on k when
// a square is tested, so the squares behind it on a checking slider's line are
// taken out first; a pawn's diagonal does not run on through the king.
template <Colour Us>
void addKingEvasions(Position& pos, MoveList& list, Square k, Bitboard checkers) {
  constexpr Colour Them = opposite(Us);
  Bitboard tos = KingAttacks[k] & ~pos.pieces[Us];
  for (Bitboard rest = checkers; rest;) {
    Square c = popLowest(rest);
    if (!isPawn(pos.board[c])) tos &= ~LineThrough[k][c] | bitOf(c);
  }
  while (tos) {
    Square to = popLowest(tos);
    if (!isSquareAttacked(pos, to, Them))
      appendMove(list, makeMoveCode(k, to), CaptureOrderScore[pieceCode(King, Us)][pos.board[to]]);
  }
}

// En passant that takes the checking pawn from the pawn one Step behind the
// en-passant square, when that pawn is ours and the capture keeps the king safe.
template <Colour Us, int Step>
void addEnPassantEvasion(Position& pos, MoveList& list) {
  Square ep = pos.epSquare;
  if ((shiftDiagonal<Step>(pos.pieces[pieceCode(Pawn, Us)]) & bitOf(ep)) &&
      isEnPassantSafe<Us>(pos, ep - Step, ep))
    appendMove(list, makeMoveCode(ep - Step, ep, MoveKindEnPassant), EnPassantScore);
}

// Captures of the single checker on c and interpositions between it and the king.
template <Colour Us>
void addCheckerAnswers(Position& pos, MoveList& list, Square k, Square c) {
  constexpr int Step1 = FirstCaptureStep<Us>;
  constexpr int Step2 = SecondCaptureStep<Us>;
  constexpr int Push = pushDirection<Us>();
  const Bitboard movable = pos.pieces[Us] & ~pos.plyRecord->pinned;
  const Bitboard pawns = pos.pieces[pieceCode(Pawn, Us)] & movable;
  const Bitboard empty = ~occupancy(pos);
  const Bitboard blocks = Between[k][c];

  addPawnMoves<Us, Step1>(pos, list, shiftDiagonal<Step1>(pawns) & bitOf(c));
  addPawnMoves<Us, Step2>(pos, list, shiftDiagonal<Step2>(pawns) & bitOf(c));

  // Pinned pawns are not excluded here: the safety test covers them.
  if (pos.epSquare != NoSquare && pos.epSquare == c + Push) {
    addEnPassantEvasion<Us, Step1>(pos, list);
    addEnPassantEvasion<Us, Step2>(pos, list);
  }

  const Bitboard pushed = forward<Us>(pawns) & empty;
  addPawnMoves<Us, Push>(pos, list, pushed & blocks);
  Bitboard doubles = forward<Us>(forward<Us>(pawns & DoublePushRank<Us>) & empty) & empty & blocks;
  while (doubles) {
    Square to = popLowest(doubles);
    appendMove(list, makeMoveCode(to - 2 * Push, to, MoveKindDoublePush),
               CaptureOrderScore[pieceCode(Pawn, Us)][NoPiece]);
  }

  const Bitboard dests = blocks | bitOf(c);
  auto score = [&pos](Square from, Square to) {
    return CaptureOrderScore[pos.board[from]][pos.board[to]];
  };
  forEachPieceKind<Us>(pos, [&](Bitboard froms, auto attacks) {
    addPieceMoves(list, froms & movable, dests, attacks, score);
  });
}

}  // namespace

template <Colour Us>
void generateEvasions(Position& pos, MoveList& list) {
  const Square k = pos.kingSquare[Us];
  const Bitboard checkers = attackersOf(pos, k, opposite(Us));

  addKingEvasions<Us>(pos, list, k, checkers);
  // In double check only the king can move; those moves stay in square order.
  // Without a checker (a caller's mistake) nothing else is generated either.
  if (popCount(checkers) != 1) return;

  addCheckerAnswers<Us>(pos, list, k, lowestSquare(checkers));
  sortMoveList(list);
}

template void generateEvasions<White>(Position&, MoveList&);
template void generateEvasions<Black>(Position&, MoveList&);

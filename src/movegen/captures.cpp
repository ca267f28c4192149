// Generation of captures, promotions and en-passant captures, scored for
// most-valuable-victim, least-valuable-attacker ordering.
#include "movegen/generators.h"

namespace {

// En passant by the pawn one Step behind the target square, when it is ours.
template <Colour Us, int Step>
void addEnPassant(const Position& pos, MoveList& list) {
  Square ep = pos.epSquare;
  // The shift drops pawns that would wrap round the edge, so a hit proves our pawn stands on ep -
  // Step: with Step 7 and ep 43, on 36.
  if (shiftDiagonal<Step>(pos.pieces[pieceCode(Pawn, Us)]) & bitOf(ep))
    appendMove(list, makeMoveCode(ep - Step, ep, MoveKindEnPassant), EnPassantScore);
}

}  // namespace

template <Colour Us>
void generateCaptures(Position& pos, MoveList& list, Bitboard targets) {
  constexpr Colour Them = opposite(Us);
  constexpr int Step1 = FirstCaptureStep<Us>;
  constexpr int Step2 = SecondCaptureStep<Us>;
  const Bitboard victims = pos.pieces[Them] & ~pos.pieces[pieceCode(King, Them)] & targets;
  const Bitboard pawns = pos.pieces[pieceCode(Pawn, Us)];
  const Bitboard empty = ~occupancy(pos);

  addPawnMoves<Us, Step1>(pos, list, shiftDiagonal<Step1>(pawns) & victims);
  addPawnMoves<Us, Step2>(pos, list, shiftDiagonal<Step2>(pawns) & victims);
  // A push cannot capture, so its square must be empty. Its queen promotion scores 6 + 32 = 38,
  // below every capture, the lowest being 171.
  addPawnMoves<Us, pushDirection<Us>()>(pos, list,
                                        forward<Us>(pawns) & PromotionRank<Us> & empty & targets);

  // The en-passant square itself must be in targets, not the square of the pawn taken.
  if (pos.epSquare != NoSquare && (bitOf(pos.epSquare) & targets)) {
    addEnPassant<Us, Step1>(pos, list);
    addEnPassant<Us, Step2>(pos, list);
  }

  auto score = [&pos](Square from, Square to) {
    // A victim rank weighs 8 and attacker ranks reach only 5, so the victim decides first: pawn
    // takes queen scores 208, queen takes pawn 172.
    return CaptureOrderScore[pos.board[from]][pos.board[to]];
  };
  forEachPieceKind<Us>(pos, [&](Bitboard froms, auto attacks) {
    addPieceMoves(list, froms, victims, attacks, score);
  });
  addPieceMoves(list, pos.pieces[pieceCode(King, Us)], victims, kingAttacksFrom, score);

  sortMoveList(list);
}

template void generateCaptures<White>(Position&, MoveList&, Bitboard);
template void generateCaptures<Black>(Position&, MoveList&, Bitboard);

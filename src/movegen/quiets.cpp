// Generation of quiet moves (castling, pawn pushes, piece moves to empty squares)
// and of the quiet moves that give check.
#include "board/queries.h"
#include "movegen/generators.h"

namespace {

// Castling number Index of CastlingRows, appended when it is legal right now
// (canCastle). The move is the king's to its landing square.
template <int Index>
void addCastle(Position& pos, MoveList& list) {
  constexpr CastlingRow Row = CastlingRows[Index];
  if (!canCastle(pos, Index)) return;
  appendMove(list, makeMoveCode(pos.castling[Index].kingFrom, Row.kingTo, MoveKindCastle), 0);
}

// Us's short and long castling, as indices of CastlingRows.
template <Colour Us>
constexpr int ShortCastling = Us == White ? 0 : 2;
template <Colour Us>
constexpr int LongCastling = Us == White ? 1 : 3;

// Castling number Index, when its right is held and the king lands in targets.
template <int Index>
void addCastleOnto(Position& pos, MoveList& list, Bitboard targets) {
  constexpr CastlingRow Row = CastlingRows[Index];
  if ((pos.castleRights & Row.right) && (bitOf(Row.kingTo) & targets)) addCastle<Index>(pos, list);
}

// Castling number Index when it checks with the rook: the rook's landing square
// lies on the enemy king's rook lines, and nothing that castling moves onto the
// line (a king or rook landing on the enemy king's rank) blocks it.
template <int Index>
void addCheckingCastle(Position& pos, MoveList& list, Bitboard rookLines) {
  constexpr CastlingRow Row = CastlingRows[Index];
  if (!(pos.castleRights & Row.right) || !(bitOf(Row.rookTo) & rookLines)) return;
  if (givesCheck(pos, makeMoveCode(pos.castling[Index].kingFrom, Row.kingTo, MoveKindCastle)))
    addCastle<Index>(pos, list);
}

// Quiet moves are generated unscored: the search orders them by its history.
constexpr auto NoScore = [](Square, Square) { return 0; };

// Single pushes of pawns onto dests (from = to - push), then double pushes of
// pawns on their second rank through an empty square onto dests. Pushes onto
// the promotion rank are never made here.
template <Colour Us>
void addPawnPushes(const Position& pos, MoveList& list, Bitboard pawns, Bitboard dests) {
  constexpr int Push = pushDirection<Us>();
  const Bitboard empty = ~occupancy(pos);
  Bitboard singles = forward<Us>(pawns & ~forward<opposite(Us)>(PromotionRank<Us>)) & dests;
  Bitboard doubles = forward<Us>(forward<Us>(pawns & DoublePushRank<Us>) & empty) & dests;
  while (singles) {
    Square to = popLowest(singles);
    appendMove(list, makeMoveCode(to - Push, to), 0);
  }
  while (doubles) {
    Square to = popLowest(doubles);
    appendMove(list, makeMoveCode(to - 2 * Push, to, MoveKindDoublePush), 0);
  }
}

// Discovered checks: moves of an own piece that stands alone between an own
// slider and the enemy king at t, off the line between them. Returns the pieces
// that uncover a check, so that the direct checks skip them.
template <Colour Us>
Bitboard addDiscoveredChecks(const Position& pos, MoveList& list, Square t) {
  constexpr int Push = pushDirection<Us>();
  const Bitboard occ = occupancy(pos);
  const Bitboard diagonal = pos.pieces[pieceCode(LightBishop, Us)] |
                            pos.pieces[pieceCode(DarkBishop, Us)] |
                            pos.pieces[pieceCode(Queen, Us)];
  const Bitboard straight = pos.pieces[pieceCode(Rook, Us)] | pos.pieces[pieceCode(Queen, Us)];
  Bitboard candidates = pos.pieces[Us] & (rookAttacks(t, occ) | bishopAttacks(t, occ));
  Bitboard used = 0;
  while (candidates) {
    Square f = popLowest(candidates);
    Bitboard without = occ ^ bitOf(f);
    if (!(bishopAttacks(t, without) & diagonal) && !(rookAttacks(t, without) & straight)) continue;
    const Bitboard away = ~occ & ~LineThrough[t][f];
    const int piece = pos.board[f];
    if (piece == pieceCode(Pawn, Us)) {
      // A push onto the last rank is a promotion and belongs to the captures.
      if (relativeRank<Us>(f) < 6 && (bitOf(f + Push) & away)) {
        appendMove(list, makeMoveCode(f, f + Push), 0);
        const bool secondRank = bitOf(f) & DoublePushRank<Us>;
        if (secondRank && (bitOf(f + 2 * Push) & away))
          appendMove(list, makeMoveCode(f, f + 2 * Push, MoveKindDoublePush), 0);
      }
    } else {
      Bitboard tos = PieceAttackFns[piece](f, occ) & away;
      while (tos) appendMove(list, makeMoveCode(f, popLowest(tos)), 0);
    }
    used |= bitOf(f);
  }
  return used;
}

}  // namespace

template <Colour Us>
void generateQuiets(Position& pos, MoveList& list, Bitboard targets) {
  addCastleOnto<ShortCastling<Us>>(pos, list, targets);
  addCastleOnto<LongCastling<Us>>(pos, list, targets);

  const Bitboard free = targets & ~occupancy(pos);
  addPawnPushes<Us>(pos, list, pos.pieces[pieceCode(Pawn, Us)], free);
  forEachPieceKind<Us>(
      pos, [&](Bitboard froms, auto attacks) { addPieceMoves(list, froms, free, attacks, NoScore); });
  addPieceMoves(list, pos.pieces[pieceCode(King, Us)], free, kingAttacksFrom, NoScore);
}

template <Colour Us>
void generateQuietChecks(Position& pos, MoveList& list) {
  constexpr Colour Them = opposite(Us);
  const Square t = pos.kingSquare[Them];
  const Bitboard occ = occupancy(pos);
  const Bitboard empty = ~occ;
  const Bitboard used = addDiscoveredChecks<Us>(pos, list, t);

  addPawnPushes<Us>(pos, list, pos.pieces[pieceCode(Pawn, Us)], PawnAttacks[Them][t] & empty);
  forEachPieceKind<Us>(pos, [&](Bitboard froms, auto attacks) {
    addPieceMoves(list, froms & ~used, attacks(t) & empty, attacks, NoScore);
  });

  const Bitboard rookLines = rookAttacks(t, occ);
  addCheckingCastle<ShortCastling<Us>>(pos, list, rookLines);
  addCheckingCastle<LongCastling<Us>>(pos, list, rookLines);
}

template void generateQuiets<White>(Position&, MoveList&, Bitboard);
template void generateQuiets<Black>(Position&, MoveList&, Bitboard);
template void generateQuietChecks<White>(Position&, MoveList&);
template void generateQuietChecks<Black>(Position&, MoveList&);

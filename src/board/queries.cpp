// Attack, pin, check and legality questions. None allocates; those that make a
// move to answer take it back before returning.
#include "board/queries.h"

#include "board/attacks.h"
#include "board/makemove.h"

namespace {

inline Bitboard diagonalSliders(const Position& pos, Colour c) {
  return pos.pieces[WhiteLightBishop + c] | pos.pieces[WhiteDarkBishop + c] |
         pos.pieces[WhiteQueen + c];
}

inline Bitboard straightSliders(const Position& pos, Colour c) {
  return pos.pieces[WhiteRook + c] | pos.pieces[WhiteQueen + c];
}

// Pieces of either colour that stand alone between s and a slider of colour c
// that would see s on an empty board: a pin when s holds their king, a
// discovered check when it holds the other king.
Bitboard piecesAloneBetween(const Position& pos, Square s, Colour c) {
  Bitboard snipers = (bishopAttacks(s, 0) & diagonalSliders(pos, c)) |
                     (rookAttacks(s, 0) & straightSliders(pos, c));
  const Bitboard occ = occupancy(pos);
  Bitboard alone = 0;
  while (snipers) {
    const Bitboard between = Between[s][popLowest(snipers)] & occ;
    if (between && !(between & (between - 1))) alone |= between;
  }
  return alone;
}

// Plays m, asks whether the mover's own king (OwnKing) or the opponent's king
// is attacked, and takes m back.
template <bool OwnKing>
bool kingAttackedAfter(Position& pos, Move m) {
  UndoRecord undo;
  makeMove(pos, undo, m);
  const Colour opponent = Colour(pos.sideToMove);
  const Colour king = OwnKing ? opposite(opponent) : opponent;
  const bool attacked = isSquareAttacked(pos, pos.kingSquare[king], opposite(king));
  unmakeMove(pos, undo, m);
  return attacked;
}

// ---- isPseudoLegal by move kind ---------------------------------------------

// A single step, or a capture one file to either side, by a pawn of colour Us.
template <Colour Us>
bool isPawnStep(Square from, Square to, bool capture) {
  const int step = to - from;
  if (!capture) return step == pushDirection<Us>();
  const bool diagonal = step == pushDirection<Us>() - 1 || step == pushDirection<Us>() + 1;
  const int fileChange = fileOf(to) - fileOf(from);
  return diagonal && (fileChange == 1 || fileChange == -1);
}

template <Colour Us>
bool isPseudoLegalNormal(const Position& pos, int piece, Square from, Square to) {
  const bool capture = pos.board[to] != NoPiece;
  if (isPawn(piece)) return relativeRank<Us>(from) < 6 && isPawnStep<Us>(from, to, capture);
  if (isKing(piece)) return (KingAttacks[from] & SquareBit[to]) != 0;
  if (typeOf(piece) == Knight) return (KnightAttacks[from] & SquareBit[to]) != 0;
  return (PieceAttackFns[piece](from, occupancy(pos)) & SquareBit[to]) != 0;
}

template <Colour Us>
bool isPseudoLegalDoublePush(const Position& pos, int piece, Square from, Square to) {
  constexpr int Up = pushDirection<Us>();
  return piece == pieceCode(Pawn, Us) && relativeRank<Us>(from) == 1 && to == from + 2 * Up &&
         pos.board[from + Up] == NoPiece && pos.board[to] == NoPiece;
}

template <Colour Us>
bool isPseudoLegalEnPassant(const Position& pos, int piece, Square from, Square to) {
  const int fileChange = fileOf(to) - fileOf(from);
  return pos.epSquare != NoSquare && to == pos.epSquare && piece == pieceCode(Pawn, Us) &&
         relativeRank<Us>(from) == 4 && (fileChange == 1 || fileChange == -1);
}

// The row must be Us's own: a code that names the other side's castling is
// never generated and would move the other side's king and rook.
template <Colour Us>
bool isPseudoLegalCastling(const Position& pos, Square from, Square to) {
  const int index = castlingRowIndex(to);
  return index >= 0 && CastlingRows[index].colour == Us && from == pos.castling[index].kingFrom &&
         canCastle(pos, index);
}

// Only the codes a generator writes: Us's knight, rook, queen, or the bishop
// code that matches the colour of the promotion square.
template <Colour Us>
bool isPromotionCodeFor(int kind, Square to) {
  if (kind > BlackQueen || colourOf(kind) != Us) return false;
  if (typeOf(kind) != LightBishop && typeOf(kind) != DarkBishop) return true;
  const bool light = (LightSquares & SquareBit[to]) != 0;
  return typeOf(kind) == (light ? LightBishop : DarkBishop);
}

template <Colour Us>
bool isPseudoLegalPromotion(const Position& pos, int piece, Square from, Square to, int kind) {
  return piece == pieceCode(Pawn, Us) && relativeRank<Us>(to) == 7 &&
         isPawnStep<Us>(from, to, pos.board[to] != NoPiece) && isPromotionCodeFor<Us>(kind, to);
}

template <Colour Us>
bool isPseudoLegalAs(const Position& pos, Move m) {
  const Square from = moveFrom(m), to = moveTo(m);
  const int piece = pos.board[from], target = pos.board[to];
  if (m == NoMove || m == NullMoveCode) return false;
  if (piece == NoPiece || colourOf(piece) != Us) return false;
  // A castling king may land on its own rook's square, or stay where it is.
  if (target != NoPiece && (colourOf(target) == Us || isKing(target)) &&
      moveKind(m) != MoveKindCastle)
    return false;
  switch (moveKind(m)) {
    case MoveKindNormal:
      return isPseudoLegalNormal<Us>(pos, piece, from, to);
    case MoveKindDoublePush:
      return isPseudoLegalDoublePush<Us>(pos, piece, from, to);
    case MoveKindEnPassant:
      return isPseudoLegalEnPassant<Us>(pos, piece, from, to);
    case MoveKindCastle:
      return isPseudoLegalCastling<Us>(pos, from, to);
    default:
      return isPseudoLegalPromotion<Us>(pos, piece, from, to, moveKind(m));
  }
}

using PseudoLegalFn = bool (*)(const Position&, Move);
constexpr PseudoLegalFn PseudoLegalFns[2] = {isPseudoLegalAs<White>, isPseudoLegalAs<Black>};

}  // namespace

bool isSquareAttacked(const Position& pos, Square s, Colour c) {
  if (PawnAttacks[opposite(c)][s] & pos.pieces[WhitePawn + c]) return true;
  if (KnightAttacks[s] & pos.pieces[WhiteKnight + c]) return true;
  if (KingAttacks[s] & pos.pieces[WhiteKing + c]) return true;
  const Bitboard occ = occupancy(pos);
  if (bishopAttacks(s, occ) & diagonalSliders(pos, c)) return true;
  return (rookAttacks(s, occ) & straightSliders(pos, c)) != 0;
}

bool isSquareAttackedThrough(const Position& pos, Square s, Colour c, Bitboard occ) {
  if (PawnAttacks[opposite(c)][s] & pos.pieces[WhitePawn + c]) return true;
  if (KnightAttacks[s] & pos.pieces[WhiteKnight + c]) return true;
  if (KingAttacks[s] & pos.pieces[WhiteKing + c]) return true;
  if (bishopAttacks(s, occ) & diagonalSliders(pos, c)) return true;
  return (rookAttacks(s, occ) & straightSliders(pos, c)) != 0;
}

bool isCastlingPathSafe(const Position& pos, int index) {
  const CastlingPath& path = pos.castling[index];
  const Colour them = opposite(CastlingRows[index].colour);
  // Seen without the rook: one that shields the king's landing square from a
  // slider beyond it (rook b1, enemy queen a1, king to c1) stops doing so.
  const Bitboard withoutRook = occupancy(pos) ^ SquareBit[path.rookFrom];
  for (Bitboard safe = path.mustBeSafe; safe;)
    if (isSquareAttackedThrough(pos, popLowest(safe), them, withoutRook)) return false;
  return true;
}

Bitboard attackersOf(const Position& pos, Square s, Colour c) {
  const Bitboard occ = occupancy(pos);
  return (PawnAttacks[opposite(c)][s] & pos.pieces[WhitePawn + c]) |
         (KnightAttacks[s] & pos.pieces[WhiteKnight + c]) |
         (KingAttacks[s] & pos.pieces[WhiteKing + c]) |
         (bishopAttacks(s, occ) & diagonalSliders(pos, c)) |
         (rookAttacks(s, occ) & straightSliders(pos, c));
}

Bitboard sliderAttackersOf(const Position& pos, Bitboard occ, Square s, Colour c) {
  return occ & ((bishopAttacks(s, occ) & diagonalSliders(pos, c)) |
                (rookAttacks(s, occ) & straightSliders(pos, c)));
}

Bitboard pinnedPieces(const Position& pos, Colour c) {
  return piecesAloneBetween(pos, pos.kingSquare[c], opposite(c)) & pos.pieces[c];
}

void findCheckSquares(const Position& pos, CheckSquares& checks) {
  const Colour us = Colour(pos.sideToMove), them = opposite(us);
  const Square king = pos.kingSquare[them];
  const Bitboard occ = occupancy(pos);
  const Bitboard diagonal = bishopAttacks(king, occ), straight = rookAttacks(king, occ);
  // A king never checks, but its entry answers as the attack sets would.
  checks.byType[0] = 0;
  checks.byType[Pawn] = PawnAttacks[them][king];
  checks.byType[Knight] = KnightAttacks[king];
  checks.byType[LightBishop] = checks.byType[DarkBishop] = diagonal;
  checks.byType[Rook] = straight;
  checks.byType[Queen] = diagonal | straight;
  checks.byType[King] = KingAttacks[king];
  checks.discoverers = piecesAloneBetween(pos, king, us) & pos.pieces[us];
}

bool isLegalFullTest(Position& pos, Move m) {
  const Square from = moveFrom(m), to = moveTo(m);
  const Colour us = Colour(pos.sideToMove);
  if (pos.plyRecord->inCheck || moveKind(m) == MoveKindEnPassant)
    return !kingAttackedAfter<true>(pos, m);
  // Not in check, so the king on its from-square cannot hide an attack on `to`.
  if (isKing(pos.board[from])) return !isSquareAttacked(pos, to, opposite(us));
  if (!(pos.plyRecord->pinned & SquareBit[from])) return true;
  const Square king = pos.kingSquare[us];
  return LineThrough[king][to] == LineThrough[king][from];
}

bool givesCheck(Position& pos, Move m, const CheckSquares& checks) {
  const Square from = moveFrom(m), to = moveTo(m);
  switch (moveKind(m)) {
    case MoveKindNormal:
    case MoveKindDoublePush: {
      if (checks.byType[typeOf(pos.board[from])] & SquareBit[to]) return true;
      // The side to move gives no check yet, so only the line from the enemy
      // king through from can open, and it stays shut when the piece moves
      // along it.
      const Square king = pos.kingSquare[pos.sideToMove ^ 1];
      return (checks.discoverers & SquareBit[from]) && !(LineThrough[king][from] & SquareBit[to]);
    }
    case MoveKindCastle: {
      // Only the rook can give check: the king leaves and lands on its back
      // rank, where king and rook end up between any two pieces the king's
      // start square or the rook's stood between.
      const int index = castlingRowIndex(to);
      if (index < 0) return false;
      const CastlingRow& row = CastlingRows[index];
      const CastlingPath& path = pos.castling[index];
      const Bitboard after = (occupancy(pos) ^ SquareBit[path.kingFrom] ^ SquareBit[path.rookFrom]) |
                             SquareBit[row.kingTo] | SquareBit[row.rookTo];
      return (rookAttacks(row.rookTo, after) & pos.pieces[pieceCode(King, opposite(row.colour))]) !=
             0;
    }
    default:
      return kingAttackedAfter<false>(pos, m);
  }
}

bool givesCheck(Position& pos, Move m) {
  CheckSquares checks;
  findCheckSquares(pos, checks);
  return givesCheck(pos, m, checks);
}

bool isPseudoLegal(const Position& pos, Move m) { return PseudoLegalFns[pos.sideToMove](pos, m); }

template <Colour Us>
bool isEnPassantSafe(Position& pos, Square from, Square to) {
  constexpr Colour Them = opposite(Us);
  constexpr int OurPawn = pieceCode(Pawn, Us), TheirPawn = pieceCode(Pawn, Them);
  const Square victim = to - pushDirection<Us>();
  const Bitboard moverBits = SquareBit[from] | SquareBit[to];
  pos.pieces[OurPawn] ^= moverBits;
  pos.pieces[Us] ^= moverBits;
  pos.pieces[TheirPawn] ^= SquareBit[victim];
  pos.pieces[Them] ^= SquareBit[victim];
  const bool attacked = isSquareAttacked(pos, pos.kingSquare[Us], Them);
  pos.pieces[OurPawn] ^= moverBits;
  pos.pieces[Us] ^= moverBits;
  pos.pieces[TheirPawn] ^= SquareBit[victim];
  pos.pieces[Them] ^= SquareBit[victim];
  return !attacked;
}

template bool isEnPassantSafe<White>(Position&, Square, Square);
template bool isEnPassantSafe<Black>(Position&, Square, Square);

// Generation of quiet moves (castling, pawn pushes, piece moves to empty squares)
// and of the quiet moves that give check.
#include "board/queries.h"
#include "movegen/generators.h"
#include "movegen/history.h"

namespace {

// One castling move: the right it needs, where king and rook stand, the squares
// that must be empty, and the king's squares that must not be attacked, in the
// order they are tested.
struct CastleRoute {
  uint8_t right;
  Colour us;
  Square kingFrom, kingTo, rookFrom;
  Bitboard mustBeEmpty;
  Square mustBeSafe[3];
};

// Squares between king and rook: f1 g1 = 0x60, b1 c1 d1 = 0x0E, and the same on
// rank 8. b1 / b8 must be empty but may be attacked: the king never crosses it.
// clang-format off
constexpr CastleRoute WhiteShort = {WhiteKingSide,  White, E1, G1, H1, 0x60,           {E1, F1, G1}};
constexpr CastleRoute WhiteLong  = {WhiteQueenSide, White, E1, C1, A1, 0x0E,           {E1, D1, C1}};
constexpr CastleRoute BlackShort = {BlackKingSide,  Black, E8, G8, H8, 0x60ull << 56,  {E8, F8, G8}};
constexpr CastleRoute BlackLong  = {BlackQueenSide, Black, E8, C8, A8, 0x0Eull << 56,  {E8, D8, C8}};
// clang-format on

void addCastle(Position& pos, MoveList& list, const CastleRoute& route) {
  const int king = pieceCode(King, route.us);
  if (!(pos.castleRights & route.right) || pos.board[route.kingFrom] != king ||
      pos.board[route.rookFrom] != pieceCode(Rook, route.us) ||
      (occupancy(pos) & route.mustBeEmpty))
    return;
  for (Square s : route.mustBeSafe)
    if (isSquareAttacked(pos, s, opposite(route.us))) return;
  appendMove(list, makeMoveCode(route.kingFrom, route.kingTo, MoveKindCastle),
             history[king][route.kingTo]);
}

// The two castling routines of each colour, short first.
using CastleRoutine = void (*)(Position&, MoveList&);
constexpr CastleRoutine ShortCastle[2] = {addWhiteShortCastle, addBlackShortCastle};
constexpr CastleRoutine LongCastle[2] = {addWhiteLongCastle, addBlackLongCastle};

// Square the rook lands on when Us castles short / long.
template <Colour Us>
constexpr Square ShortRookTo = Us == White ? F1 : F8;
template <Colour Us>
constexpr Square LongRookTo = Us == White ? D1 : D8;
template <Colour Us>
constexpr Square ShortKingTo = Us == White ? G1 : G8;
template <Colour Us>
constexpr Square LongKingTo = Us == White ? C1 : C8;
template <Colour Us>
constexpr uint8_t ShortRight = Us == White ? WhiteKingSide : BlackKingSide;
template <Colour Us>
constexpr uint8_t LongRight = Us == White ? WhiteQueenSide : BlackQueenSide;

// Single pushes of pawns onto dests (from = to - push), then double pushes of
// pawns on their second rank through an empty square onto dests, all scored
// by score(from, to). Pushes onto the promotion rank are never made here.
template <Colour Us, typename ScoreFn>
void addPawnPushes(const Position& pos, MoveList& list, Bitboard pawns, Bitboard dests,
                   ScoreFn score) {
  constexpr int Push = pushDirection<Us>();
  const Bitboard empty = ~occupancy(pos);
  Bitboard singles = forward<Us>(pawns & ~forward<opposite(Us)>(PromotionRank<Us>)) & dests;
  Bitboard doubles = forward<Us>(forward<Us>(pawns & DoublePushRank<Us>) & empty) & dests;
  while (singles) {
    Square to = popLowest(singles);
    appendMove(list, makeMoveCode(to - Push, to), score(to - Push, to));
  }
  while (doubles) {
    Square to = popLowest(doubles);
    appendMove(list, makeMoveCode(to - 2 * Push, to, MoveKindDoublePush), score(to - 2 * Push, to));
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

void addWhiteShortCastle(Position& pos, MoveList& list) { addCastle(pos, list, WhiteShort); }
void addWhiteLongCastle(Position& pos, MoveList& list) { addCastle(pos, list, WhiteLong); }
void addBlackShortCastle(Position& pos, MoveList& list) { addCastle(pos, list, BlackShort); }
void addBlackLongCastle(Position& pos, MoveList& list) { addCastle(pos, list, BlackLong); }

template <Colour Us>
void generateQuiets(Position& pos, MoveList& list, Bitboard targets) {
  if ((pos.castleRights & ShortRight<Us>)&&(bitOf(ShortKingTo<Us>) & targets))
    ShortCastle[Us](pos, list);
  if ((pos.castleRights & LongRight<Us>)&&(bitOf(LongKingTo<Us>) & targets))
    LongCastle[Us](pos, list);

  const Bitboard free = targets & ~occupancy(pos);
  auto score = [&pos](Square from, Square to) { return history[pos.board[from]][to]; };
  addPawnPushes<Us>(pos, list, pos.pieces[pieceCode(Pawn, Us)], free, score);
  forEachPieceKind<Us>(
      pos, [&](Bitboard froms, auto attacks) { addPieceMoves(list, froms, free, attacks, score); });
  addPieceMoves(list, pos.pieces[pieceCode(King, Us)], free, kingAttacksFrom, score);

  sortMoveList(list);
}

template <Colour Us>
void generateQuietChecks(Position& pos, MoveList& list) {
  constexpr Colour Them = opposite(Us);
  const Square t = pos.kingSquare[Them];
  const Bitboard occ = occupancy(pos);
  const Bitboard empty = ~occ;
  auto noScore = [](Square, Square) { return 0; };

  const Bitboard used = addDiscoveredChecks<Us>(pos, list, t);

  addPawnPushes<Us>(pos, list, pos.pieces[pieceCode(Pawn, Us)], PawnAttacks[Them][t] & empty,
                    noScore);
  forEachPieceKind<Us>(pos, [&](Bitboard froms, auto attacks) {
    addPieceMoves(list, froms & ~used, attacks(t) & empty, attacks, noScore);
  });

  const Bitboard rookLines = rookAttacks(t, occ);
  if ((pos.castleRights & ShortRight<Us>)&&(bitOf(ShortRookTo<Us>) & rookLines))
    ShortCastle[Us](pos, list);
  if ((pos.castleRights & LongRight<Us>)&&(bitOf(LongRookTo<Us>) & rookLines))
    LongCastle[Us](pos, list);
}

template void generateQuiets<White>(Position&, MoveList&, Bitboard);
template void generateQuiets<Black>(Position&, MoveList&, Bitboard);
template void generateQuietChecks<White>(Position&, MoveList&);
template void generateQuietChecks<Black>(Position&, MoveList&);

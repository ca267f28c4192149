// Static exchange evaluation on bitboards: the captures on one square are played
// out cheapest attacker first, with each side free to stop capturing when that is
// better for it.
#include "board/see.h"

#include <algorithm>

#include "board/attacks.h"

namespace {

// One entry per capture; every capture removes a piece, so 32 pieces and the
// first move bound the length.
constexpr int MaxSwapDepth = 34;

// The capture sequence on one square as it is played out: the pieces still on
// the board, the attackers not yet used, and the piece standing on the square.
struct Exchange {
  Square to;
  Bitboard occupied;
  Bitboard attackers;
  // Pieces whose removal can open a line to the square, by the kind of line
  // they stand on: pawns and sliders, never knights or kings, and never the last
  // square of a ray, behind which nothing stands.
  Bitboard diagonalOpeners, straightOpeners;
  Bitboard diagonalSliders, straightSliders;  // both colours
  Bitboard bit;  // square of the piece standing on the square's last capturer
  int current;   // PieceCode of that piece
  int side;      // colour to capture next
};

Exchange startExchange(const Position& pos, Square from, Square to) {
  const Bitboard occ = occupancy(pos);
  const Bitboard queens = pos.pieces[WhiteQueen] | pos.pieces[BlackQueen];
  Exchange x;
  x.to = to;
  x.occupied = occ;
  x.diagonalSliders = pos.pieces[WhiteLightBishop] | pos.pieces[BlackLightBishop] |
                      pos.pieces[WhiteDarkBishop] | pos.pieces[BlackDarkBishop] | queens;
  x.straightSliders = pos.pieces[WhiteRook] | pos.pieces[BlackRook] | queens;
  const Bitboard openers = occ & ~(pos.pieces[WhiteKnight] | pos.pieces[BlackKnight] |
                                   pos.pieces[WhiteKing] | pos.pieces[BlackKing]);
  x.diagonalOpeners = openers & BishopMask[to];
  x.straightOpeners = openers & RookMask[to];
  x.attackers = (PawnAttacks[Black][to] & pos.pieces[WhitePawn]) |
                (PawnAttacks[White][to] & pos.pieces[BlackPawn]) |
                (KnightAttacks[to] & (pos.pieces[WhiteKnight] | pos.pieces[BlackKnight])) |
                (KingAttacks[to] & (pos.pieces[WhiteKing] | pos.pieces[BlackKing])) |
                (bishopAttacks(to, occ) & x.diagonalSliders) |
                (rookAttacks(to, occ) & x.straightSliders) | bitOf(from);
  x.bit = bitOf(from);
  x.current = pos.board[from];
  x.side = colourOf(x.current) ^ 1;
  return x;
}

// The next capture: the piece on the square is taken off, the line behind it
// opens, and the side to capture takes with its cheapest attacker (which then
// stands on the square). Returns false, changing nothing but the board, when that
// side has no attacker left. Codes run pawn, knight, light-square bishop,
// dark-square bishop, rook, queen, king.
bool nextCapture(const Position& pos, Exchange& x) {
  x.attackers &= ~x.bit;
  x.occupied &= ~x.bit;
  // Pieces already taken out of occupied are never found again.
  if (x.bit & x.diagonalOpeners)
    x.attackers |= bishopAttacks(x.to, x.occupied) & x.diagonalSliders & x.occupied;
  else if (x.bit & x.straightOpeners)
    x.attackers |= rookAttacks(x.to, x.occupied) & x.straightSliders & x.occupied;
  if (!(x.attackers & pos.pieces[x.side])) return false;
  for (int code = WhitePawn + x.side;; code += 2) {
    const Bitboard candidates = pos.pieces[code] & x.attackers;
    if (candidates) {
      x.bit = candidates & (0 - candidates);
      x.current = code;
      x.side ^= 1;
      return true;
    }
  }
}

// SeeValue of the cheapest piece of colour c that attacks s through occ, or 0
// when none does. Both bishop codes are worth the same as a knight.
int cheapestAttacker(const Position& pos, Square s, Colour c, Bitboard occ) {
  if (PawnAttacks[opposite(c)][s] & pos.pieces[WhitePawn + c]) return SeeValue[WhitePawn];
  if (KnightAttacks[s] & pos.pieces[WhiteKnight + c]) return SeeValue[WhiteKnight];
  const Bitboard diagonal = bishopAttacks(s, occ), straight = rookAttacks(s, occ);
  if (diagonal & (pos.pieces[WhiteLightBishop + c] | pos.pieces[WhiteDarkBishop + c]))
    return SeeValue[WhiteLightBishop];
  if (straight & pos.pieces[WhiteRook + c]) return SeeValue[WhiteRook];
  if ((diagonal | straight) & pos.pieces[WhiteQueen + c]) return SeeValue[WhiteQueen];
  if (KingAttacks[s] & pos.pieces[WhiteKing + c]) return SeeValue[WhiteKing];
  return 0;
}

}  // namespace

int see(const Position& pos, Move move) {
  const int kind = moveKind(move);
  if (kind == MoveKindCastle) return 0;
  if (kind == MoveKindEnPassant) return SeeValue[WhitePawn];

  const Square from = moveFrom(move), to = moveTo(move);
  // A promotion counts as a pawn move: the new piece is not valued.
  const int victim = SeeValue[pos.board[to]], mover = SeeValue[pos.board[from]];
  // The two commonest ends of the sequence first, answered as the swap list below
  // would answer them: a victim worth more than its capturer is kept whatever
  // follows; without a recapture the victim is won; and a recapture that the
  // capturer would not answer, since even its cheapest piece is worth less than
  // what the first capture gained, loses the capturer for the victim. The line
  // through the mover's square opens for the recapture, except behind a king.
  if (mover < victim) return victim;
  const Colour them = opposite(colourOf(pos.board[from]));
  const Bitboard opened = isKing(pos.board[from]) ? 0 : bitOf(from);
  const int recapturer = cheapestAttacker(pos, to, them, occupancy(pos) ^ opened);
  if (!recapturer) return victim;
  if (recapturer < mover - victim) return victim - mover;

  int32_t gain[MaxSwapDepth];
  gain[0] = victim;
  Exchange x = startExchange(pos, from, to);
  int d = 0;
  while (d < MaxSwapDepth - 1) {
    d++;
    // What the side to capture gains by taking the piece on the square if
    // nothing follows.
    gain[d] = SeeValue[x.current] - gain[d - 1];
    if (std::max(-gain[d - 1], gain[d]) < 0) break;
    if (!nextCapture(pos, x)) break;
  }

  // The last entry is dropped: either nobody was left to make that capture, or
  // the stop rule cut the sequence there.
  for (int k = d - 2; k >= 0; k--) gain[k] = std::min(gain[k], -gain[k + 1]);
  return gain[0];
}

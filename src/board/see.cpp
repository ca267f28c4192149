// Static exchange evaluation on bitboards: the swap list is filled capture by
// capture on one square, then folded back from the end with each side free to
// stop capturing when that is better for it.
#include "board/see.h"

#include <algorithm>

#include "board/attacks.h"

namespace {

// One entry per capture; every capture removes a piece, so 32 pieces and the
// first move bound the length.
constexpr int MaxSwapDepth = 34;

// Pieces whose removal can open a line to the square: pawns and sliders, but
// not knights or kings.
Bitboard xrayablePieces(const Position& pos) {
  return occupancy(pos) & ~(pos.pieces[WhiteKnight] | pos.pieces[BlackKnight] |
                            pos.pieces[WhiteKing] | pos.pieces[BlackKing]);
}

// The diagonal and the straight sliders of both colours.
struct Sliders {
  Bitboard diagonal, straight;
};

Sliders slidersOf(const Position& pos) {
  const Bitboard queens = pos.pieces[WhiteQueen] | pos.pieces[BlackQueen];
  return {pos.pieces[WhiteLightBishop] | pos.pieces[BlackLightBishop] |
              pos.pieces[WhiteDarkBishop] | pos.pieces[BlackDarkBishop] | queens,
          pos.pieces[WhiteRook] | pos.pieces[BlackRook] | queens};
}

// Sliders of either colour in occ that attack s through occ: both colours'
// sliderAttackersOf in one pair of lookups.
Bitboard sliderAttackersOfBoth(const Sliders& sliders, Bitboard occ, Square s) {
  return occ & ((bishopAttacks(s, occ) & sliders.diagonal) | (rookAttacks(s, occ) & sliders.straight));
}

// Both colours' attackersOf s, with the current occupancy.
Bitboard attackersOfBoth(const Position& pos, const Sliders& sliders, Square s) {
  const Bitboard occ = occupancy(pos);
  return (PawnAttacks[Black][s] & pos.pieces[WhitePawn]) |
         (PawnAttacks[White][s] & pos.pieces[BlackPawn]) |
         (KnightAttacks[s] & (pos.pieces[WhiteKnight] | pos.pieces[BlackKnight])) |
         (KingAttacks[s] & (pos.pieces[WhiteKing] | pos.pieces[BlackKing])) |
         sliderAttackersOfBoth(sliders, occ, s);
}

// Cheapest attacker of colour side among attackers: its code, and its square bit
// in bit. Returns 0 when side has no attacker left. Codes run pawn, knight,
// light-square bishop, dark-square bishop, rook, queen, king.
int leastValuableAttacker(const Position& pos, Bitboard attackers, int side, Bitboard& bit) {
  if (!(attackers & pos.pieces[side])) return 0;
  for (int code = WhitePawn + side; code <= WhiteKing + side; code += 2) {
    Bitboard candidates = pos.pieces[code] & attackers;
    if (candidates) {
      bit = candidates & (0 - candidates);
      return code;
    }
  }
  return 0;
}

}  // namespace

int see(const Position& pos, Move move) {
  const int kind = moveKind(move);
  if (kind == MoveKindCastle) return 0;
  if (kind == MoveKindEnPassant) return SeeValue[WhitePawn];

  const Square from = moveFrom(move);
  const Square to = moveTo(move);
  int32_t gain[MaxSwapDepth];
  // A promotion counts as a pawn move: the new piece is not valued.
  gain[0] = SeeValue[pos.board[to]];

  Bitboard occupied = occupancy(pos);
  const Sliders sliders = slidersOf(pos);
  Bitboard attackers = attackersOfBoth(pos, sliders, to) | bitOf(from);
  const Bitboard xrayable = xrayablePieces(pos);
  int current = pos.board[from];
  Bitboard bit = bitOf(from);
  int side = colourOf(current) ^ 1;
  int d = 0;

  while (d < MaxSwapDepth - 1) {
    d++;
    // What side gains by taking current if nothing follows.
    gain[d] = SeeValue[current] - gain[d - 1];
    if (std::max(-gain[d - 1], gain[d]) < 0) break;
    attackers &= ~bit;
    occupied &= ~bit;
    // Only a pawn or slider can have hidden a slider behind it; pieces already
    // taken out of occupied are never found again.
    if (bit & xrayable) attackers |= sliderAttackersOfBoth(sliders, occupied, to);
    current = leastValuableAttacker(pos, attackers, side, bit);
    if (!current) break;
    side ^= 1;
  }

  // The last entry is dropped: either nobody was left to make that capture, or
  // the stop rule cut the sequence there.
  for (int k = d - 2; k >= 0; k--) gain[k] = std::min(gain[k], -gain[k + 1]);
  return gain[0];
}

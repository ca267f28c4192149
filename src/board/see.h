// Static exchange evaluation: the material balance of a capture sequence on one
// square, played out on bitboards without touching the position.
#pragma once

#include <cstdint>

#include "board/position.h"

// Exchange value of each PieceCode; a king is worth more than any material.
inline constexpr int32_t SeeValue[16] = {
    0,     0,      // empty
    100,   100,    // pawns
    300,   300,    // knights
    300,   300,    // light-square bishops
    300,   300,    // dark-square bishops
    500,   500,    // rooks
    1000,  1000,   // queens
    10000, 10000,  // kings
};

// Material won by the side to move when it plays move and both sides then
// recapture on the destination with their cheapest attackers, each free to stop.
// Castling is worth 0 and en passant 100 without further look. The move must
// have a piece of the side to move on its from-square; quiet moves are allowed.
int see(const Position& pos, Move move);

// see(pos, move) < 0, the only question the search asks. A capture of a piece
// worth at least the capturer never loses: the exchange is worth at least the
// difference, so the swap list is played out only for the other moves.
inline bool losesExchange(const Position& pos, Move move) {
  return SeeValue[pos.board[moveTo(move)]] < SeeValue[pos.board[moveFrom(move)]] &&
         see(pos, move) < 0;
}

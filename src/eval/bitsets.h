// Whole-set geometry for the evaluation: pawn captures, neighbours, file spans
// and file sets, each for every square of a set at once.
#pragma once

#include "board/types.h"

// A set given from White's side, seen from Us's side (ranks mirrored for Black).
template <Colour Us>
constexpr Bitboard relativeSet(Bitboard b) {
  return Us == White ? b : __builtin_bswap64(b);
}

// Squares that pawns of Us on the given squares attack towards file a and
// towards file h.
template <Colour Us>
constexpr Bitboard pawnAttacksWest(Bitboard pawns) {
  return Us == White ? (pawns & ~FileABits) << 7 : (pawns & ~FileABits) >> 9;
}

template <Colour Us>
constexpr Bitboard pawnAttacksEast(Bitboard pawns) {
  return Us == White ? (pawns & ~FileHBits) << 9 : (pawns & ~FileHBits) >> 7;
}

template <Colour Us>
constexpr Bitboard pawnAttackSet(Bitboard pawns) {
  return pawnAttacksWest<Us>(pawns) | pawnAttacksEast<Us>(pawns);
}

// The squares directly beside the given ones on the same rank.
constexpr Bitboard besideSquares(Bitboard b) {
  return ((b & ~FileABits) >> 1) | ((b & ~FileHBits) << 1);
}

// The given squares and every square ahead of them on their files, seen from Us.
template <Colour Us>
constexpr Bitboard fillAhead(Bitboard b) {
  if constexpr (Us == White) {
    b |= b << 8;
    b |= b << 16;
    b |= b << 32;
  } else {
    b |= b >> 8;
    b |= b >> 16;
    b |= b >> 32;
  }
  return b;
}

// The squares strictly behind the given ones on their files, seen from Us: a
// square is in it exactly when a square of b lies ahead of it on its file.
template <Colour Us>
constexpr Bitboard squaresBehind(Bitboard b) {
  constexpr Colour Them = opposite(Us);
  return fillAhead<Them>(forward<Them>(b));
}

// Every square of the files in an 8-bit file set (bit f = file f).
constexpr Bitboard squaresOfFiles(unsigned files) { return Bitboard(files) * FileABits; }

// The 8-bit set of the files that hold a square of b.
constexpr uint8_t filesOf(Bitboard b) {
  b |= b >> 32;
  b |= b >> 16;
  b |= b >> 8;
  return uint8_t(b);
}

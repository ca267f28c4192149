// Squares, colours, piece codes, bitboards, bit helpers and the 16-bit move code
// that every part of the engine shares.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "board/build.h"

using Bitboard = uint64_t;
using Move = uint16_t;

// a1 = 0, b1 = 1, ..., h8 = 63; 64 stands for "no square".
using Square = int;
inline constexpr Square NoSquare = 64;

enum Colour : int { White = 0, Black = 1 };

constexpr Colour opposite(Colour c) { return Colour(c ^ 1); }

constexpr int fileOf(Square s) { return s & 7; }
constexpr int rankOf(Square s) { return s >> 3; }
constexpr Square makeSquare(int file, int rank) { return file + 8 * rank; }

// Named squares used by castling and tests.
enum : Square {
  A1 = 0, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8
};

// Piece types; bishops are split by the colour of the square they stand on.
enum PieceType : int {
  Pawn = 1, Knight = 2, LightBishop = 3, DarkBishop = 4, Rook = 5, Queen = 6, King = 7
};

// PieceCode = 2 * type + colour; 0 is an empty square, 1 is never used.
enum PieceCode : int {
  NoPiece = 0,
  WhitePawn = 2, BlackPawn = 3,
  WhiteKnight = 4, BlackKnight = 5,
  WhiteLightBishop = 6, BlackLightBishop = 7,
  WhiteDarkBishop = 8, BlackDarkBishop = 9,
  WhiteRook = 10, BlackRook = 11,
  WhiteQueen = 12, BlackQueen = 13,
  WhiteKing = 14, BlackKing = 15
};

constexpr int pieceCode(PieceType type, Colour c) { return 2 * type + c; }
constexpr Colour colourOf(int code) { return Colour(code & 1); }
constexpr int typeOf(int code) { return code >> 1; }

// Sets of piece codes as 16-bit masks, bit c for code c.
inline constexpr uint32_t PawnCodes = 0x000C;
inline constexpr uint32_t KingCodes = 0xC000;
inline constexpr uint32_t SliderCodes = 0x3FC0;

constexpr bool isPawn(int code) { return ((1u << code) & PawnCodes) != 0; }
constexpr bool isKing(int code) { return ((1u << code) & KingCodes) != 0; }

// Bit n set when square n is light (a1 is dark, b1 and a2 are light).
inline constexpr Bitboard LightSquares = 0x55AA55AA55AA55AAull;

inline constexpr Bitboard AllSquares = ~Bitboard(0);
inline constexpr Bitboard FileABits = 0x0101010101010101ull;
inline constexpr Bitboard FileHBits = FileABits << 7;
inline constexpr Bitboard Rank1Bits = 0xFFull;

constexpr Bitboard rankBits(int rank) { return Rank1Bits << (8 * rank); }
constexpr Bitboard bitOf(Square s) { return Bitboard(1) << s; }

// Rank and push direction seen from colour Us: rank 0 is Us's back rank.
template <Colour Us>
constexpr int relativeRank(Square s) {
  return Us == White ? rankOf(s) : 7 - rankOf(s);
}

template <Colour Us>
constexpr int pushDirection() {
  return Us == White ? 8 : -8;
}

// Shifts a set one rank towards Us's promotion rank.
template <Colour Us>
constexpr Bitboard forward(Bitboard b) {
  return Us == White ? b << 8 : b >> 8;
}

inline int popCount(Bitboard b) {
  if constexpr (HardwarePopCount) {
    // Per 32-bit half, so that a 32-bit build uses the 32-bit instruction.
    return __builtin_popcount(uint32_t(b)) + __builtin_popcount(uint32_t(b >> 32));
  } else {
    b = b - ((b >> 1) & 0x5555555555555555ull);
    b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((b * 0x0101010101010101ull) >> 56);
  }
}

// Both scans need a non-empty set. A 32-bit build scans one half at a time.
inline Square lowestSquare(Bitboard b) {
  if constexpr (sizeof(void*) == 4) {
    uint32_t low = uint32_t(b);
    return low ? __builtin_ctz(low) : 32 + __builtin_ctz(uint32_t(b >> 32));
  } else {
    return __builtin_ctzll(b);
  }
}

inline Square highestSquare(Bitboard b) {
  if constexpr (sizeof(void*) == 4) {
    uint32_t high = uint32_t(b >> 32);
    return high ? 63 - __builtin_clz(high) : 31 - __builtin_clz(uint32_t(b));
  } else {
    return 63 - __builtin_clzll(b);
  }
}

// Takes the lowest square out of b and returns it.
inline Square popLowest(Bitboard& b) {
  Square s = lowestSquare(b);
  b &= b - 1;
  return s;
}

// Move code: bits 0-5 from-square, bits 6-11 to-square, bits 12-15 MoveKind.
// Kinds 4..13 are promotions and hold the PieceCode of the new piece.
enum MoveKind : int {
  MoveKindNormal = 0,
  MoveKindCastle = 1,
  MoveKindEnPassant = 2,
  MoveKindDoublePush = 3
};

inline constexpr Move NoMove = 0;
inline constexpr Move NullMoveCode = 4095;

constexpr Square moveFrom(Move m) { return m & 63; }
constexpr Square moveTo(Move m) { return (m >> 6) & 63; }
constexpr int moveKind(Move m) { return m >> 12; }
constexpr Move makeMoveCode(Square from, Square to, int kind = MoveKindNormal) {
  return Move(from | (to << 6) | (kind << 12));
}
constexpr bool isPromotion(Move m) { return m >= 0x4000 && m <= 0xDFFF; }

// Scores, in centipawns from the side to move's point of view.
inline constexpr int MateScore = 30000;
inline constexpr int MateThreshold = MateScore - 256;
inline constexpr int ScoreNone = -32000;

// Plies from the root; depth is counted in half plies (one ply = 2).
inline constexpr int MaxPly = 256;

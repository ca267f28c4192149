// The position record, its set-up from FEN text, and the Zobrist key tables.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "board/plyrecord.h"

inline constexpr int KeyHistorySize = 1024;

// Most keys a game may leave in the history before a search starts, so that a
// full-depth search (one key per ply, plus the moves the legality test makes and
// takes back) still fits. Longer games drop their oldest keys.
inline constexpr int MaxGameKeys = KeyHistorySize - MaxPly - 8;

inline constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Castling rights bits.
enum : uint8_t { WhiteKingSide = 1, WhiteQueenSide = 2, BlackKingSide = 4, BlackQueenSide = 8 };

// The four castling moves, in the order of the castling-right bits: where king
// and rook land, the right each needs, the colour that castles, and the start
// squares of the standard game. Chess960 positions start king and rook elsewhere;
// Position::castling holds the start squares of the position at hand.
struct CastlingRow {
  Square kingFrom, kingTo, rookFrom, rookTo;
  uint8_t right;
  Colour colour;
};

inline constexpr CastlingRow CastlingRows[4] = {
    {E1, G1, H1, F1, WhiteKingSide, White},
    {E1, C1, A1, D1, WhiteQueenSide, White},
    {E8, G8, H8, F8, BlackKingSide, Black},
    {E8, C8, A8, D8, BlackQueenSide, Black},
};

// Index into CastlingRows of the castling whose king lands on kingTo, or -1.
// A castling move is coded as the king's move to its landing square (kind
// MoveKindCastle), also when the king starts elsewhere or does not move at all.
constexpr int castlingRowIndex(Square kingTo) {
  return kingTo == G1 ? 0 : kingTo == C1 ? 1 : kingTo == G8 ? 2 : kingTo == C8 ? 3 : -1;
}

// One castling move of a position: its start squares and what they imply, fixed
// when the position is set up (deriveState fills all but the two start squares).
struct CastlingPath {
  Square kingFrom, rookFrom;
  Bitboard mustBeEmpty;  // what king and rook cross or land on, apart from themselves
  Bitboard mustBeSafe;   // the king's start, the squares it crosses and its landing square
  uint64_t keyDelta;     // key change of the two pieces' moves
};

struct Position {
  int32_t board[64];           // PieceCode per square, 0 = empty
  Bitboard pieces[16];         // [0] white, [1] black, [c] pieces of code c
  int32_t epSquare;            // en-passant target, 64 = none
  uint8_t castleRights;
  uint8_t rule50;              // half moves since capture or pawn move; wraps at 256
  uint32_t sideToMove;
  int32_t kingSquare[2];
  uint64_t key;
  uint64_t pawnKey;
  uint64_t materialKey;
  int32_t psqScore;            // PackedScore sum of psqTable over all pieces
  CastlingPath castling[4];    // by CastlingRows index
  uint8_t rightsLost[64];      // castling rights a move from or to the square gives up
  int32_t historyCount;        // valid entries in keyHistory
  uint64_t keyHistory[KeyHistorySize];  // oldest first; the last is always key
  PlyRecord* plyRecord;        // search record of the current ply, or null
};

extern uint64_t pieceKeys[16][64];
extern uint64_t castleKeys[16];
extern uint64_t epKeys[65];
extern uint64_t sideKeys[2];
extern uint64_t materialKeys[16][11];

// Most pieces of one code a FEN may place. Promotions can push a count past it;
// such counts share the key of the largest one so the table is never overrun.
inline constexpr int MaxPiecesPerCode = 10;
// Most pieces, king and pawns included, a FEN may give one colour.
inline constexpr int MaxPiecesPerSide = 16;

inline uint64_t materialKeyFor(int code, int count) {
  return materialKeys[code][count < MaxPiecesPerCode ? count : MaxPiecesPerCode];
}

void initZobristKeys();

// Resets the position and, when fen is not null, sets it up from the text.
// A text that does not describe a playable position leaves the empty board.
// Castling rights may name their rooks (Shredder-FEN "HAha", X-FEN); only with
// chess960 may king and rooks stand elsewhere than in the standard game.
void setupPosition(Position& pos, const char* fen, bool chess960 = false);

// Recomputes every redundant field from board, rights, castling start squares,
// en-passant square and side to move, and starts the key history.
void deriveState(Position& pos);

// Drops the oldest keys so that at most MaxGameKeys remain. The position command
// calls it after every move of the game, before the history can fill up.
void trimKeyHistory(Position& pos);

inline Bitboard occupancy(const Position& pos) { return pos.pieces[White] | pos.pieces[Black]; }

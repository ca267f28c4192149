// The position record: Zobrist key tables, FEN set-up with its sanity checks,
// and the recomputation of every redundant field from the board.
#include "board/position.h"

#include <cstring>

#include "board/attacks.h"
#include "board/queries.h"
#include "board/score.h"

uint64_t pieceKeys[16][64];
uint64_t castleKeys[16];
uint64_t epKeys[65];
uint64_t sideKeys[2];
uint64_t materialKeys[16][11];
uint64_t castleKeyDelta[4];

namespace {

// The image every position is reset from: empty board, all fields zero.
const Position PositionTemplate{};

// splitmix64 with a fixed seed: the keys come out the same on every platform
// and in 32- and 64-bit builds.
constexpr uint64_t RandomSeed = 0x56454C4C2D4B4559ull;
uint64_t randomState = RandomSeed;

uint32_t nextRandomBits() {
  uint64_t z = (randomState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return uint32_t(z >> 32);
}

// One key from eight draws, a byte each, the first draw most significant.
uint64_t randomKey() {
  uint64_t key = 0;
  for (int i = 0; i < 8; ++i) key = (key << 8) | (nextRandomBits() & 0xFF);
  return key;
}

// ---- FEN reading ----------------------------------------------------------
// The text is read at fixed offsets between fields. Every step forward stops at
// the terminating zero, so a short or truncated text is never read past its end.

const char* advance(const char* p, int n) {
  while (n-- > 0 && *p) ++p;
  return p;
}

int pieceFromChar(char ch, Square s) {
  const bool light = (LightSquares & bitOf(s)) != 0;
  switch (ch) {
    case 'P':
      return WhitePawn;
    case 'N':
      return WhiteKnight;
    case 'B':
      return light ? WhiteLightBishop : WhiteDarkBishop;
    case 'R':
      return WhiteRook;
    case 'Q':
      return WhiteQueen;
    case 'K':
      return WhiteKing;
    case 'p':
      return BlackPawn;
    case 'n':
      return BlackKnight;
    case 'b':
      return light ? BlackLightBishop : BlackDarkBishop;
    case 'r':
      return BlackRook;
    case 'q':
      return BlackQueen;
    case 'k':
      return BlackKing;
    default:
      return NoPiece;
  }
}

// Fills the board from the placement field and returns the first character
// after it. The cursor runs a8..h8, a7..h1 (counter 63..0, square counter ^ 7);
// whatever lies beyond h1 is ignored, squares never reached stay empty.
const char* readPlacement(Position& pos, const char* p) {
  int counter = 63;
  for (; *p && *p != ' '; ++p) {
    if (*p >= '1' && *p <= '8') {
      counter -= *p - '0';
    } else if (counter >= 0) {
      if (const int code = pieceFromChar(*p, counter ^ 7); code != NoPiece) {
        pos.board[counter ^ 7] = code;
        --counter;
      }
    }
  }
  return p;
}

struct CastlingPattern {
  const char* text;
  uint8_t rights;
  int epOffset;  // from the start of the castling field to the en-passant field
};

// Searched in this order anywhere in the text; the first hit decides.
constexpr CastlingPattern CastlingPatterns[] = {
    {" KQkq ", 15, 5}, {" K ", 1, 2},   {" Q ", 2, 2},    {" k ", 4, 2},    {" q ", 8, 2},
    {" KQ ", 3, 3},    {" Kk ", 5, 3},  {" Kq ", 9, 3},   {" Qk ", 6, 3},   {" Qq ", 10, 3},
    {" kq ", 12, 3},   {" KQk ", 7, 4}, {" KQq ", 11, 4}, {" Kkq ", 13, 4}, {" Qkq ", 14, 4},
};

// Reads the castling field at p and returns the en-passant field, or null when
// the field has none of the known forms (then there is no field to trust after it).
const char* readCastling(Position& pos, const char* fen, const char* p) {
  if (*p == '-') return advance(p, 2);
  for (const CastlingPattern& pattern : CastlingPatterns) {
    if (std::strstr(fen, pattern.text)) {
      pos.castleRights = pattern.rights;
      return advance(p, pattern.epOffset);
    }
  }
  return nullptr;
}

// Reads the en-passant field at p and returns the half-move field.
const char* readEnPassant(Position& pos, const char* p) {
  pos.epSquare = NoSquare;
  if (*p == '-') return advance(p, 2);
  if (*p == 0) return p;
  const int file = p[0] - 'a';
  const int rank = p[1] - '1';
  if (file >= 0 && file < 8 && rank >= 0 && rank < 8) pos.epSquare = makeSquare(file, rank);
  return advance(p, 3);
}

// Leading blanks, then digits up to the first non-digit, kept in 8 bits.
uint8_t readHalfMoves(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  unsigned value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = (value * 10 + unsigned(*p - '0')) & 0xFF;
  return uint8_t(value);
}

void parseFen(Position& pos, const char* fen) {
  const char* p = readPlacement(pos, fen);
  const char* side = advance(p, 1);
  pos.sideToMove = *side == 'w' ? White : Black;
  const char* ep = readCastling(pos, fen, advance(side, 2));
  if (!ep) {
    pos.epSquare = NoSquare;
    return;
  }
  pos.rule50 = readHalfMoves(readEnPassant(pos, ep));
}

// ---- Sanity of the parsed board -------------------------------------------

// Exactly one king per colour, at most MaxPiecesPerCode of every code and
// MaxPiecesPerSide per colour, no pawn on the first or last rank. The side limit
// keeps every generated move list well inside its fixed capacity.
bool boardIsPlayable(const Position& pos) {
  int count[16] = {};
  for (Square s = 0; s < 64; ++s) {
    const int code = pos.board[s];
    ++count[code];
    if (isPawn(code) && (rankOf(s) == 0 || rankOf(s) == 7)) return false;
  }
  int side[2] = {};
  for (int code = WhitePawn; code <= BlackKing; ++code) {
    if (count[code] > MaxPiecesPerCode) return false;
    side[colourOf(code)] += count[code];
  }
  if (side[White] > MaxPiecesPerSide || side[Black] > MaxPiecesPerSide) return false;
  return count[WhiteKing] == 1 && count[BlackKing] == 1;
}

// A right survives only with its king and rook at home, so that castling never
// moves a piece that is not there.
void dropImpossibleCastling(Position& pos) {
  for (const CastlingRow& row : CastlingRows) {
    if (pos.board[row.kingFrom] != pieceCode(King, row.colour) ||
        pos.board[row.rookFrom] != pieceCode(Rook, row.colour))
      pos.castleRights &= uint8_t(~row.right);
  }
}

// The en-passant square survives only where the side to move could capture onto
// it: on its capture rank, empty, with the enemy pawn just behind it.
void dropImpossibleEnPassant(Position& pos) {
  const Square ep = pos.epSquare;
  if (ep == NoSquare) return;
  const bool whiteToMove = pos.sideToMove == White;
  const Square pawnSquare = whiteToMove ? ep - 8 : ep + 8;
  const int enemyPawn = whiteToMove ? BlackPawn : WhitePawn;
  if (rankOf(ep) != (whiteToMove ? 5 : 2) || pos.board[ep] != NoPiece ||
      pos.board[pawnSquare] != enemyPawn)
    pos.epSquare = NoSquare;
}

// Sets pos up from the text; false when the text does not describe a position
// the engine can play from.
bool readPlayableFen(Position& pos, const char* fen) {
  parseFen(pos, fen);
  if (!boardIsPlayable(pos)) return false;
  dropImpossibleCastling(pos);
  dropImpossibleEnPassant(pos);
  deriveState(pos);
  // The side that has just moved cannot have left its king attacked.
  const Colour us = Colour(pos.sideToMove);
  return !isSquareAttacked(pos, pos.kingSquare[opposite(us)], us);
}

}  // namespace

void initZobristKeys() {
  randomState = RandomSeed;
  for (int code = WhitePawn; code <= BlackKing; ++code)
    for (Square s = 0; s < 64; ++s) pieceKeys[code][s] = randomKey();
  epKeys[NoSquare] = randomKey();
  for (Square s = A3; s <= H3; ++s) epKeys[s] = randomKey();
  for (Square s = A6; s <= H6; ++s) epKeys[s] = randomKey();
  for (uint64_t& key : castleKeys) key = randomKey();
  sideKeys[White] = randomKey();
  sideKeys[Black] = randomKey();
  for (int code = WhitePawn; code <= BlackKing; ++code)
    for (int n = 0; n <= MaxPiecesPerCode; ++n) materialKeys[code][n] = randomKey();

  for (int i = 0; i < 4; ++i) {
    const CastlingRow& row = CastlingRows[i];
    const int king = pieceCode(King, row.colour), rook = pieceCode(Rook, row.colour);
    castleKeyDelta[i] = pieceKeys[king][row.kingFrom] ^ pieceKeys[king][row.kingTo] ^
                        pieceKeys[rook][row.rookFrom] ^ pieceKeys[rook][row.rookTo];
  }
}

void setupPosition(Position& pos, const char* fen) {
  pos = PositionTemplate;
  if (fen && readPlayableFen(pos, fen)) return;
  // No text, or one that was refused: the empty board.
  pos = PositionTemplate;
  deriveState(pos);
}

void deriveState(Position& pos) {
  std::memset(pos.pieces, 0, sizeof pos.pieces);
  pos.key = pos.pawnKey = pos.materialKey = 0;
  pos.psqScore = 0;
  for (Square s = 0; s < 64; ++s) {
    const int code = pos.board[s];
    if (code == NoPiece) continue;
    pos.pieces[code & 1] |= bitOf(s);
    pos.pieces[code] |= bitOf(s);
    pos.key ^= pieceKeys[code][s];
    if (isPawn(code)) pos.pawnKey ^= pieceKeys[code][s];
    pos.psqScore += psqTable[code][s];
  }
  // A board without a king (the empty board) gets a1, so that lookups by the
  // king square stay inside their tables.
  for (Colour c : {White, Black}) {
    const Bitboard kings = pos.pieces[WhiteKing + c];
    pos.kingSquare[c] = kings ? lowestSquare(kings) : A1;
  }
  pos.key ^= castleKeys[pos.castleRights] ^ epKeys[pos.epSquare] ^ sideKeys[pos.sideToMove];
  for (int code = WhitePawn; code <= BlackKing; ++code)
    pos.materialKey ^= materialKeyFor(code, popCount(pos.pieces[code]));
  pos.historyCount = 1;
  pos.keyHistory[0] = pos.key;
}

void trimKeyHistory(Position& pos) {
  const int excess = pos.historyCount - MaxGameKeys;
  if (excess <= 0) return;
  std::memmove(pos.keyHistory, pos.keyHistory + excess, sizeof(uint64_t) * MaxGameKeys);
  pos.historyCount = MaxGameKeys;
}

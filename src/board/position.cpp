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

// What the castling field asks for: rights to the outermost rook on a side
// (K, Q, k, q) and rights to rooks named by their file (Shredder-FEN, X-FEN).
// Which side a named rook belongs to depends on the king's square.
struct CastlingField {
  uint8_t outermost;      // castling-right bits
  uint8_t namedFiles[2];  // per colour, bit f for file f
};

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

constexpr uint8_t kingSideRight(Colour c) { return c == White ? WhiteKingSide : BlackKingSide; }
constexpr uint8_t queenSideRight(Colour c) { return c == White ? WhiteQueenSide : BlackQueenSide; }
constexpr uint8_t rightsOf(Colour c) { return kingSideRight(c) | queenSideRight(c); }

// A castling field with file letters: white letters before black ones, and K
// before Q of the same colour, as in the standard field, then a blank. Returns
// the en-passant field, or null (leaving field alone) when the field breaks these rules.
const char* readNamedCastling(const char* p, CastlingField& field) {
  CastlingField read{};
  const char* q = p;
  Colour last = White;
  bool queenSeen[2] = {false, false};
  for (; *q && *q != ' '; ++q) {
    const bool upper = *q >= 'A' && *q <= 'Z';
    const Colour c = upper ? White : Black;
    const char letter = upper ? char(*q - 'A' + 'a') : *q;
    if (c < last) return nullptr;
    last = c;
    if (letter == 'k' && !queenSeen[c]) {
      read.outermost |= kingSideRight(c);
    } else if (letter == 'q') {
      read.outermost |= queenSideRight(c);
      queenSeen[c] = true;
    } else if (letter >= 'a' && letter <= 'h') {
      read.namedFiles[c] |= uint8_t(1u << (letter - 'a'));
    } else {
      return nullptr;
    }
  }
  if (q == p || *q != ' ') return nullptr;
  field = read;
  return q + 1;
}

// Reads the castling field at p and returns the en-passant field, or null when
// the field has none of the known forms (then there is no field to trust after it).
const char* readCastling(const char* fen, const char* p, CastlingField& field) {
  if (*p == '-') return advance(p, 2);
  for (const CastlingPattern& pattern : CastlingPatterns) {
    if (std::strstr(fen, pattern.text)) {
      field.outermost = pattern.rights;
      return advance(p, pattern.epOffset);
    }
  }
  return readNamedCastling(p, field);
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

void parseFen(Position& pos, const char* fen, CastlingField& castling) {
  const char* p = readPlacement(pos, fen);
  const char* side = advance(p, 1);
  pos.sideToMove = *side == 'w' ? White : Black;
  const char* ep = readCastling(fen, advance(side, 2), castling);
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

// The square of the one piece with that code; the board holds exactly one.
Square squareOf(const Position& pos, int code) {
  Square s = 0;
  while (s < 63 && pos.board[s] != code) ++s;
  return s;
}

// The rook square of one castling right of colour c, its king on king, or
// NoSquare when the field gives that right no rook or contradicts itself.
// Side +1 is the king side (files above the king's), -1 the queen side.
Square castlingRook(const Position& pos, const CastlingField& field, Colour c, Square king,
                    int side) {
  const int rook = pieceCode(Rook, c);
  const uint8_t right = side > 0 ? kingSideRight(c) : queenSideRight(c);
  Square found = NoSquare;
  bool contradiction = false;
  auto take = [&](Square s) {
    contradiction |= pos.board[s] != rook || (found != NoSquare && found != s);
    found = s;
  };
  if (field.outermost & right) {
    // From the edge towards the king; no rook there is no castling.
    Square s = side > 0 ? king | 7 : king & ~7;
    while (s != king && pos.board[s] != rook) s -= side;
    if (s == king) return NoSquare;
    take(s);
  }
  for (int file = fileOf(king) + side; file >= 0 && file < 8; file += side)
    if (field.namedFiles[c] & (1u << file)) take(makeSquare(file, rankOf(king)));
  return contradiction ? NoSquare : found;
}

// Turns the field into rights with their start squares. A right survives only
// with its king and rook on its back rank (and, unless chess960, on the squares
// of the standard game), so that castling never moves a piece that is not there.
void setCastlingRights(Position& pos, const CastlingField& field, bool chess960) {
  pos.castleRights = 0;
  for (int i = 0; i < 4; ++i) {
    const CastlingRow& row = CastlingRows[i];
    const Square king = squareOf(pos, pieceCode(King, row.colour));
    if (rankOf(king) != rankOf(row.kingFrom)) continue;
    const Square rook =
        castlingRook(pos, field, row.colour, king, row.kingTo > row.kingFrom ? 1 : -1);
    if (rook == NoSquare) continue;
    if (!chess960 && (king != row.kingFrom || rook != row.rookFrom)) continue;
    pos.castleRights |= row.right;
    pos.castling[i].kingFrom = king;
    pos.castling[i].rookFrom = rook;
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

// True without an en-passant square, or when the double push it stands for
// could have been the last move: its pawn's start square is empty, and with the
// pawn back there the side to move is not in check, for the side that pushed
// had the move. Evasions rely on this: a check that came before the push cannot
// be blocked by taking en passant, as a check the push gave can be ended by it.
bool doublePushExplains(const Position& pos) {
  const Square ep = pos.epSquare;
  if (ep == NoSquare) return true;
  const bool whiteToMove = pos.sideToMove == White;
  const Square from = whiteToMove ? ep + 8 : ep - 8;
  const Square to = whiteToMove ? ep - 8 : ep + 8;
  if (pos.board[from] != NoPiece) return false;
  Position before = pos;
  before.board[from] = before.board[to];
  before.board[to] = NoPiece;
  before.epSquare = NoSquare;
  deriveState(before);
  const Colour us = Colour(pos.sideToMove);
  return !isSquareAttacked(before, before.kingSquare[us], opposite(us));
}

// The empty position, castling start squares those of the standard game.
void resetPosition(Position& pos) {
  pos = PositionTemplate;
  for (int i = 0; i < 4; ++i) {
    pos.castling[i].kingFrom = CastlingRows[i].kingFrom;
    pos.castling[i].rookFrom = CastlingRows[i].rookFrom;
  }
}

// The squares from a to b, both included, of one rank (just a and b otherwise).
Bitboard rankSpan(Square a, Square b) { return Between[a][b] | bitOf(a) | bitOf(b); }

// What follows from the castling start squares: the squares each castling needs
// empty and safe, its key change, and which rights a move from or to a square
// gives up (only for rights still held: the others cannot come back).
void deriveCastlingPaths(Position& pos) {
  std::memset(pos.rightsLost, 0, sizeof pos.rightsLost);
  for (int i = 0; i < 4; ++i) {
    const CastlingRow& row = CastlingRows[i];
    CastlingPath& path = pos.castling[i];
    const int king = pieceCode(King, row.colour), rook = pieceCode(Rook, row.colour);
    const Bitboard kingPath = rankSpan(path.kingFrom, row.kingTo);
    path.mustBeEmpty = (kingPath | rankSpan(path.rookFrom, row.rookTo)) &
                       ~(bitOf(path.kingFrom) | bitOf(path.rookFrom));
    path.mustBeSafe = kingPath;
    path.keyDelta = pieceKeys[king][path.kingFrom] ^ pieceKeys[king][row.kingTo] ^
                    pieceKeys[rook][path.rookFrom] ^ pieceKeys[rook][row.rookTo];
    if (pos.castleRights & row.right) {
      pos.rightsLost[path.kingFrom] |= rightsOf(row.colour);
      pos.rightsLost[path.rookFrom] |= row.right;
    }
  }
}

// Sets pos up from the text; false when the text does not describe a position
// the engine can play from.
bool readPlayableFen(Position& pos, const char* fen, bool chess960) {
  CastlingField castling{};
  parseFen(pos, fen, castling);
  if (!boardIsPlayable(pos)) return false;
  setCastlingRights(pos, castling, chess960);
  dropImpossibleEnPassant(pos);
  deriveState(pos);
  if (!doublePushExplains(pos)) {
    pos.epSquare = NoSquare;
    deriveState(pos);
  }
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
}

void setupPosition(Position& pos, const char* fen, bool chess960) {
  resetPosition(pos);
  if (fen && readPlayableFen(pos, fen, chess960)) return;
  // No text, or one that was refused: the empty board.
  resetPosition(pos);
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
  deriveCastlingPaths(pos);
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

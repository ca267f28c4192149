// Making and taking back moves. Every summary of the position (bitboards, keys,
// material key, piece-square score) is updated incrementally; unmake only copies
// the saved summaries back and re-places the pieces.
#include "board/makemove.h"

#include "board/attacks.h"
#include "board/score.h"

namespace {

// The material key changes from the count before to the count after; both
// helpers run before the code's bitboard changes.
inline void materialRemoved(Position& pos, int code) {
  const int n = popCount(pos.pieces[code]);
  pos.materialKey ^= materialKeyFor(code, n) ^ materialKeyFor(code, n - 1);
}

inline void materialAdded(Position& pos, int code) {
  const int n = popCount(pos.pieces[code]);
  pos.materialKey ^= materialKeyFor(code, n) ^ materialKeyFor(code, n + 1);
}

// Moves a piece of colour Us from one square to another, the to-square being empty.
template <Colour Us>
inline void shiftPiece(Position& pos, int piece, Square from, Square to) {
  const Bitboard ft = SquareBit[from] | SquareBit[to];
  pos.board[from] = NoPiece;
  pos.board[to] = piece;
  pos.pieces[piece] ^= ft;
  pos.pieces[Us] ^= ft;
  const uint64_t keyChange = pieceKeys[piece][from] ^ pieceKeys[piece][to];
  pos.key ^= keyChange;
  if (isPawn(piece)) pos.pawnKey ^= keyChange;
  pos.psqScore += psqTable[piece][to] - psqTable[piece][from];
}

// Takes a captured piece off the bitboards and summaries; the board square is
// the caller's business (a capturing piece may already stand on it).
inline void takePiece(Position& pos, int piece, Square s) {
  materialRemoved(pos, piece);
  pos.pieces[piece] ^= SquareBit[s];
  pos.pieces[piece & 1] ^= SquareBit[s];
  pos.key ^= pieceKeys[piece][s];
  if (isPawn(piece)) pos.pawnKey ^= pieceKeys[piece][s];
  pos.psqScore -= psqTable[piece][s];
}

template <Colour Us>
inline void promotePawn(Position& pos, int pawn, int newPiece, Square from, Square to) {
  materialRemoved(pos, pawn);
  materialAdded(pos, newPiece);
  pos.board[from] = NoPiece;
  pos.board[to] = newPiece;
  pos.pieces[pawn] ^= SquareBit[from];
  pos.pieces[newPiece] ^= SquareBit[to];
  pos.pieces[Us] ^= SquareBit[from] | SquareBit[to];
  pos.key ^= pieceKeys[pawn][from] ^ pieceKeys[newPiece][to];
  pos.pawnKey ^= pieceKeys[pawn][from];
  pos.psqScore += psqTable[newPiece][to] - psqTable[pawn][from];
}

// Moves king and rook of one castling; forward and back are the same xors. Both
// start squares are emptied before both landing squares are filled, since a
// piece may land where the other one starts, or stay where it is.
template <Colour Us>
inline void placeCastlingPieces(Position& pos, int index, bool forward) {
  constexpr int OurKing = pieceCode(King, Us), OurRook = pieceCode(Rook, Us);
  const CastlingRow& row = CastlingRows[index];
  const CastlingPath& path = pos.castling[index];
  const Square kingFrom = forward ? path.kingFrom : row.kingTo;
  const Square kingTo = forward ? row.kingTo : path.kingFrom;
  const Square rookFrom = forward ? path.rookFrom : row.rookTo;
  const Square rookTo = forward ? row.rookTo : path.rookFrom;
  pos.board[kingFrom] = NoPiece;
  pos.board[rookFrom] = NoPiece;
  pos.board[kingTo] = OurKing;
  pos.board[rookTo] = OurRook;
  pos.pieces[OurKing] ^= SquareBit[kingFrom] ^ SquareBit[kingTo];
  pos.pieces[OurRook] ^= SquareBit[rookFrom] ^ SquareBit[rookTo];
}

template <Colour Us>
inline void castle(Position& pos, Square kingTo) {
  constexpr int OurKing = pieceCode(King, Us), OurRook = pieceCode(Rook, Us);
  const int index = castlingRowIndex(kingTo);
  if (index < 0) return;
  const CastlingRow& row = CastlingRows[index];
  const CastlingPath& path = pos.castling[index];
  placeCastlingPieces<Us>(pos, index, true);
  pos.pieces[Us] ^= (SquareBit[path.kingFrom] | SquareBit[path.rookFrom]) ^
                    (SquareBit[row.kingTo] | SquareBit[row.rookTo]);
  pos.key ^= path.keyDelta;
  pos.psqScore += psqTable[OurKing][row.kingTo] - psqTable[OurKing][path.kingFrom] -
                  psqTable[OurRook][path.rookFrom] + psqTable[OurRook][row.rookTo];
  pos.kingSquare[Us] = row.kingTo;
}

void saveState(const Position& pos, UndoRecord& undo, int moved, int captured) {
  undo.occupancy[White] = pos.pieces[White];
  undo.occupancy[Black] = pos.pieces[Black];
  undo.epSquare = pos.epSquare;
  undo.castleRights = pos.castleRights;
  undo.rule50 = pos.rule50;
  undo.sideToMove = pos.sideToMove;
  undo.kingSquare[White] = pos.kingSquare[White];
  undo.kingSquare[Black] = pos.kingSquare[Black];
  undo.key = pos.key;
  undo.pawnKey = pos.pawnKey;
  undo.materialKey = pos.materialKey;
  undo.psqScore = pos.psqScore;
  undo.movedPiece = moved;
  undo.capturedPiece = captured;
  undo.plyRecord = pos.plyRecord;
}

void restoreState(Position& pos, const UndoRecord& undo) {
  pos.pieces[White] = undo.occupancy[White];
  pos.pieces[Black] = undo.occupancy[Black];
  pos.epSquare = undo.epSquare;
  pos.castleRights = undo.castleRights;
  pos.rule50 = undo.rule50;
  pos.sideToMove = undo.sideToMove;
  pos.kingSquare[White] = undo.kingSquare[White];
  pos.kingSquare[Black] = undo.kingSquare[Black];
  pos.key = undo.key;
  pos.pawnKey = undo.pawnKey;
  pos.materialKey = undo.materialKey;
  pos.psqScore = undo.psqScore;
  pos.plyRecord = undo.plyRecord;
}

// Us is the colour of the moving piece. (A code from an empty square, played
// only for the text "0000" or an unknown move, counts as White's and, since
// code 0 has no keys and its two xors on pieces[0] cancel, moves nothing.)
template <Colour Us>
void makeMoveAs(Position& pos, UndoRecord& undo, Move move) {
  constexpr Colour Them = opposite(Us);
  const Square from = moveFrom(move), to = moveTo(move);
  const int moved = pos.board[from], captured = pos.board[to];
  const uint8_t oldRights = pos.castleRights;
  const int oldEp = pos.epSquare;

  saveState(pos, undo, moved, captured);
  pos.plyRecord = nullptr;
  pos.castleRights &= uint8_t(~(pos.rightsLost[from] | pos.rightsLost[to]));
  pos.rule50 = (isPawn(moved) || captured) ? 0 : uint8_t(pos.rule50 + 1);
  pos.epSquare = NoSquare;
  pos.sideToMove ^= 1;

  switch (moveKind(move)) {
    case MoveKindNormal:
      shiftPiece<Us>(pos, moved, from, to);
      if (captured) takePiece(pos, captured, to);
      if (isKing(moved)) pos.kingSquare[Us] = to;
      break;
    case MoveKindDoublePush:
      shiftPiece<Us>(pos, moved, from, to);
      pos.epSquare = to - pushDirection<Us>();
      break;
    case MoveKindEnPassant: {
      const Square victim = to - pushDirection<Us>();
      shiftPiece<Us>(pos, moved, from, to);
      pos.board[victim] = NoPiece;
      takePiece(pos, pieceCode(Pawn, Them), victim);
      break;
    }
    case MoveKindCastle:
      // The king's landing square may hold the castling rook (or the king
      // itself): that is no capture.
      if (captured) {
        undo.capturedPiece = NoPiece;
        pos.rule50 = uint8_t(undo.rule50 + 1);
      }
      castle<Us>(pos, to);
      break;
    default:
      promotePawn<Us>(pos, moved, moveKind(move), from, to);
      if (captured) takePiece(pos, captured, to);
      break;
  }

  pos.key ^= castleKeys[oldRights] ^ castleKeys[pos.castleRights] ^ epKeys[oldEp] ^
             epKeys[pos.epSquare] ^ sideKeys[White] ^ sideKeys[Black];
  pos.keyHistory[pos.historyCount++] = pos.key;
}

template <Colour Us>
void unmakeMoveAs(Position& pos, const UndoRecord& undo, Move move) {
  constexpr Colour Them = opposite(Us);
  const Square from = moveFrom(move), to = moveTo(move);
  const int moved = undo.movedPiece, captured = undo.capturedPiece;
  const Bitboard ft = SquareBit[from] | SquareBit[to];

  switch (moveKind(move)) {
    case MoveKindNormal:
    case MoveKindDoublePush:
    case MoveKindEnPassant:
      pos.board[from] = moved;
      pos.board[to] = captured;
      pos.pieces[moved] ^= ft;
      if (moveKind(move) == MoveKindEnPassant) {
        const Square victim = to - pushDirection<Us>();
        pos.board[victim] = pieceCode(Pawn, Them);
        pos.pieces[pieceCode(Pawn, Them)] ^= SquareBit[victim];
      }
      break;
    case MoveKindCastle:
      if (int index = castlingRowIndex(to); index >= 0) placeCastlingPieces<Us>(pos, index, false);
      break;
    default:
      pos.board[from] = moved;
      pos.board[to] = captured;
      pos.pieces[moved] ^= SquareBit[from];
      pos.pieces[moveKind(move)] ^= SquareBit[to];
      break;
  }
  if (captured) pos.pieces[captured] ^= SquareBit[to];

  // The colour sets come back last: a move from an empty square xors pieces[0]
  // above, and the saved copy must win over that.
  restoreState(pos, undo);
  --pos.historyCount;
}

using MakeFn = void (*)(Position&, UndoRecord&, Move);
using UnmakeFn = void (*)(Position&, const UndoRecord&, Move);
constexpr MakeFn MakeFns[2] = {makeMoveAs<White>, makeMoveAs<Black>};
constexpr UnmakeFn UnmakeFns[2] = {unmakeMoveAs<White>, unmakeMoveAs<Black>};

}  // namespace

void makeMove(Position& pos, UndoRecord& undo, Move move) {
  MakeFns[pos.board[moveFrom(move)] & 1](pos, undo, move);
}

void unmakeMove(Position& pos, const UndoRecord& undo, Move move) {
  UnmakeFns[undo.movedPiece & 1](pos, undo, move);
}

void makeNullMove(Position& pos, UndoRecord& undo) {
  undo.rule50 = pos.rule50;
  undo.key = pos.key;
  undo.plyRecord = pos.plyRecord;
  undo.sideToMove = pos.sideToMove;
  undo.epSquare = pos.epSquare;
  pos.plyRecord = nullptr;
  pos.rule50 = 0;
  pos.key ^= sideKeys[White] ^ sideKeys[Black] ^ epKeys[pos.epSquare] ^ epKeys[NoSquare];
  pos.epSquare = NoSquare;
  pos.sideToMove ^= 1;
  pos.keyHistory[pos.historyCount++] = pos.key;
}

void unmakeNullMove(Position& pos, const UndoRecord& undo) {
  --pos.historyCount;
  pos.sideToMove = undo.sideToMove;
  pos.epSquare = undo.epSquare;
  pos.rule50 = undo.rule50;
  pos.key = undo.key;
  pos.plyRecord = undo.plyRecord;
}

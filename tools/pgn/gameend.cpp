// The rules' game ends on the engine's own move generator and keys.
#include "tools/pgn/gameend.h"

#include <cstddef>

#include "board/makemove.h"
#include "board/queries.h"
#include "movegen/perft.h"

namespace {

// The position's identity for repetitions: its key, with the en-passant square
// counted only when an en-passant capture is actually legal.
uint64_t repetitionKey(Position& pos) {
  if (pos.epSquare == NoSquare) return pos.key;
  MoveList legal;
  generateLegalMoves(pos, legal);
  for (int i = 0; i < legal.count; ++i)
    if (moveKind(legal.moves[i]) == MoveKindEnPassant) return pos.key;
  return pos.key ^ epKeys[pos.epSquare] ^ epKeys[NoSquare];
}

// Neither side can ever mate: kings alone, a single minor piece, or bishops
// that all stand on squares of one colour.
bool isInsufficientMaterial(const Position& pos) {
  const Bitboard heavy = pos.pieces[WhitePawn] | pos.pieces[BlackPawn] | pos.pieces[WhiteRook] |
                         pos.pieces[BlackRook] | pos.pieces[WhiteQueen] | pos.pieces[BlackQueen];
  if (heavy) return false;
  const Bitboard knights = pos.pieces[WhiteKnight] | pos.pieces[BlackKnight];
  const Bitboard light = pos.pieces[WhiteLightBishop] | pos.pieces[BlackLightBishop];
  const Bitboard dark = pos.pieces[WhiteDarkBishop] | pos.pieces[BlackDarkBishop];
  if (popCount(knights | light | dark) <= 1) return true;
  return !knights && (!light || !dark);
}

}  // namespace

const char* gameEndName(GameEnd end) {
  switch (end) {
    case GameEnd::Checkmate:
      return "checkmate";
    case GameEnd::Stalemate:
      return "stalemate";
    case GameEnd::FiftyMoves:
      return "fifty moves";
    case GameEnd::Repetition:
      return "threefold repetition";
    case GameEnd::InsufficientMaterial:
      return "insufficient material";
    default:
      return "adjudication or other";
  }
}

bool startGame(GameState& game, const char* fen, bool chess960) {
  setupPosition(game.pos, fen ? fen : StartFen, chess960);
  game.earlierKeys.clear();
  return game.pos.pieces[WhiteKing] != 0 && game.pos.pieces[BlackKing] != 0;
}

void playMove(GameState& game, Move move) {
  game.earlierKeys.push_back(repetitionKey(game.pos));
  UndoRecord undo;
  makeMove(game.pos, undo, move);
  trimKeyHistory(game.pos);
}

const char* automaticDraw(GameState& game) {
  Position& pos = game.pos;
  constexpr int SeventyFiveMoves = 150;  // plies
  if (pos.rule50 >= SeventyFiveMoves) {
    MoveList legal;
    generateLegalMoves(pos, legal);
    const Colour mover = Colour(pos.sideToMove);
    const bool mated =
        legal.count == 0 && isSquareAttacked(pos, pos.kingSquare[mover], opposite(mover));
    if (!mated) return "seventy-five moves without a capture or a pawn move";
  }
  // A position can only stand again since the last capture or pawn move.
  const uint64_t current = repetitionKey(pos);
  const size_t known = game.earlierKeys.size();
  const size_t since = size_t(pos.rule50) < known ? size_t(pos.rule50) : known;
  int occurrences = 1;
  for (size_t i = known - since; i < known; ++i) occurrences += game.earlierKeys[i] == current;
  return occurrences >= 5 ? "fivefold repetition" : nullptr;
}

GameEnd endOfGame(GameState& game) {
  Position& pos = game.pos;
  MoveList legal;
  generateLegalMoves(pos, legal);
  if (legal.count == 0) {
    const Colour mover = Colour(pos.sideToMove);
    const bool inCheck = isSquareAttacked(pos, pos.kingSquare[mover], opposite(mover));
    return inCheck ? GameEnd::Checkmate : GameEnd::Stalemate;
  }
  if (isInsufficientMaterial(pos)) return GameEnd::InsufficientMaterial;
  const uint64_t current = repetitionKey(pos);
  int occurrences = 1;
  for (uint64_t key : game.earlierKeys) occurrences += key == current;
  if (occurrences >= 3) return GameEnd::Repetition;
  if (pos.rule50 >= 100) return GameEnd::FiftyMoves;
  return GameEnd::Other;
}

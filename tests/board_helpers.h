// Test helpers for positions: field-by-field comparison, the invariants every
// position must keep, and the per-ply record the legality test reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/position.h"
#include "board/queries.h"

// Fills record for the side to move and points the position at it, as a search
// node does before it asks isLegal.
inline void attachPlyRecord(Position& pos, PlyRecord& record) {
  const Colour us = Colour(pos.sideToMove);
  record = PlyRecord{};
  record.inCheck = isSquareAttacked(pos, pos.kingSquare[us], opposite(us)) ? 1 : 0;
  record.pinned = pinnedPieces(pos, us);
  record.lastTacticalTo = NoSquare;
  pos.plyRecord = &record;
}

inline std::string bitboardText(Bitboard b) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(b));
  return text;
}

// Every field equal; keyHistory only up to historyCount.
inline testing::AssertionResult samePosition(const Position& a, const Position& b) {
  for (Square s = 0; s < 64; ++s)
    if (a.board[s] != b.board[s])
      return testing::AssertionFailure()
             << "board[" << s << "]: " << a.board[s] << " vs " << b.board[s];
  for (int c = 0; c < 16; ++c)
    if (a.pieces[c] != b.pieces[c])
      return testing::AssertionFailure() << "pieces[" << c << "]: " << bitboardText(a.pieces[c])
                                         << " vs " << bitboardText(b.pieces[c]);
  struct Field {
    const char* name;
    uint64_t a, b;
  };
  const Field fields[] = {
      {"epSquare", uint64_t(a.epSquare), uint64_t(b.epSquare)},
      {"castleRights", a.castleRights, b.castleRights},
      {"rule50", a.rule50, b.rule50},
      {"sideToMove", a.sideToMove, b.sideToMove},
      {"kingSquare[White]", uint64_t(a.kingSquare[White]), uint64_t(b.kingSquare[White])},
      {"kingSquare[Black]", uint64_t(a.kingSquare[Black]), uint64_t(b.kingSquare[Black])},
      {"key", a.key, b.key},
      {"pawnKey", a.pawnKey, b.pawnKey},
      {"materialKey", a.materialKey, b.materialKey},
      {"psqScore", uint64_t(a.psqScore), uint64_t(b.psqScore)},
      {"historyCount", uint64_t(a.historyCount), uint64_t(b.historyCount)},
  };
  for (const Field& f : fields)
    if (f.a != f.b) return testing::AssertionFailure() << f.name << ": " << f.a << " vs " << f.b;
  for (int i = 0; i < a.historyCount && i < KeyHistorySize; ++i)
    if (a.keyHistory[i] != b.keyHistory[i])
      return testing::AssertionFailure() << "keyHistory[" << i << "] differs";
  if (a.plyRecord != b.plyRecord) return testing::AssertionFailure() << "plyRecord differs";
  return testing::AssertionSuccess();
}

// The bitboards match the board, the king squares match the kings, and the keys
// and piece-square score equal those rebuilt from scratch.
inline testing::AssertionResult isConsistent(const Position& pos) {
  for (Square s = 0; s < 64; ++s)
    if (pos.board[s] == 1 || pos.board[s] < 0 || pos.board[s] > BlackKing)
      return testing::AssertionFailure() << "board[" << s << "] holds code " << pos.board[s];
  Position rebuilt = pos;
  deriveState(rebuilt);
  for (int c = 0; c < 16; ++c)
    if (pos.pieces[c] != rebuilt.pieces[c])
      return testing::AssertionFailure() << "pieces[" << c << "] does not match the board";
  for (Colour c : {White, Black})
    if (pos.pieces[WhiteKing + c] && pos.kingSquare[c] != rebuilt.kingSquare[c])
      return testing::AssertionFailure() << "kingSquare[" << c << "] is " << pos.kingSquare[c];
  if (pos.key != rebuilt.key) return testing::AssertionFailure() << "key differs from rebuilt";
  if (pos.pawnKey != rebuilt.pawnKey)
    return testing::AssertionFailure() << "pawnKey differs from rebuilt";
  if (pos.materialKey != rebuilt.materialKey)
    return testing::AssertionFailure() << "materialKey differs from rebuilt";
  if (pos.psqScore != rebuilt.psqScore)
    return testing::AssertionFailure() << "psqScore differs from rebuilt";
  if (pos.epSquare < 0 || pos.epSquare > NoSquare)
    return testing::AssertionFailure() << "epSquare " << pos.epSquare << " out of range";
  if (pos.historyCount < 1 || pos.historyCount > KeyHistorySize ||
      pos.keyHistory[pos.historyCount - 1] != pos.key)
    return testing::AssertionFailure() << "last keyHistory entry is not the key";
  return testing::AssertionSuccess();
}

inline void expectSamePosition(const Position& a, const Position& b) {
  EXPECT_TRUE(samePosition(a, b));
}

inline void expectConsistent(const Position& pos) { EXPECT_TRUE(isConsistent(pos)); }

// A position set up from FEN text, returned by value for brevity in tests; with
// chess960, king and rooks may castle from any start.
inline Position positionFrom(const char* fen, bool chess960 = false) {
  Position pos;
  setupPosition(pos, fen, chess960);
  return pos;
}

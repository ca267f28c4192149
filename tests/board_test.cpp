// Position set-up, keys, make/unmake and the attack and legality queries.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/position.h"
#include "board/queries.h"
#include "board_helpers.h"
#include "movegen/generators.h"

namespace {

// Feeds tables of FEN texts and moves to the set-up, make/unmake and query functions, and compares
// the results with literal values, with a state rebuilt from scratch or with the same fact found
// another way. A typical case sets up a position, copies it, acts on it and compares it with the
// copy field by field, so that a call which leaves a trace fails as well. A ply record is attached
// before isLegal is asked. Towards the end, generated moves are played on the board and the
// queries' answers are checked against what is then seen there.
Bitboard squares(std::initializer_list<Square> list) {
  Bitboard b = 0;
  for (Square s : list) b |= bitOf(s);
  return b;
}

// A null text gives the empty board, the state that refused texts are compared with below.
Position emptyBoard() {
  Position pos;
  setupPosition(pos, nullptr);
  return pos;
}

// ---- Zobrist keys -------------------------------------------------------------

TEST(ZobristKeys, RandomWhereUsedAndZeroElsewhere) {
  // One set serves all the tables: keys are combined by XOR, so two equal ones would cancel each
  // other even if they came from different tables.
  std::set<uint64_t> seen;
  // insert reports false in second when the key was there already, which turns a duplicate into a
  // failure.
  auto add = [&](uint64_t key) { EXPECT_TRUE(seen.insert(key).second) << std::hex << key; };
  for (int c = 0; c < 16; ++c)
    for (Square s = 0; s < 64; ++s) {
      // Codes below WhitePawn name no single piece, pieces[White] and pieces[Black] being whole
      // sides, so their keys stay zero and change nothing when XORed in.
      if (c < WhitePawn)
        EXPECT_EQ(pieceKeys[c][s], 0u);
      else
        add(pieceKeys[c][s]);
    }
  // Runs up to and including NoSquare, which has an entry of its own after the 64 squares.
  for (Square s = 0; s <= NoSquare; ++s) {
    // Ranks count from 0, so 2 and 5 are the third and the sixth, the ones a double push passes
    // over. "No square" has a nonzero key too.
    if (rankOf(s) == 2 || rankOf(s) == 5 || s == NoSquare)
      add(epKeys[s]);
    else
      EXPECT_EQ(epKeys[s], 0u) << s;
  }
  for (uint64_t key : castleKeys) add(key);
  for (uint64_t key : sideKeys) add(key);
  // The second index is a number of pieces, and a count of 0 has a random key like the others, so
  // the loop starts at 0 and includes the maximum.
  for (int c = WhitePawn; c <= BlackKing; ++c)
    for (int n = 0; n <= MaxPiecesPerCode; ++n) add(materialKeys[c][n]);
}

// ---- FEN set-up ---------------------------------------------------------------

TEST(PositionSetup, StartPosition) {
  const Position pos = positionFrom(StartFen);
  // One bit for each right: 1 and 2 are White's king and queen side, 4 and 8 are Black's, together
  // 15.
  EXPECT_EQ(pos.castleRights, 15);
  EXPECT_EQ(pos.epSquare, NoSquare);
  EXPECT_EQ(pos.rule50, 0);
  EXPECT_EQ(pos.sideToMove, 0u);
  EXPECT_EQ(pos.kingSquare[White], E1);
  EXPECT_EQ(pos.kingSquare[Black], E8);
  // Bit 0 is A1 and bits run along the ranks, so White's two ranks fill the lowest 16 bits and
  // Black's the highest 16.
  EXPECT_EQ(pos.pieces[White], 0x000000000000FFFFull);
  EXPECT_EQ(pos.pieces[Black], 0xFFFF000000000000ull);
  // The set-up position's own key is the first history entry, so the count starts at 1, not 0.
  EXPECT_EQ(pos.historyCount, 1);
  // Bishops have separate codes for light and dark squares: C1 is dark and F1 is light, and for
  // Black it is the other way round.
  EXPECT_EQ(pos.board[C1], WhiteDarkBishop);
  EXPECT_EQ(pos.board[F1], WhiteLightBishop);
  EXPECT_EQ(pos.board[C8], BlackLightBishop);
  EXPECT_EQ(pos.board[F8], BlackDarkBishop);
  // Both sides have the same pieces on mirrored squares, so their piece-square values cancel out.
  EXPECT_EQ(pos.psqScore, 0);
  EXPECT_EQ(pos.plyRecord, nullptr);
  expectConsistent(pos);
}

// Expected fields for one FEN. Rights add up by bit, so "Kkq" is 1 + 4 + 8 = 13. The clock comes
// out reduced to eight bits, so 300 is read as 300 - 256 = 44. The side character "x" counts as
// Black.
struct FieldCase {
  const char* fen;
  int castleRights, epSquare, rule50, sideToMove;
};

// Each castling form moves the later fields by its own length.
constexpr FieldCase FieldCases[] = {
    {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", 9, NoSquare, 0, White},
    {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", 0, NoSquare, 0, White},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1", 15, NoSquare, 3, White},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQ - 7 1", 3, NoSquare, 7, Black},
    {"r3k2r/8/8/8/8/8/8/R3K2R b Kkq - 12 1", 13, NoSquare, 12, Black},
    {"r3k2r/8/8/8/8/8/8/R3K2R w k -   9 1", 4, NoSquare, 9, White},
    {"r3k2r/8/8/8/8/8/8/R3K2R x - - 300 1", 0, NoSquare, 44, Black},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 15, E3, 0, Black},
    {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 15, D6, 0, White},
    // An en-passant square stays only where a double push can have been the last
    // move: the pushed pawn may give check, but its start square is empty, and a
    // check across the square it passed was there before it and cannot be.
    {"4k3/8/8/2Pp4/4K3/8/8/8 w - d6 0 2", 0, D6, 0, White},
    {"4k3/3p4/8/2Pp4/8/8/8/4K3 w - d6 0 2", 0, NoSquare, 0, White},
    {"4k3/2b5/8/2PpK3/8/8/8/8 w - d6 0 2", 0, NoSquare, 0, White},
};

TEST(PositionSetup, ReadsFieldsAtTheirOffsets) {
  for (const FieldCase& c : FieldCases) {
    const Position pos = positionFrom(c.fen);
    EXPECT_EQ(pos.castleRights, c.castleRights) << c.fen;
    EXPECT_EQ(pos.epSquare, c.epSquare) << c.fen;
    EXPECT_EQ(pos.rule50, c.rule50) << c.fen;
    EXPECT_EQ(pos.sideToMove, uint32_t(c.sideToMove)) << c.fen;
    // A right or an en-passant square dropped after the keys were formed would show here, as a key
    // that differs from the rebuilt one.
    expectConsistent(pos);
  }
}

TEST(PositionSetup, EmptyBoardKeys) {
  const Position pos = emptyBoard();
  uint64_t material = 0;
  // Each piece code contributes its key for a count of zero, so the material key of an empty board
  // is not 0.
  for (int c = WhitePawn; c <= BlackKing; ++c) material ^= materialKeys[c][0];
  // There is no en-passant term because epSquare is 0 on this board and epKeys is zero for that
  // square.
  EXPECT_EQ(pos.key, castleKeys[0] ^ sideKeys[White]);
  EXPECT_EQ(pos.pawnKey, 0u);
  EXPECT_EQ(pos.materialKey, material);
  // The empty board has 0 here, whereas a position read from a FEN without an en-passant square
  // has NoSquare.
  EXPECT_EQ(pos.epSquare, 0);
  EXPECT_EQ(pos.historyCount, 1);
  EXPECT_EQ(pos.pieces[White] | pos.pieces[Black], 0u);
}

TEST(PositionSetup, FullMoveNumberIsIgnored) {
  // The two texts differ in the last field only, 17 against 99; the clock of 5 is the same in
  // both.
  EXPECT_TRUE(samePosition(positionFrom("4k3/8/8/8/8/8/4P3/4K3 w - - 5 17"),
                           positionFrom("4k3/8/8/8/8/8/4P3/4K3 w - - 5 99")));
}

// A text that cannot describe a playable position leaves the empty board.
constexpr const char* RefusedFens[] = {
    "",
    "8/8 w",
    "4k3/8/8/8/8/8/8/8 w - - 0 1",             // no white king
    "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",          // two white kings
    "k7/8/8/8/8/1NNNNNNN/NNNN4/K7 w - - 0 1",  // eleven white knights
    "4k3/8/8/8/NNNNNNNN/RRRRRRRR/8/4K3 w - - 0 1",  // seventeen white pieces
    "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",          // pawn on the last rank
    "4k3/8/8/8/8/8/8/p3K3 b - - 0 1",          // pawn on the first rank
    "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",         // Black, not to move, in check
};

TEST(PositionSetup, RefusesUnplayablePositions) {
  const Position empty = emptyBoard();
  // The comparison covers every field, so a refused text must not leave behind a side, a clock or
  // rights that were read before the fault was found.
  for (const char* fen : RefusedFens) EXPECT_TRUE(samePosition(positionFrom(fen), empty)) << fen;
  // Ten of one code is still fine.
  EXPECT_EQ(popCount(positionFrom("k7/8/8/8/8/2NNNNNN/NNNN4/K7 w - - 0 1").pieces[WhiteKnight]),
            10);
}

// Both texts are set up and must give positions equal in every field, so a row needs no list of
// expected values.
struct EquivalentFen {
  const char* text;
  // Has to be playable itself, since a refused text gives the empty board and would match any
  // other refused one.
  const char* meaning;
};

// Malformed or inconsistent text and the well-formed FEN it must act like.
constexpr EquivalentFen EquivalentFens[] = {
    // The cursor never leaves the board: surplus squares are ignored...
    {"k7/8/K7/8/8/8/8/8/RRRR w - - 5 1", "k7/8/K7/8/8/8/8/8 w - - 5 1"},
    {"k7/8/K7/8/8/8/8/8p w - - 5 1", "k7/8/K7/8/8/8/8/8 w - - 5 1"},
    // ...and squares never reached stay empty.
    {"k7/8/K w - - 0 1", "k7/8/K7/8/8/8/8/8 w - - 0 1"},
    // Text ending early: no side character means Black, missing fields are empty.
    {"k7/8/K7/8/8/8/8/8", "k7/8/K7/8/8/8/8/8 b - - 0 1"},
    {"k7/8/K7/8/8/8/8/8 w", "k7/8/K7/8/8/8/8/8 w - - 0 1"},
    {"4k2r/8/K7/8/8/8/8/8 b k", "4k2r/8/K7/8/8/8/8/8 b - - 0 1"},
    {"4k2r/8/K7/8/8/8/8/8 b k - 4", "4k2r/8/K7/8/8/8/8/8 b k - 4 1"},
    {"k7/8/K7/8/8/8/8/8 w - e", "k7/8/K7/8/8/8/8/8 w - - 0 1"},
    // En-passant squares off the board.
    {"k7/8/K7/8/8/8/8/8 w - i6 3 1", "k7/8/K7/8/8/8/8/8 w - - 3 1"},
    {"k7/8/K7/8/8/8/8/8 w - e9 3 1", "k7/8/K7/8/8/8/8/8 w - - 3 1"},
    // An unknown castling form: no rights, and the fields after it are not trusted.
    {"r3k2r/8/8/8/8/8/8/R3K2R w QK e6 3 1", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1"},
    // Rights need their king and rook at home.
    {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1"},
    {"r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R2K3R w kq - 0 1"},
    // An en-passant square needs the right rank, an empty square and the pawn behind.
    {"4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1", "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1"},
    {"4k3/8/8/8/8/8/8/4K3 b - e3 0 1", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
    {"4k3/8/8/8/4P3/4N3/8/4K3 b - e3 0 1", "4k3/8/8/8/4P3/4N3/8/4K3 b - - 0 1"},
};

TEST(PositionSetup, MalformedTextIsReadSafely) {
  for (const EquivalentFen& c : EquivalentFens) {
    const Position pos = positionFrom(c.text);
    EXPECT_TRUE(samePosition(pos, positionFrom(c.meaning))) << c.text;
    // Two refused texts would compare equal as empty boards; the white king shows that something
    // was really set up.
    EXPECT_NE(pos.pieces[WhiteKing], 0u) << c.text;
    expectConsistent(pos);
  }
}

// Every prefix of a full FEN, each in a buffer that ends at its terminator, so
// that a sanitizer build catches any read past the end.
TEST(PositionSetup, EveryPrefixOfAFenIsReadSafely) {
  const std::string fens[] = {
      StartFen,
      "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 12 2",
      "r3k2r/8/8/8/8/8/8/R3K2R b Kkq - 3 9",
  };
  for (const std::string& fen : fens) {
    // Both ends are included, so the empty text and the complete FEN are tried as well.
    for (size_t length = 0; length <= fen.size(); ++length) {
      std::vector<char> text(fen.begin(), fen.begin() + length);
      // The vector holds just the characters of the prefix, and setupPosition reads a C string, so
      // the terminator is added by hand.
      text.push_back(0);
      const Position pos = positionFrom(text.data());
      // A prefix may be refused or may describe some other position, so only the invariants are
      // asked for; the empty board has to meet them too.
      EXPECT_TRUE(isConsistent(pos)) << text.data();
    }
  }
}

TEST(PositionSetup, TrimKeyHistoryKeepsTheNewestKeys) {
  Position pos = positionFrom(StartFen);
  // Five keys more than the trim keeps; keyHistory must have room for them.
  pos.historyCount = MaxGameKeys + 5;
  // Each key is its own index, so the first one left tells how many were dropped: 5 at index 0,
  // and MaxGameKeys + 4 at the end. The last entry is no longer the position's key, so the
  // consistency check does not apply here.
  for (int i = 0; i < pos.historyCount; ++i) pos.keyHistory[i] = uint64_t(i);
  trimKeyHistory(pos);
  EXPECT_EQ(pos.historyCount, MaxGameKeys);
  EXPECT_EQ(pos.keyHistory[0], 5u);
  EXPECT_EQ(pos.keyHistory[MaxGameKeys - 1], uint64_t(MaxGameKeys + 4));
  // Now exactly MaxGameKeys keys are left, and a second call must drop none.
  trimKeyHistory(pos);
  EXPECT_EQ(pos.keyHistory[0], 5u);
}

// ---- Make and unmake ---------------------------------------------------------

struct MoveCase {
  const char* name;
  const char* fen;
  Move move;
  // Castling rows name the rook's squares, not the king's: for E1 to G1 the rook lands on F1.
  Square landing;  // square to look at after the move
  int landed;      // code expected there
  // In en-passant rows this is the captured pawn's square, which is not the one moved to: E5 takes
  // on D6 and D5 becomes empty.
  Square emptied;  // square expected empty after the move
  // Expected after the move. The clock continues from the FEN's: castling at 4 gives 5, while a
  // capture or a pawn move at 9 gives 0.
  int castleRights, rule50;
};

constexpr const char* Castling = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 4 1";
constexpr const char* BlackCastling = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 4 1";
// A8 is free and B8 holds a rook, so the pawn can promote both by a push and by a capture.
constexpr const char* Promotion = "1r2k3/P7/8/8/8/8/8/4K3 w - - 9 1";

// The kind of a promotion is the code of the new piece, so a bishop's code must suit the square:
// light on A8, dark on B8. When a rook takes a rook from home square to home square, both sides
// lose a right: 15 - 1 - 4 = 10. The last two rows give makeMove codes that name no real move; the
// turn still passes and the clock goes from 5 to 6.
constexpr MoveCase MoveCases[] = {
    {"quiet", StartFen, makeMoveCode(G1, F3), F3, WhiteKnight, G1, 15, 1},
    {"capture", "4k3/8/8/3p4/8/5B2/8/4K3 w - - 9 1", makeMoveCode(F3, D5), D5, WhiteLightBishop, F3,
     0, 0},
    {"double push", StartFen, makeMoveCode(E2, E4, MoveKindDoublePush), E4, WhitePawn, E2, 15, 0},
    {"white en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
     makeMoveCode(E5, D6, MoveKindEnPassant), D6, WhitePawn, D5, 0, 0},
    {"black en passant", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1",
     makeMoveCode(D4, E3, MoveKindEnPassant), E3, BlackPawn, E4, 0, 0},
    {"knight promotion", Promotion, makeMoveCode(A7, A8, WhiteKnight), A8, WhiteKnight, A7, 0, 0},
    {"light bishop promotion", Promotion, makeMoveCode(A7, A8, WhiteLightBishop), A8,
     WhiteLightBishop, A7, 0, 0},
    {"rook promotion", Promotion, makeMoveCode(A7, A8, WhiteRook), A8, WhiteRook, A7, 0, 0},
    {"queen promotion", Promotion, makeMoveCode(A7, A8, WhiteQueen), A8, WhiteQueen, A7, 0, 0},
    {"dark bishop capture promotion", Promotion, makeMoveCode(A7, B8, WhiteDarkBishop), B8,
     WhiteDarkBishop, A7, 0, 0},
    {"black capture promotion on a1", "4k3/8/8/8/8/8/1p6/R3K3 b Q - 0 1",
     makeMoveCode(B2, A1, BlackQueen), A1, BlackQueen, B2, 0, 0},
    {"white king side", Castling, makeMoveCode(E1, G1, MoveKindCastle), F1, WhiteRook, H1, 12, 5},
    {"white queen side", Castling, makeMoveCode(E1, C1, MoveKindCastle), D1, WhiteRook, A1, 12, 5},
    {"black king side", BlackCastling, makeMoveCode(E8, G8, MoveKindCastle), F8, BlackRook, H8, 3,
     5},
    {"black queen side", BlackCastling, makeMoveCode(E8, C8, MoveKindCastle), D8, BlackRook, A8, 3,
     5},
    {"rook takes rook on h8", Castling, makeMoveCode(H1, H8), H8, WhiteRook, H1, 10, 0},
    {"king leaves e1", Castling, makeMoveCode(E1, F1), F1, WhiteKing, E1, 12, 5},
    {"0000 with h8 empty", "4k3/8/8/8/8/8/8/R3K3 w Q - 5 1", NullMoveCode, H8, NoPiece, H8, 2, 6},
    {"no move with a1 empty, Black to move", "4k3/8/8/8/8/8/8/4K2R b K - 5 1", NoMove, A1, NoPiece,
     A1, 1, 6},
};

TEST(MakeMove, EveryKindUpdatesAndRestoresThePosition) {
  PlyRecord record{};
  for (const MoveCase& c : MoveCases) {
    SCOPED_TRACE(c.name);
    Position pos = positionFrom(c.fen);
    // A refused FEN would leave an empty board with nothing to move. The assertion leaves the
    // whole test, so the cases after it are not run either.
    ASSERT_NE(pos.pieces[WhiteKing], 0u);
    // Starting from a non-null pointer gives the later checks something to see: makeMove must
    // clear it, and unmakeMove must bring it back.
    pos.plyRecord = &record;
    const Position before = pos;
    UndoRecord undo;
    makeMove(pos, undo, c.move);
    expectConsistent(pos);
    EXPECT_EQ(pos.board[c.landing], c.landed);
    EXPECT_EQ(pos.board[c.emptied], NoPiece);
    EXPECT_EQ(pos.castleRights, c.castleRights);
    EXPECT_EQ(pos.rule50, c.rule50);
    EXPECT_EQ(pos.sideToMove, before.sideToMove ^ 1);
    // E3 can be a constant because the table's one double push is E2 to E4; a row with another
    // double push would need its own square.
    EXPECT_EQ(pos.epSquare, moveKind(c.move) == MoveKindDoublePush ? E3 : NoSquare);
    EXPECT_EQ(pos.historyCount, before.historyCount + 1);
    EXPECT_EQ(pos.plyRecord, nullptr);
    // The key foretold before the move, exact for plain moves that keep the rights.
    if (moveKind(c.move) == MoveKindNormal && pos.castleRights == before.castleRights) {
      // Asked of the copy, because the key has to be foretold from the position before the move
      // and pos is already past it.
      EXPECT_EQ(keyAfterMove(before, c.move), pos.key);
    }
    // Castling moves no pawn and changes no piece count, so these two keys must stay as they were.
    if (moveKind(c.move) == MoveKindCastle) {
      EXPECT_EQ(pos.pawnKey, before.pawnKey);
      EXPECT_EQ(pos.materialKey, before.materialKey);
    }
    // Needs the same record and the same move that makeMove was given.
    unmakeMove(pos, undo, c.move);
    expectSamePosition(pos, before);
  }
}

TEST(MakeMove, NestedMovesUnwindInOrder) {
  const Move game[] = {makeMoveCode(E2, E4, MoveKindDoublePush),
                       makeMoveCode(E7, E5, MoveKindDoublePush),
                       makeMoveCode(G1, F3),
                       makeMoveCode(B8, C6),
                       makeMoveCode(F1, C4),
                       makeMoveCode(G8, F6),
                       makeMoveCode(E1, G1, MoveKindCastle),
                       makeMoveCode(F6, E4)};
  Position pos = positionFrom(StartFen);
  // One copy and one undo record for each move, as a record can take back only the move that
  // filled it.
  Position before[8];
  UndoRecord undo[8];
  for (int i = 0; i < 8; ++i) {
    before[i] = pos;
    makeMove(pos, undo[i], game[i]);
    ASSERT_TRUE(isConsistent(pos)) << "after move " << i;
    // Set-up stores the first key at index 0 and each move appends one, so the key from before
    // move i stays at index i.
    EXPECT_EQ(pos.keyHistory[i], before[i].key);
  }
  EXPECT_EQ(pos.epSquare, NoSquare);
  EXPECT_EQ(pos.historyCount, 9);
  // White's castling gave up both of its rights; Black's king and rooks have not moved.
  EXPECT_EQ(pos.castleRights, BlackKingSide | BlackQueenSide);
  EXPECT_EQ(pos.kingSquare[White], G1);
  EXPECT_EQ(pos.rule50, 0);  // the last move captured
  // Newest first: each record fits only the position that its own move produced.
  for (int i = 7; i >= 0; --i) {
    unmakeMove(pos, undo[i], game[i]);
    ASSERT_TRUE(samePosition(pos, before[i])) << "after taking back move " << i;
  }
}

TEST(MakeMove, DoublePushSetsTheSquareBehindThePawn) {
  Position pos = positionFrom(StartFen);
  UndoRecord undo[2];
  makeMove(pos, undo[0], makeMoveCode(E2, E4, MoveKindDoublePush));
  // The square is set although no black pawn stands on D4 or F4 to capture there.
  EXPECT_EQ(pos.epSquare, E3);
  makeMove(pos, undo[1], makeMoveCode(D7, D5, MoveKindDoublePush));
  EXPECT_EQ(pos.epSquare, D6);
  expectConsistent(pos);
}

TEST(MakeMove, NullMoveClearsClockAndEnPassant) {
  // The clock of 7 and the square e3 give the null move something to clear and unmakeNullMove
  // something to restore.
  Position pos = positionFrom("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 7 1");
  PlyRecord record{};
  pos.plyRecord = &record;
  const Position before = pos;
  UndoRecord undo;
  makeNullMove(pos, undo);
  // Differs from makeMove with NullMoveCode, which counts the clock on.
  EXPECT_EQ(pos.rule50, 0);
  EXPECT_EQ(pos.epSquare, NoSquare);
  EXPECT_EQ(pos.sideToMove, 0u);
  EXPECT_EQ(pos.plyRecord, nullptr);
  // A null move adds a key to the history just as a real move does.
  EXPECT_EQ(pos.historyCount, 2);
  expectConsistent(pos);
  unmakeNullMove(pos, undo);
  expectSamePosition(pos, before);
}

// Promotions can push a code past the ten pieces a FEN may hold; the material
// key must stay within its table and agree with a rebuild.
TEST(MakeMove, EleventhPieceOfACodeKeepsTheMaterialKeySound) {
  // Eight rooks on the second rank and two on the first make ten, the most of one code that a FEN
  // may hold.
  Position pos = positionFrom("7k/1P5p/8/8/2n5/8/RRRRRRRR/RR2K3 w - - 0 1");
  ASSERT_EQ(popCount(pos.pieces[WhiteRook]), 10);
  const Position before = pos;
  UndoRecord undo[2];
  makeMove(pos, undo[0], makeMoveCode(B7, B8, WhiteRook));
  EXPECT_EQ(popCount(pos.pieces[WhiteRook]), 11);
  expectConsistent(pos);
  // The knight takes the rook on B2, so the count falls from eleven back to ten and the key must
  // be right on the way down too. The move ignores the check from B8, as makeMove plays what it is
  // given without asking whether it is legal.
  makeMove(pos, undo[1], makeMoveCode(C4, B2));
  expectConsistent(pos);
  unmakeMove(pos, undo[1], makeMoveCode(C4, B2));
  unmakeMove(pos, undo[0], makeMoveCode(B7, B8, WhiteRook));
  expectSamePosition(pos, before);
}

// ---- Queries ---------------------------------------------------------------

struct AttackCase {
  const char* fen;
  Square target;
  Colour by;
  // The complete set, not a sample: 0 means the square is not attacked, and isSquareAttacked is
  // held to the same value.
  Bitboard attackers;
};

// The side to move plays no part: Black's attackers are asked for with White to move. Only the
// nearest slider on a line counts, so with rooks on A1 and B1 the square C1 is attacked by B1
// alone. On D1 the king on E1 is counted as well.
const AttackCase AttackCases[] = {
    {StartFen, F3, White, squares({E2, G2, G1})},
    {StartFen, E4, White, 0},
    {StartFen, F6, Black, squares({E7, G7, G8})},
    {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", E4, Black, squares({D5})},
    {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", D4, Black, 0},
    {"4k3/8/8/8/8/8/8/RR2K3 w - - 0 1", C1, White, squares({B1})},
    {"4k3/8/8/8/8/8/8/RR2K3 w - - 0 1", D1, White, squares({B1, E1})},
    {"4k3/8/8/8/8/2q5/8/4K3 w - - 0 1", A5, Black, squares({C3})},
    {"4k3/8/8/8/8/2q5/8/4K3 w - - 0 1", H3, Black, squares({C3})},
};

TEST(Queries, AttackersOfASquare) {
  for (const AttackCase& c : AttackCases) {
    const Position pos = positionFrom(c.fen);
    EXPECT_EQ(attackersOf(pos, c.target, c.by), c.attackers) << c.fen << " square " << c.target;
    EXPECT_EQ(isSquareAttacked(pos, c.target, c.by), c.attackers != 0) << c.fen;
  }
}

TEST(Queries, SliderAttackersSeeOnlyThePiecesInTheOccupancy) {
  const Position pos = positionFrom("4k3/8/8/8/8/8/8/RRQ1K3 w - - 0 1");
  const Bitboard occ = occupancy(pos);
  // The king on E1 also touches D1 but is no slider, and the queen shuts off both rooks behind it.
  EXPECT_EQ(sliderAttackersOf(pos, occ, D1, White), squares({C1}));
  // Taking C1 out of the occupancy opens the line to B1, and the queen is no longer reported
  // although it still stands in pos. Without B1 as well, the line reaches A1.
  EXPECT_EQ(sliderAttackersOf(pos, occ ^ bitOf(C1), D1, White), squares({B1}));
  EXPECT_EQ(sliderAttackersOf(pos, occ ^ bitOf(C1) ^ bitOf(B1), D1, White), squares({A1}));
}

struct PinCase {
  const char* fen;
  // The pieces of the side to move that stand alone between their own king and an enemy slider.
  Bitboard pinned;
};

// The rook on E2 is pinned by the one on E8 but can still move along the file: the legality cases
// allow E5 and the capture on E8, and forbid D2.
constexpr const char* PinnedRook = "4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1";

const PinCase PinCases[] = {
    {PinnedRook, squares({E2})},
    {"4r2k/8/8/8/4N3/8/4R3/4K3 w - - 0 1", 0},  // two pieces in between
    {"4r2k/8/8/8/4n3/8/4R3/4K3 w - - 0 1", 0},  // an enemy piece in between
    {"7k/8/8/8/b7/8/2N5/3K4 w - - 0 1", squares({C2})},
    {"7k/8/8/8/8/8/1q1NK3/5B2 w - - 0 1", squares({D2})},
    {"3k4/3r4/8/8/8/8/3Q4/3K4 b - - 0 1", squares({D7})},
};

TEST(Queries, PinnedPieces) {
  for (const PinCase& c : PinCases) {
    const Position pos = positionFrom(c.fen);
    EXPECT_EQ(pinnedPieces(pos, Colour(pos.sideToMove)), c.pinned) << c.fen;
  }
}

// Shared by three tables; expected is the answer of the query that the table belongs to: isLegal,
// givesCheck or isPseudoLegal.
struct MoveQueryCase {
  const char* fen;
  Move move;
  bool expected;
};

// Taking on C6 removes the pawns on B5 and C5 from the rank together and opens it from the rook on
// H5 to the king on A5. With two pieces in between, neither counts as pinned, so looking at pins
// alone would not find this.
constexpr const char* RankPin = "7k/8/8/KPp4r/8/8/8/8 w - c6 0 1";
// The same with colours exchanged: C4 takes on B3, and the rook on H4 then attacks the king on A4.
constexpr const char* BlackRankPin = "8/8/8/8/kPp4R/8/8/7K b - b3 0 1";

// In the rows with a black rook on D2, the rook covers E2 along its rank but has no protector, so
// the king may take it or step aside to F1.
constexpr MoveQueryCase LegalityCases[] = {
    {PinnedRook, makeMoveCode(E2, E5), true},
    {PinnedRook, makeMoveCode(E2, E8), true},
    {PinnedRook, makeMoveCode(E2, D2), false},
    // In check: a step back along the checking line is still attacked.
    {"4r2k/8/8/8/8/8/4K3/8 w - - 0 1", makeMoveCode(E2, E1), false},
    {"4r2k/8/8/8/8/8/4K3/8 w - - 0 1", makeMoveCode(E2, D2), true},
    {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", makeMoveCode(E1, E2), false},
    {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", makeMoveCode(E1, D2), true},
    {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", makeMoveCode(E1, F1), true},
    // En passant that empties the king's rank.
    {RankPin, makeMoveCode(B5, C6, MoveKindEnPassant), false},
    {"7k/8/8/KPp5/8/8/8/8 w - c6 0 1", makeMoveCode(B5, C6, MoveKindEnPassant), true},
    {BlackRankPin, makeMoveCode(C4, B3, MoveKindEnPassant), false},
};

TEST(Queries, IsLegal) {
  for (const MoveQueryCase& c : LegalityCases) {
    Position pos = positionFrom(c.fen);
    PlyRecord record;
    // isLegal reads checks and pins from this record, so it must be filled for this very position.
    // It is attached before the copy is made because samePosition compares the pointer too.
    attachPlyRecord(pos, record);
    const Position before = pos;
    EXPECT_EQ(isLegal(pos, c.move), c.expected) << c.fen << " move " << c.move;
    expectSamePosition(pos, before);
  }
}

TEST(Queries, EnPassantSafety) {
  Position pos = positionFrom(RankPin);
  const Position before = pos;
  // The template argument is the capturing side. No ply record is attached here, unlike for
  // isLegal.
  EXPECT_FALSE(isEnPassantSafe<White>(pos, B5, C6));
  expectSamePosition(pos, before);
  // Without the rook nothing attacks along the opened rank, so the same capture is fine.
  Position free = positionFrom("7k/8/8/KPp5/8/8/8/8 w - c6 0 1");
  EXPECT_TRUE(isEnPassantSafe<White>(free, B5, C6));
  Position black = positionFrom(BlackRankPin);
  EXPECT_FALSE(isEnPassantSafe<Black>(black, C4, B3));
}

// The last row opens a rank by two departures: E5 takes on D6, D5 disappears too, and the rook on
// A5 then sees the king on H5. Castling to G1 puts the rook on F1, which checks a king on F8 but
// not one on G8.
constexpr MoveQueryCase CheckCases[] = {
    // Discovered check by a pawn leaving the bishop's diagonal.
    {"8/8/8/7k/8/8/4P3/3BK3 w - - 0 1", makeMoveCode(E2, E4, MoveKindDoublePush), true},
    {"8/8/8/7k/8/8/4P3/3BK3 w - - 0 1", makeMoveCode(E2, E3), true},
    {"8/8/8/7k/8/8/4P3/3BK3 w - - 0 1", makeMoveCode(D1, C2), false},
    {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", makeMoveCode(E4, D6), true},
    {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", makeMoveCode(E4, F6), true},
    {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", makeMoveCode(E4, G5), false},
    // A piece that moves along the line to the king keeps shutting it.
    {"4k3/8/8/8/4P3/8/8/K3R3 w - - 0 1", makeMoveCode(E4, E5), false},
    {"4k3/8/8/8/8/4K3/8/4R3 w - - 0 1", makeMoveCode(E3, E4), false},
    {"4k3/8/8/8/8/4K3/8/4R3 w - - 0 1", makeMoveCode(E3, D4), true},
    // Castling checks through the rook's new square.
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", makeMoveCode(E1, G1, MoveKindCastle), true},
    {"6k1/8/8/8/8/8/8/4K2R w K - 0 1", makeMoveCode(E1, G1, MoveKindCastle), false},
    {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", makeMoveCode(E1, C1, MoveKindCastle), true},
    {"r3k3/8/8/8/8/8/8/3K4 b q - 0 1", makeMoveCode(E8, C8, MoveKindCastle), true},
    // Promotions and en passant are played out.
    {"3k4/P7/8/8/8/8/8/4K3 w - - 0 1", makeMoveCode(A7, A8, WhiteQueen), true},
    {"3k4/P7/8/8/8/8/8/4K3 w - - 0 1", makeMoveCode(A7, A8, WhiteKnight), false},
    {"8/8/8/R2pP2k/8/8/8/4K3 w - d6 0 1", makeMoveCode(E5, D6, MoveKindEnPassant), true},
};

TEST(Queries, GivesCheck) {
  for (const MoveQueryCase& c : CheckCases) {
    Position pos = positionFrom(c.fen);
    const Position before = pos;
    EXPECT_EQ(givesCheck(pos, c.move), c.expected) << c.fen << " move " << c.move;
    // Moves that are played out to find the answer must be taken back completely, or the
    // difference shows here.
    expectSamePosition(pos, before);
  }
}

constexpr const char* OpenCastling = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char* PromotionFen = "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1";

// Castling counts as pseudo-legal only if the king neither crosses nor lands on an attacked
// square. A rook on F2 covers F1 and one on G2 covers G1, so both stop the king side, while the
// queen side stays open past F2. A knight on B1 blocks the queen side although the king never
// passes B1.
constexpr MoveQueryCase PseudoLegalCases[] = {
    {StartFen, makeMoveCode(E2, E4, MoveKindDoublePush), true},
    {StartFen, makeMoveCode(E2, E3), true},
    {StartFen, makeMoveCode(G1, F3), true},
    {StartFen, NoMove, false},
    {StartFen, NullMoveCode, false},
    {StartFen, makeMoveCode(E3, E4), false},                      // empty from-square
    {StartFen, makeMoveCode(E7, E5, MoveKindDoublePush), false},  // not the side to move
    {StartFen, makeMoveCode(D1, D2), false},                      // own piece
    {StartFen, makeMoveCode(G1, G3), false},                      // not a knight jump
    {StartFen, makeMoveCode(C1, H6), false},                      // through a piece
    {StartFen, makeMoveCode(E2, E4), false},                      // two squares, wrong kind
    {StartFen, makeMoveCode(E1, G1, MoveKindCastle), false},      // squares occupied
    {PromotionFen, makeMoveCode(A7, A8), false},                  // last rank without promotion
    {PromotionFen, makeMoveCode(A7, A8, WhiteQueen), true},
    {PromotionFen, makeMoveCode(A7, B8, WhiteDarkBishop), true},
    {PromotionFen, makeMoveCode(A7, B8, WhiteLightBishop), false},  // code for the wrong squares
    {PromotionFen, makeMoveCode(A7, A8, BlackQueen), false},        // the other side's piece
    {PromotionFen, makeMoveCode(A7, A8, 14), false},                // a king
    {PromotionFen, makeMoveCode(A7, B8), false},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", makeMoveCode(E5, D6, MoveKindEnPassant), true},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", makeMoveCode(E5, D6, MoveKindEnPassant), false},
    {OpenCastling, makeMoveCode(E1, G1, MoveKindCastle), true},
    {OpenCastling, makeMoveCode(E1, C1, MoveKindCastle), true},
    {OpenCastling, makeMoveCode(E1, G8, MoveKindCastle), false},  // Black's castling
    {OpenCastling, makeMoveCode(E1, F1, MoveKindCastle), false},
    {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", makeMoveCode(E1, C1, MoveKindCastle), false},
    {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", makeMoveCode(E1, G1, MoveKindCastle), false},
    {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", makeMoveCode(E1, C1, MoveKindCastle), true},
    {"r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq - 0 1", makeMoveCode(E1, G1, MoveKindCastle), false},
    {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", makeMoveCode(E1, G1, MoveKindCastle), false},
};

TEST(Queries, IsPseudoLegal) {
  for (const MoveQueryCase& c : PseudoLegalCases) {
    // The position can be const and has no ply record, so this query must manage without either.
    const Position pos = positionFrom(c.fen);
    EXPECT_EQ(isPseudoLegal(pos, c.move), c.expected) << c.fen << " move " << std::hex << c.move;
  }
}

// Positions with castling, en passant and promotions for either side to move.
constexpr const char* PropertyFens[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "r3k2r/8/8/8/Pp6/8/1p4p1/R3K2R b KQkq a3 0 1",
    "rnbqkbnr/pp1ppppp/8/2pP4/8/8/PPP1PPPP/RNBQKBNR w KQkq c6 0 2",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

// Every 16-bit code passes isPseudoLegal exactly when the generators produce it;
// for every generated move, isLegal and givesCheck agree with the position after it.
TEST(Queries, QueriesAgreeWithGeneratorsAndPlayedMoves) {
  for (const char* fen : PropertyFens) {
    SCOPED_TRACE(fen);
    Position pos = positionFrom(fen);
    // With a refused FEN there would be nothing to generate, and the comparison would prove
    // little.
    ASSERT_NE(pos.pieces[WhiteKing], 0u);
    MoveList list;
    // Cleared once and not again between the two generators, because the quiet moves are added
    // behind the captures.
    clearMoveList(list);
    // AllSquares as the target mask leaves the destinations unrestricted.
    GeneratorTables.captures[pos.sideToMove](pos, list, AllSquares);
    GeneratorTables.quiets[pos.sideToMove](pos, list, AllSquares);
    const std::set<Move> generated(list.moves, list.moves + list.count);

    // Counts the disagreements so that only the first five are reported; a broken query could
    // otherwise print thousands of lines.
    int mismatches = 0;
    // The counter is wider than a move code: a 16-bit one would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (uint32_t code = 0; code <= 0xFFFF; ++code)
      if (isPseudoLegal(pos, Move(code)) != (generated.count(Move(code)) == 1) && mismatches++ < 5)
        ADD_FAILURE() << "isPseudoLegal disagrees on " << std::hex << code;

    // Taken before any move is made, because makeMove passes the turn to the other side.
    const Colour us = Colour(pos.sideToMove);
    PlyRecord record;
    for (Move m : generated) {
      UndoRecord undo;
      makeMove(pos, undo, m);
      // Read after the move, so for a king's move the square tested is the one it went to.
      const bool ownKingAttacked = isSquareAttacked(pos, pos.kingSquare[us], opposite(us));
      const bool theirKingAttacked = isSquareAttacked(pos, pos.kingSquare[opposite(us)], us);
      // Both queries are asked about the position before the move, so it is taken back first.
      unmakeMove(pos, undo, m);
      attachPlyRecord(pos, record);
      // Generated moves may leave their own king attacked, so both answers occur: in the last FEN,
      // B5 to B6 opens the rank from the rook on H5 to the king on A5.
      EXPECT_EQ(isLegal(pos, m), !ownKingAttacked) << std::hex << m;
      EXPECT_EQ(givesCheck(pos, m), theirKingAttacked) << std::hex << m;
    }
  }
}

TEST(Queries, IsPseudoLegalRejectsTakingAKing) {
  // Black is in check with Black to move; seen with White to move, Rxh8 would
  // take the king.
  Position pos = positionFrom("7k/8/8/8/8/8/8/4K2R b - - 0 1");
  // Set-up refuses a position in which the side not to move is in check, so the turn is changed by
  // hand afterwards.
  pos.sideToMove = White;
  // The key depends on the side to move and has to be rebuilt after that change.
  deriveState(pos);
  EXPECT_FALSE(isPseudoLegal(pos, makeMoveCode(H1, H8)));
  // One square short on the same file is accepted, which shows that the king as target, not the
  // line, caused the refusal.
  EXPECT_TRUE(isPseudoLegal(pos, makeMoveCode(H1, H7)));
}

}  // namespace

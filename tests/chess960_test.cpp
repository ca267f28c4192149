// Chess960: castling rights in the three FEN forms, castling from any start
// (make, unmake, rights, check), the move texts of the UCI_Chess960 option,
// and searches of the built engines with the option on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movetext.h"
#include "board/queries.h"
#include "board_helpers.h"
#include "movegen/perft.h"
#include "movegen/picker.h"
#include "processes.h"
#include "search/options.h"
#include "search_helpers.h"
#include "uci/position_command.h"

namespace {

// Start squares of the rights held, NoSquare for a right not held: white short,
// white long, black short, black long.
struct CastlingStarts {
  Square king[4], rook[4];
};

CastlingStarts startsOf(const Position& pos) {
  CastlingStarts starts;
  for (int i = 0; i < 4; ++i) {
    const bool held = pos.castleRights & CastlingRows[i].right;
    starts.king[i] = held ? pos.castling[i].kingFrom : NoSquare;
    starts.rook[i] = held ? pos.castling[i].rookFrom : NoSquare;
  }
  return starts;
}

// Same rights, from the same squares.
testing::AssertionResult sameCastling(const Position& a, const Position& b) {
  const CastlingStarts x = startsOf(a), y = startsOf(b);
  for (int i = 0; i < 4; ++i)
    if (x.king[i] != y.king[i] || x.rook[i] != y.rook[i])
      return testing::AssertionFailure()
             << "castling " << i << ": king " << x.king[i] << " vs " << y.king[i] << ", rook "
             << x.rook[i] << " vs " << y.rook[i];
  return testing::AssertionSuccess();
}

constexpr Square None = NoSquare;

// ---- The castling field ------------------------------------------------------

struct FieldCase {
  const char* fen;
  bool chess960;
  int rights;
  Square rooks[4];  // rook start per right, None where the right is not held
};

// clang-format off
constexpr FieldCase FieldCases[] = {
    // The outermost rooks, in all three forms.
    {"bbnrkrnq/pppppppp/8/8/8/8/PPPPPPPP/BBNRKRNQ w KQkq - 0 1", true,  15, {F1, D1, F8, D8}},
    {"bbnrkrnq/pppppppp/8/8/8/8/PPPPPPPP/BBNRKRNQ w FDfd - 0 1", true,  15, {F1, D1, F8, D8}},
    {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1",         true,  15, {H1, A1, H8, A8}},
    // X-FEN: a letter names the rook inside the outermost one.
    {"r3k2r/8/8/8/8/8/8/R3K1RR w GQkq - 0 1",                   true,  15, {G1, A1, H8, A8}},
    {"rr2k1r1/8/8/8/8/8/8/RR2K1R1 w KBkb - 0 1",                true,  15, {G1, B1, G8, B8}},
    // Without the option only the standard squares count, in any form.
    {"bbnrkrnq/pppppppp/8/8/8/8/PPPPPPPP/BBNRKRNQ w KQkq - 0 1", false, 0,  {None, None, None, None}},
    {"r3k2r/8/8/8/8/8/8/R3K1RR w GQkq - 0 1",                   false, 14, {None, A1, H8, A8}},
    {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1",                    false, 15, {H1, A1, H8, A8}},
    {StartFen,                                                   true,  15, {H1, A1, H8, A8}},
};
// clang-format on

TEST(Chess960Setup, ReadsEachFormOfTheCastlingField) {
  for (const FieldCase& c : FieldCases) {
    const Position pos = positionFrom(c.fen, c.chess960);
    EXPECT_EQ(pos.castleRights, c.rights) << c.fen;
    const CastlingStarts starts = startsOf(pos);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(starts.rook[i], c.rooks[i]) << c.fen << " right " << i;
    expectConsistent(pos);
  }
}

struct EquivalentFen {
  const char* text;
  const char* meaning;
};

// Odd castling fields and the plain FEN each must act like (with the option on).
constexpr EquivalentFen OddFields[] = {
    // A letter without a rook on its square, or on the king's file, gives nothing.
    {"r3k3/8/8/8/8/8/8/4K2R w HAha - 0 1", "r3k3/8/8/8/8/8/8/4K2R w Ha - 0 1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w EHAe - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w HA - 0 1"},
    // A letter repeated counts once.
    {"r3k2r/8/8/8/8/8/8/R3K2R w HHAa - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w HAa - 0 1"},
    // Two rooks named for one side, or K beside an inner rook: that right is dropped.
    {"r3k2r/8/8/8/8/8/8/R3K1RR w HGA - 0 1", "r3k2r/8/8/8/8/8/8/R3K1RR w A - 0 1"},
    {"r3k2r/8/8/8/8/8/8/R3K1RR w KGQ - 0 1", "r3k2r/8/8/8/8/8/8/R3K1RR w A - 0 1"},
    {"r3k2r/8/8/8/8/8/8/RR1K2RR w HGFBAhga - 0 1", "r3k2r/8/8/8/8/8/8/RR1K2RR w a - 0 1"},
    // K and a letter that name the same rook agree.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KH - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w H - 0 1"},
    // A king off its back rank castles with no rook.
    {"r3k2r/8/8/8/8/8/4K3/R6R w HAha - 0 1", "r3k2r/8/8/8/8/8/4K3/R6R w ha - 0 1"},
    // Letters out of order, or not castling letters: the field and the fields
    // after it are not trusted.
    {"r3k2r/8/8/8/8/8/8/R3K2R w haHA e6 3 1", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQqk - 3 1", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w HAhx - 3 1", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w HAha", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1"},
};

TEST(Chess960Setup, OddCastlingFieldsAreReadSafely) {
  for (const EquivalentFen& c : OddFields) {
    const Position pos = positionFrom(c.text, true);
    const Position meant = positionFrom(c.meaning, true);
    EXPECT_TRUE(samePosition(pos, meant)) << c.text;
    EXPECT_TRUE(sameCastling(pos, meant)) << c.text;
    EXPECT_NE(pos.pieces[WhiteKing], 0u) << c.text;
    expectConsistent(pos);
  }
}

// Every prefix of a Shredder-FEN and of an X-FEN, each ending at its terminator,
// so that a sanitizer build catches a read past the end.
TEST(Chess960Setup, EveryPrefixIsReadSafely) {
  for (const std::string fen : {"1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GBgb - 0 1",
                                "rr2k1r1/8/8/8/8/8/8/RR2K1R1 b KBkb - 5 9"}) {
    for (size_t length = 0; length <= fen.size(); ++length) {
      std::vector<char> text(fen.begin(), fen.begin() + length);
      text.push_back(0);
      EXPECT_TRUE(isConsistent(positionFrom(text.data(), true))) << text.data();
    }
  }
}

// ---- Castling from any start ---------------------------------------------------

struct CastlingCase {
  const char* name;
  const char* fen;
  Square kingFrom, kingTo, rookFrom, rookTo;
  bool check;  // the castling gives check
};

// clang-format off
constexpr CastlingCase CastlingCases[] = {
    {"king stays on g1",      "r5kr/8/8/8/8/8/8/R5KR w HA - 3 1", G1, G1, H1, F1, false},
    {"king stays on c1",      "1r3k2/8/8/8/8/8/8/1RK4R w BH - 3 1", C1, C1, B1, D1, false},
    {"rook stays on f1",      "4k3/8/8/8/8/8/8/3RKR2 w FD - 3 1", E1, G1, F1, F1, false},
    {"rook stays on d8",      "3rkr2/8/8/8/8/8/8/4K3 b fd - 3 1", E8, C8, D8, D8, false},
    {"king lands on the rook", "4k3/8/8/8/8/8/8/1R1K2R1 w GB - 3 1", D1, G1, G1, F1, false},
    {"rook lands on the king", "3k4/8/8/8/8/8/8/R2K3R w HA - 3 1", D1, C1, A1, D1, true},
    {"king from b1",          "6k1/8/8/8/8/8/8/RK5R w HA - 3 1", B1, G1, H1, F1, false},
    {"check along the rank",  "8/8/8/8/8/8/8/k3K1R1 w G - 3 1", E1, G1, G1, F1, true},
    {"check along the file",  "5k2/8/8/8/8/8/8/1K5R w H - 3 1", B1, G1, H1, F1, true},
};
// clang-format on

TEST(Chess960Castling, MovesKingAndRookAndTakesThemBack) {
  for (const CastlingCase& c : CastlingCases) {
    SCOPED_TRACE(c.name);
    Position pos = positionFrom(c.fen, true);
    PlyRecord record;
    attachPlyRecord(pos, record);
    const Colour us = Colour(pos.sideToMove);
    const Move castling = makeMoveCode(c.kingFrom, c.kingTo, MoveKindCastle);
    MoveList legal;
    generateLegalMoves(pos, legal);
    EXPECT_NE(std::find(legal.moves, legal.moves + legal.count, castling),
              legal.moves + legal.count);
    ASSERT_TRUE(isPseudoLegal(pos, castling));
    EXPECT_TRUE(isLegal(pos, castling));
    EXPECT_EQ(givesCheck(pos, castling), c.check);

    const Position before = pos;
    UndoRecord undo;
    makeMove(pos, undo, castling);
    expectConsistent(pos);
    EXPECT_EQ(pos.board[c.kingTo], pieceCode(King, us));
    EXPECT_EQ(pos.board[c.rookTo], pieceCode(Rook, us));
    EXPECT_EQ(popCount(pos.pieces[pieceCode(Rook, us)]),
              popCount(before.pieces[pieceCode(Rook, us)]));
    EXPECT_EQ(popCount(occupancy(pos)), popCount(occupancy(before)));
    EXPECT_EQ(pos.kingSquare[us], c.kingTo);
    EXPECT_EQ(pos.castleRights & (us == White ? 3 : 12), 0);
    EXPECT_EQ(pos.rule50, 4) << "castling is no capture";
    EXPECT_EQ(isSquareAttacked(pos, pos.kingSquare[opposite(us)], us), c.check);
    unmakeMove(pos, undo, castling);
    expectSamePosition(pos, before);
  }
}

struct LegalityCase {
  const char* fen;
  Move move;
  bool legal;
};

// clang-format off
constexpr LegalityCase LegalityCases[] = {
    // The b1 rook shields c1 from the queen on a1, but not once it has castled.
    {"4k3/8/8/8/8/8/8/qR1K3R w HB - 0 1", makeMoveCode(D1, C1, MoveKindCastle), false},
    {"4k3/8/8/8/8/8/8/qR1K3R w HB - 0 1", makeMoveCode(D1, G1, MoveKindCastle), true},
    // Every square of the king's way must be safe, however long.
    {"4r1k1/8/8/8/8/8/8/RK5R w HA - 0 1", makeMoveCode(B1, G1, MoveKindCastle), false},
    {"4r1k1/8/8/8/8/8/8/RK5R w HA - 0 1", makeMoveCode(B1, C1, MoveKindCastle), true},
    // The rook's way must be empty too, and the king's landing square.
    {"4k3/8/8/8/8/8/8/RN1K3R w HA - 0 1", makeMoveCode(D1, C1, MoveKindCastle), false},
    {"4k3/8/8/8/8/8/8/R2K2NR w HA - 0 1", makeMoveCode(D1, G1, MoveKindCastle), false},
    // A castling code whose king is not on the right's start square.
    {"4k3/8/8/8/8/8/8/R2K3R w HA - 0 1", makeMoveCode(E1, G1, MoveKindCastle), false},
    // Not with the other side's right.
    {"r2k3r/8/8/8/8/8/8/R2K3R w ha - 0 1", makeMoveCode(D1, G1, MoveKindCastle), false},
};
// clang-format on

TEST(Chess960Castling, PseudoLegalOnlyWhenEveryConditionHolds) {
  for (const LegalityCase& c : LegalityCases) {
    Position pos = positionFrom(c.fen, true);
    EXPECT_EQ(isPseudoLegal(pos, c.move), c.legal) << c.fen << " " << moveToText(c.move);
    MoveList legal;
    generateLegalMoves(pos, legal);
    EXPECT_EQ(
        std::find(legal.moves, legal.moves + legal.count, c.move) != legal.moves + legal.count,
        c.legal)
        << c.fen << " " << moveToText(c.move);
  }
}

struct RightsCase {
  const char* fen;
  Move move;
  int rights;
};

// A rook moving or captured on its start square, inner rooks included, gives up
// its right; other rooks on the back rank do not.
constexpr RightsCase RightsCases[] = {
    {"r3k2r/8/8/8/8/8/8/R3K1RR w GQkq - 0 1", makeMoveCode(H1, H8), 15 & ~BlackKingSide},
    {"r3k2r/8/8/8/8/8/8/R3K1RR w GQkq - 0 1", makeMoveCode(G1, G8), 15 & ~WhiteKingSide},
    {"r3k2r/8/8/8/8/8/6b1/R3K1RR b GQkq - 0 1", makeMoveCode(G2, H1), 15},
    {"r3k2r/8/8/8/8/8/6b1/R3K1RR b GQkq - 0 1", makeMoveCode(G2, F1), 15},
    {"1r1k2r1/8/8/8/8/8/8/1R1K2R1 w GBgb - 0 1", makeMoveCode(B1, B8),
     WhiteKingSide | BlackKingSide},
    {"1r1k2r1/8/8/8/8/8/8/1R1K2R1 w GBgb - 0 1", makeMoveCode(D1, E1), 12},
};

TEST(Chess960Castling, RightsGoWithTheirKingAndRook) {
  for (const RightsCase& c : RightsCases) {
    Position pos = positionFrom(c.fen, true);
    UndoRecord undo;
    makeMove(pos, undo, c.move);
    EXPECT_EQ(pos.castleRights, c.rights) << c.fen << " " << moveToText(c.move);
    expectConsistent(pos);
  }
}

// ---- Move text --------------------------------------------------------------------

// Runs the position command with UCI_Chess960 as given and restores the option.
class Chess960Text : public testing::Test {
 protected:
  void SetUp() override { saved_ = engineOptions; }
  void TearDown() override {
    engineOptions = saved_;
    positionCommand("position startpos");
  }
  void position(bool chess960, const std::string& line) {
    engineOptions.chess960 = chess960 ? 1 : 0;
    positionCommand(line.c_str());
  }

 private:
  EngineOptions saved_{};
};

struct TextCase {
  bool chess960;
  const char* fen;
  const char* text;
  Square kingAfter, rookAfter;  // NoSquare: the text names no move
};

// clang-format off
constexpr TextCase TextCases[] = {
    // The option on: the king takes its own rook; its landing square also names
    // the castling when no other move has that text.
    {true,  "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",   "e1h1", G1, F1},
    {true,  "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",   "e1a1", C1, D1},
    {true,  "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",   "e1g1", G1, F1},
    {true,  "1r3k2/8/8/8/8/8/8/1RK4R w BH - 0 1",     "c1b1", C1, D1},
    {true,  "1r3k2/8/8/8/8/8/8/1RK4R w BH - 0 1",     "c1c1", C1, D1},
    {true,  "4k3/8/8/8/8/8/8/1R1K2R1 w GB - 0 1",     "d1g1", G1, F1},
    {true,  "r5kr/8/8/8/8/8/8/R5KR w HA - 0 1",       "g1h1", G1, F1},
    // f1g1 is a king step as well as the king's landing square: the step wins.
    {true,  "4k3/8/8/8/8/8/8/R4K1R w HA - 0 1",       "f1g1", G1, H1},
    {true,  "4k3/8/8/8/8/8/8/R4K1R w HA - 0 1",       "f1h1", G1, F1},
    // The option off: castling is the king's move, as ever.
    {false, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",   "e1g1", G1, F1},
    {false, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",   "e1c1", C1, D1},
    {false, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",   "e1h1", NoSquare, NoSquare},
};
// clang-format on

TEST_F(Chess960Text, CastlingTextInBothDirections) {
  for (const TextCase& c : TextCases) {
    const std::string fen = std::string("position fen ") + c.fen;
    position(c.chess960, fen);
    const Move m = textToMove(c.text);
    const std::string where = std::string(c.fen) + " " + c.text;
    if (c.kingAfter == NoSquare) {
      EXPECT_EQ(m, NoMove) << where;
      continue;
    }
    ASSERT_NE(m, NoMove) << where;
    position(c.chess960, fen + " moves " + c.text);
    EXPECT_EQ(currentPosition.board[c.kingAfter], WhiteKing) << where;
    EXPECT_EQ(currentPosition.board[c.rookAfter], WhiteRook) << where;
    EXPECT_EQ(currentPosition.sideToMove, uint32_t(Black)) << where;
    // Printed back, a castling reads as the option writes it.
    if (moveKind(m) == MoveKindCastle) {
      position(c.chess960, fen);
      const Square rook = castlingTextSquare(currentPosition, m, c.chess960);
      const std::string expected =
          std::string(c.text, 2) + char('a' + fileOf(rook)) + char('1' + rankOf(rook));
      EXPECT_EQ(moveToText(m), expected) << where;
    }
  }
}

// Every legal move of a few positions, castling included, is read back from the
// text the engine prints, with the option on and off.
TEST_F(Chess960Text, EveryPrintedMoveReadsBack) {
  const char* const fens[] = {"1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GBgb - 0 1",
                              "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR b HAha - 0 1",
                              "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"};
  for (const char* fen : fens) {
    for (const bool chess960 : {false, true}) {
      position(chess960, std::string("position fen ") + fen);
      MoveList legal;
      generateLegalMoves(currentPosition, legal);
      for (int i = 0; i < legal.count; ++i)
        EXPECT_EQ(textToMove(moveToText(legal.moves[i])), legal.moves[i])
            << fen << " " << moveToText(legal.moves[i]) << (chess960 ? " (960)" : "");
    }
  }
}

// ---- The move picker ----------------------------------------------------------------

// A castling killer whose king lands on its own rook's square is handed out once,
// in the killer stage.
class Chess960Picker : public ZeroedHistory {};

TEST_F(Chess960Picker, CastlingKillerOntoItsRooksSquare) {
  Position pos = positionFrom("1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GBgb - 0 1", true);
  MoveList legal;
  generateLegalMoves(pos, legal);
  const Move castling = makeMoveCode(D1, G1, MoveKindCastle);
  PlyRecord record;
  attachPlyRecord(pos, record);
  record.killer1 = castling;
  MovePicker picker;
  startMovePicker(picker, pos, history, 0);
  int seen = 0, count = 0;
  for (Move m; (m = nextMove(picker)) != NoMove; ++count) {
    if (m != castling) continue;
    ++seen;
    EXPECT_EQ(StageSequence[picker.stageIndex], StageKillers);
  }
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(count, legal.count);
}

// ---- The engines with the option on ---------------------------------------------

constexpr int Patience = 60000;  // ms; the 32-bit builds may run emulated

class Chess960Engine : public testing::TestWithParam<std::string> {};

std::string answerTo(const std::string& engine, const std::string& commands) {
  const std::vector<std::string> lines =
      searchSession(engine, "setoption name UCI_Chess960 value true\n" + commands, Patience);
  return lines.empty() ? std::string() : lines.back();
}

// The move of a "bestmove" line, or "".
std::string answerMove(const std::string& answer) {
  if (answer.compare(0, 9, "bestmove ") != 0) return "";
  return answer.substr(9, answer.find(' ', 9) - 9);
}

// Only castling mates: the king stays on c1 and the rook lands on d1 (the king
// blocks its way there otherwise), written as the king taking its rook.
TEST_P(Chess960Engine, AnswersWithCastlingAsKingTakesRook) {
  EXPECT_EQ(answerMove(answerTo(GetParam(),
                                "position fen 2rkr3/2p1p3/8/8/8/8/8/R1K5 w A - 0 1\n"
                                "go depth 4\n")),
            "c1a1");
}

// Games played in either castling text; every answer is a legal move there.
TEST_P(Chess960Engine, SearchesPlayLegalMovesAfterEitherText) {
  const char* const positions[] = {
      "position fen bbnrkrnq/pppppppp/8/8/8/8/PPPPPPPP/BBNRKRNQ w KQkq - 0 1 moves g1f3 g8f6 g2g3 "
      "g7g6 e1f1",
      "position fen bbnrkrnq/pppppppp/8/8/8/8/PPPPPPPP/BBNRKRNQ w FDfd - 0 1 moves g1f3 g8f6 g2g3 "
      "g7g6 e1g1",
      "position fen 1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GBgb - 0 1 moves d1g1 e7e6 c2c3 "
      "d8g8",
      "position fen 1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GBgb - 0 1 moves c2c3 c7c6 d1b1",
      "position fen r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1 moves g1h1 b7b6 b2b3 g8c8",
  };
  for (const char* line : positions) {
    const std::string move = answerMove(answerTo(GetParam(), std::string(line) + "\ngo depth 6\n"));
    const EngineOptions saved = engineOptions;
    engineOptions.chess960 = 1;
    positionCommand(line);
    MoveList legal;
    generateLegalMoves(currentPosition, legal);
    bool found = false;
    for (int i = 0; i < legal.count; ++i) found |= move == moveToText(legal.moves[i]);
    EXPECT_TRUE(found) << line << ": " << move;
    // White's castling of the line was played.
    EXPECT_EQ(currentPosition.castleRights & 3, 0) << line;
    engineOptions = saved;
    positionCommand("position startpos");
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, Chess960Engine, testing::ValuesIn(enginePaths()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return engineLabel(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Chess960Engine);

}  // namespace

// The "position" command, move text in both directions, and its answers to
// malformed move lists.
#include "uci/position_command.h"

#include <gtest/gtest.h>

#include <string>

#include "board_helpers.h"

namespace {

// The current position after running line.
const Position& afterCommand(const std::string& line) {
  positionCommand(line.c_str());
  return currentPosition;
}

constexpr const char* PromotionFen = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";

}  // namespace

TEST(PositionCommand, StartPositionAndMoves) {
  const Position start = positionFrom(StartFen);
  const Position& pos = afterCommand("position startpos");
  EXPECT_TRUE(samePosition(pos, start));
  EXPECT_EQ(pos.historyCount, 1);

  afterCommand("position startpos moves e2e4 e7e5");
  EXPECT_EQ(pos.board[E5], BlackPawn);
  EXPECT_EQ(pos.board[E4], WhitePawn);
  EXPECT_EQ(pos.sideToMove, uint32_t(White));
  EXPECT_EQ(pos.epSquare, 44);
  EXPECT_EQ(pos.historyCount, 3);
  EXPECT_EQ(pos.keyHistory[0], start.key);
  EXPECT_TRUE(isConsistent(pos));

  // "startpos" wins over "fen".
  EXPECT_TRUE(
      samePosition(afterCommand("position startpos fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1"), start));
  EXPECT_TRUE(samePosition(afterCommand(std::string("position fen ") + PromotionFen),
                           positionFrom(PromotionFen)));
}

TEST(PositionCommand, EmptyBoardWithoutFen) {
  Position empty;
  setupPosition(empty, nullptr);
  // "debugFen" runs the command on an empty text.
  EXPECT_TRUE(samePosition(afterCommand(""), empty));
  EXPECT_TRUE(samePosition(afterCommand("position"), empty));
  // A line ending right after "fen" must not be read past its end.
  EXPECT_TRUE(samePosition(afterCommand("position fen"), empty));
}

TEST(PositionCommand, Promotions) {
  const std::string base = std::string("position fen ") + PromotionFen + " moves ";
  EXPECT_EQ(afterCommand(base + "e7e8q").board[E8], WhiteQueen);
  EXPECT_EQ(afterCommand(base + "e7e8B").board[E8], WhiteLightBishop);
  EXPECT_EQ(afterCommand(base + "e7e8n").board[E8], WhiteKnight);
  EXPECT_EQ(afterCommand(base + "e7e8R").board[E8], WhiteRook);

  // No letter names no promotion: NoMove is played (a1 is empty), which moves
  // nothing but passes the turn.
  const Position before = positionFrom(PromotionFen);
  const Position& pos = afterCommand(base + "e7e8");
  EXPECT_EQ(pos.board[E7], WhitePawn);
  EXPECT_EQ(pos.board[E8], NoPiece);
  EXPECT_EQ(pos.sideToMove, uint32_t(Black));
  EXPECT_EQ(pos.rule50, before.rule50 + 1);
  EXPECT_EQ(pos.historyCount, 2);
  EXPECT_NE(pos.key, before.key);
  EXPECT_TRUE(isConsistent(pos));
}

TEST(PositionCommand, TextToMove) {
  struct TextCase {
    const char* fen;
    const char* text;
    Move expected;
  };
  const TextCase cases[] = {
      {StartFen, "e2e4", makeMoveCode(E2, E4, MoveKindDoublePush)},
      {StartFen, "g1f3", makeMoveCode(G1, F3)},
      {StartFen, "e1g1", NoMove},  // castling is not possible here
      {StartFen, "e2e5", NoMove},
      {StartFen, "i1a3", NoMove},  // off-board file, not read as a2a3
      {StartFen, "e2", NoMove},
      {StartFen, "e2e4e5", NoMove},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 0x1184},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", 0x1EBC},
      {PromotionFen, "e7e8Q", makeMoveCode(E7, E8, WhiteQueen)},
      {PromotionFen, "e7e8b", makeMoveCode(E7, E8, WhiteLightBishop)},
      {PromotionFen, "e7e8x", NoMove},
  };
  for (const TextCase& c : cases) {
    afterCommand(std::string("position fen ") + c.fen);
    EXPECT_EQ(textToMove(c.text), c.expected) << c.fen << " " << c.text;
  }
}

TEST(PositionCommand, MoveToText) {
  struct TextCase {
    Move move;
    const char* text;
  };
  const TextCase cases[] = {
      {0x1184, "e1g1"},
      {makeMoveCode(B2, A1, BlackKnight), "b2a1n"},
      {0xD009, "b2a1q"},
      {makeMoveCode(G7, H8, WhiteDarkBishop), "g7h8b"},
      {makeMoveCode(G7, G8, WhiteLightBishop), "g7g8b"},
      {makeMoveCode(A7, A8, WhiteRook), "a7a8r"},
      {makeMoveCode(E2, E4, MoveKindDoublePush), "e2e4"},
      {NoMove, "a1a1"},
      {NullMoveCode, "h8h8"},
  };
  for (const TextCase& c : cases) EXPECT_STREQ(moveToText(c.move), c.text);
}

// Lines that read the same moves, however spaced, give the same position.
TEST(PositionCommand, TokensSeparatedByAnyBlanks) {
  const Position expected = afterCommand("position startpos moves e2e4 e7e5 g1f3");
  const char* variants[] = {
      "position startpos moves e2e4 e7e5 g1f3 ",
      "position startpos moves  e2e4   e7e5\tg1f3",
      "position startpos moves e2e4 e7e5 g1f3\r",
  };
  for (const char* line : variants) EXPECT_TRUE(samePosition(afterCommand(line), expected)) << line;
}

// With a1 (or h8) occupied, an unmatched token (or "0000") would take a piece
// out of the keys while it stays on the board; such tokens are skipped.
TEST(PositionCommand, UnplayableTokensAreSkipped) {
  const Position expected = afterCommand("position startpos moves e2e4 e7e5");
  const char* lines[] = {
      "position startpos moves e2e5 e2e4 e7e5",
      "position startpos moves e2e4 0000 e7e5",
      "position startpos moves e2e4 e7e5 e2e4e7e5",
      "position startpos moves e2e4 xx e7e5 a1a1",
  };
  for (const char* line : lines) {
    const Position& pos = afterCommand(line);
    EXPECT_TRUE(samePosition(pos, expected)) << line;
    EXPECT_TRUE(isConsistent(pos)) << line;
  }
}

// A token that would leave the mover's own king attacked is skipped: a pseudo-legal
// move into check, or a pass while in check. The side that has just moved is then
// never in check, as after any FEN the set-up accepts.
TEST(PositionCommand, TokensThatLeaveTheKingAttackedAreSkipped) {
  struct SkipCase {
    const char* line;
    const char* same;  // the line without the skipped tokens
  };
  const SkipCase cases[] = {
      {"position startpos moves e2e4 f7f6 d1h5 e8f7 g8h6",
       "position startpos moves e2e4 f7f6 d1h5 g8h6"},
      {"position fen k7/8/1pnrRNBQ/K7/8/8/8/8 w - - 0 1 moves 0000 a5a4",
       "position fen k7/8/1pnrRNBQ/K7/8/8/8/8 w - - 0 1 moves a5a4"},
      {"position fen k7/8/1pnrRNBQ/K7/8/8/8/8 w - - 0 1 moves e6e7 a5a4",
       "position fen k7/8/1pnrRNBQ/K7/8/8/8/8 w - - 0 1 moves a5a4"},
      {"position fen r3k3/8/4K3/8/8/8/8/8 b - - 0 1 moves e8d7 e8f8",
       "position fen r3k3/8/4K3/8/8/8/8/8 b - - 0 1 moves e8f8"},
  };
  for (const SkipCase& c : cases) {
    const Position expected = afterCommand(c.same);
    const Position& pos = afterCommand(c.line);
    EXPECT_TRUE(samePosition(pos, expected)) << c.line;
    EXPECT_TRUE(isConsistent(pos)) << c.line;
  }
}

// With the square empty the token is played: the turn passes and nothing moves.
TEST(PositionCommand, TokensThatMoveNothing) {
  const char* fen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";  // h8 empty, a1 occupied
  const Position before = positionFrom(fen);
  const Position& pos = afterCommand(std::string("position fen ") + fen + " moves 0000");
  EXPECT_EQ(pos.sideToMove, uint32_t(Black));
  EXPECT_EQ(pos.rule50, 1);
  EXPECT_EQ(pos.historyCount, 2);
  EXPECT_NE(pos.key, before.key);
  for (Square s = 0; s < 64; s++) EXPECT_EQ(pos.board[s], before.board[s]);
  EXPECT_TRUE(isConsistent(pos));

  // An overlong token is an unmatched one: with a1 empty it passes the turn, and
  // reading goes on with the next token, here Black's king move.
  const Position& after =
      afterCommand(std::string("position fen ") + PromotionFen + " moves e7e8qq a8b8");
  EXPECT_EQ(after.board[E7], WhitePawn);
  EXPECT_EQ(after.board[B8], BlackKing);
  EXPECT_EQ(after.sideToMove, uint32_t(White));
  EXPECT_EQ(after.historyCount, 3);
  EXPECT_TRUE(isConsistent(after));
}

TEST(PositionCommand, RefusedSetUpPlaysNoMoves) {
  Position empty;
  setupPosition(empty, nullptr);
  const char* lines[] = {
      "position fen 8/8/8/8/8/8/8/8 w - - 0 1 moves 0000 e2e4",
      "position fen 8/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2",
      "position moves e2e4",
  };
  for (const char* line : lines) EXPECT_TRUE(samePosition(afterCommand(line), empty)) << line;
}

// A game far longer than the key history: the oldest keys give way.
TEST(PositionCommand, LongGameKeepsHistoryBounded) {
  std::string line = "position startpos moves";
  const char* cycle[] = {" g1f3", " g8f6", " f3g1", " f6g8"};
  for (int ply = 0; ply < 2000; ply++) line += cycle[ply % 4];
  const Position& pos = afterCommand(line);
  EXPECT_LE(pos.historyCount, MaxGameKeys);
  EXPECT_TRUE(isConsistent(pos));
  const Position start = positionFrom(StartFen);
  EXPECT_EQ(pos.key, start.key);
  EXPECT_EQ(pos.rule50, uint8_t(2000));
  for (Square s = 0; s < 64; s++) EXPECT_EQ(pos.board[s], start.board[s]);
}

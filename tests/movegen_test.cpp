// The generators' output on small positions: which moves, in which order, with
// which scores and move codes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board_helpers.h"
#include "search_helpers.h"
#include "movegen/generators.h"
#include "search/stack.h"

namespace {

const char* const SquareNames[64] = {
    "a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1", "a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2",
    "a3", "b3", "c3", "d3", "e3", "f3", "g3", "h3", "a4", "b4", "c4", "d4", "e4", "f4", "g4", "h4",
    "a5", "b5", "c5", "d5", "e5", "f5", "g5", "h5", "a6", "b6", "c6", "d6", "e6", "f6", "g6", "h6",
    "a7", "b7", "c7", "d7", "e7", "f7", "g7", "h7", "a8", "b8", "c8", "d8", "e8", "f8", "g8", "h8"};

// "e2e4:score", with "/kind" after the squares when the kind is not 0, so that
// castling (1), en passant (2), double pushes (3) and each promotion code
// (bishop codes included) show; entries separated by blanks.
std::string describe(const MoveList& list) {
  std::string text;
  for (int i = 0; i < list.count; ++i) {
    if (i) text += ' ';
    const Move m = list.moves[i];
    text += SquareNames[moveFrom(m)];
    text += SquareNames[moveTo(m)];
    if (moveKind(m)) text += '/' + std::to_string(moveKind(m));
    text += ':' + std::to_string(list.scores[i]);
  }
  return text;
}

// A position with its ply record filled as a search node fills it.
struct Node {
  Position pos;
  PlyRecord record;
  MoveList list;

  explicit Node(const char* fen) {
    setupPosition(pos, fen);
    EXPECT_TRUE(pos.pieces[WhiteKing] && pos.pieces[BlackKing]) << "set-up refused " << fen;
    attachPlyRecord(pos, record);
    clearMoveList(list);
  }
};

// Generation and ordering read the global history table.
class Generators : public ZeroedHistory {};

struct GeneratorCase {
  const char* fen;
  const char* expected;
};

// ---------------------------------------------------------------------------
// Captures and promotions

constexpr GeneratorCase CaptureCases[] = {
    {StartFen, ""},
    // Capture-promotions (+9 first) and push promotions; bishop code by the
    // destination's colour (h8 and f8 dark: 8, g8 light: 6); stable ties.
    {"5r1r/6P1/8/8/8/8/8/K6k w - - 0 1",
     "g7h8/12:232 g7f8/12:232 g7h8/10:200 g7h8/4:200 g7h8/8:200 g7f8/10:200 g7f8/4:200 "
     "g7f8/8:200 g7g8/12:38 g7g8/10:6 g7g8/4:6 g7g8/6:6"},
    // Queen promotion taking a rook before pawn takes queen; a push promotion
    // to a queen after every ordinary capture.
    {"k4r2/1p4P1/8/2N1q3/3P4/8/8/K7 w - - 0 1",
     "g7f8/12:232 d4e5:208 g7f8/10:200 g7f8/4:200 g7f8/8:200 c5b7:175 g7g8/12:38 g7g8/10:6 "
     "g7g8/4:6 g7g8/6:6"},
    // Black mirrors: -9 first (b2a1), then -7 (b2c1), then the push; a1 and c1
    // dark (9), b1 light (7).
    {"k7/8/8/8/8/8/1p6/R1R4K b - - 0 1",
     "b2a1/13:232 b2c1/13:232 b2a1/11:200 b2a1/5:200 b2a1/9:200 b2c1/11:200 b2c1/5:200 "
     "b2c1/9:200 b2b1/13:38 b2b1/11:6 b2b1/5:6 b2b1/7:6"},
    // Two pawns can take en passant: White from ep - 9 first, Black from ep + 9 first.
    {"4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1", "d5e6/2:176 f5e6/2:176"},
    {"4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1", "f4e3/2:176 d4e3/2:176"},
    // Pseudo-legal only: the pinned knight's capture and the king's are both there.
    {"4r1k1/8/8/3p4/8/4N3/3q4/4K3 w - - 0 1", "e1d2:203 e3d5:175"},
};

TEST_F(Generators, CapturesInOrderWithScores) {
  for (const GeneratorCase& c : CaptureCases) {
    Node node(c.fen);
    GeneratorTables.captures[node.pos.sideToMove](node.pos, node.list, AllSquares);
    EXPECT_EQ(describe(node.list), c.expected) << c.fen;
  }
}

TEST_F(Generators, KingIsNeverAVictim) {
  // Set-up refuses a position whose side not to move is in check, so the board
  // is edited by hand: the rook on a8 then attacks the black king on h8.
  Node node("R7/p7/8/8/8/8/8/k6K w - - 0 1");
  node.pos.board[A1] = NoPiece;
  node.pos.board[H8] = BlackKing;
  deriveState(node.pos);
  generateCaptures<White>(node.pos, node.list, AllSquares);
  EXPECT_EQ(describe(node.list), "a8a7:173");
}

TEST_F(Generators, CaptureTargetsLimitVictimsPromotionsAndEnPassant) {
  Node node("r3k3/1P6/8/3PpP2/8/8/8/4K3 w - e6 0 1");
  generateCaptures<White>(node.pos, node.list, ~(bitOf(E6) | bitOf(A8)));
  EXPECT_EQ(describe(node.list), "b7b8/12:38 b7b8/10:6 b7b8/4:6 b7b8/8:6");

  clearMoveList(node.list);
  generateCaptures<White>(node.pos, node.list, bitOf(E6));
  EXPECT_EQ(describe(node.list), "d5e6/2:176 f5e6/2:176");
}

// The capture generator sorts the whole list; quiet moves come unscored, and the
// history orders them into the whole list, the moves before them keeping their
// scores.
TEST_F(Generators, CapturesAndHistorySortTheWholeList) {
  Node node(StartFen);
  appendMove(node.list, makeMoveCode(A1, A2), 5);
  appendMove(node.list, makeMoveCode(A1, A3), 9);
  generateCaptures<White>(node.pos, node.list, 0);
  EXPECT_EQ(describe(node.list), "a1a3:9 a1a2:5");

  appendMove(node.list, makeMoveCode(A1, A4), 7);
  history[WhitePawn][E4] = 8;
  const int quiets = node.list.count;
  generateQuiets<White>(node.pos, node.list, bitOf(E4));
  EXPECT_EQ(describe(node.list), "a1a3:9 a1a2:5 a1a4:7 e2e4/3:0");
  orderByHistory(node.list, quiets, node.pos, history);
  EXPECT_EQ(describe(node.list), "a1a3:9 e2e4/3:8 a1a4:7 a1a2:5");

  Node checks("k7/8/8/8/N7/8/8/R5K1 w - - 0 1");
  appendMove(checks.list, makeMoveCode(H1, H2), 9);
  generateQuietChecks<White>(checks.pos, checks.list);
  EXPECT_EQ(describe(checks.list), "h1h2:9 a4b2:0 a4c3:0 a4c5:0 a4b6:0");
}

// ---------------------------------------------------------------------------
// Quiet moves

TEST_F(Generators, QuietsOfTheStartPositionInGenerationOrder) {
  Node node(StartFen);
  generateQuiets<White>(node.pos, node.list, AllSquares);
  EXPECT_EQ(describe(node.list),
            "a2a3:0 b2b3:0 c2c3:0 d2d3:0 e2e3:0 f2f3:0 g2g3:0 h2h3:0 a2a4/3:0 b2b4/3:0 c2c4/3:0 "
            "d2d4/3:0 e2e4/3:0 f2f4/3:0 g2g4/3:0 h2h4/3:0 b1a3:0 b1c3:0 g1f3:0 g1h3:0");

  Node black("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  generateQuiets<Black>(black.pos, black.list, AllSquares);
  EXPECT_EQ(black.list.count, 20);
  EXPECT_EQ(describe(black.list).substr(0, 27), "a7a6:0 b7b6:0 c7c6:0 d7d6:0");
}

TEST_F(Generators, QuietsSortedByHistoryWithStableTies) {
  history[WhitePawn][E4] = 300;
  history[WhiteKnight][C3] = 300;
  history[WhitePawn][D4] = -5;
  history[WhiteKing][G1] = 250;
  Node node("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R w KQkq - 0 1");
  generateQuiets<White>(node.pos, node.list, AllSquares);
  orderByHistory(node.list, 0, node.pos, history);
  const std::string text = describe(node.list);
  const std::string first = "e2e4/3:300 b1c3:300 e1g1/1:250 ";
  const std::string last = " d2d4/3:-5";
  ASSERT_GT(text.size(), first.size() + last.size());
  EXPECT_EQ(text.substr(0, first.size()), first);
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

// The counting sort of long lists gives sortMoveList's order and scores, ties in
// list order, on lists of every length with few distinct scores (ties), the
// extreme scores and the extreme move codes.
TEST(MoveLists, LongListSortMatchesTheInsertionSort) {
  uint32_t seed = 2024;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  const int16_t extremes[] = {-32768, -32767, -1, 0, 1, 32766, 32767};
  for (int count = 0; count <= MaxMoves; count += 1 + count / 8) {
    for (int round = 0; round < 4; ++round) {
      MoveList a;
      clearMoveList(a);
      for (int i = 0; i < count; ++i) {
        const int score = round == 0 ? int(next() % 3) - 1 : extremes[next() % 7];
        const Move move = i % 5 == 0 ? Move(0xFFFF - i) : Move(next() & 0xFFFF);
        appendMove(a, move, round == 3 ? int16_t(next()) : score);
      }
      MoveList b = a;
      sortMoveList(a);
      sortLongMoveList(b);
      ASSERT_EQ(describe(a), describe(b)) << count << " entries, round " << round;
    }
  }
}

constexpr GeneratorCase CastlingCases[] = {
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1/1:0 e1c1/1:0"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8/1:0 e8c8/1:0"},
    // Through an attacked square (f1), out of check, into check (g1).
    {"r3kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1/1:0"},
    {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", ""},
    {"r3k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1/1:0"},
    // b1 may be attacked but must be empty.
    {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1/1:0 e1c1/1:0"},
    {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", "e1g1/1:0"},
    // Only the rights that are left, and only with the rook at home.
    {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", "e1g1/1:0"},
    {"r3k3/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8/1:0"},
};

TEST_F(Generators, CastlingOnlyWhenLegal) {
  for (const GeneratorCase& c : CastlingCases) {
    Node node(c.fen);
    GeneratorTables.quiets[node.pos.sideToMove](node.pos, node.list, AllSquares);
    MoveList castles;
    clearMoveList(castles);
    for (int i = 0; i < node.list.count; ++i)
      if (moveKind(node.list.moves[i]) == MoveKindCastle)
        appendMove(castles, node.list.moves[i], node.list.scores[i]);
    EXPECT_EQ(describe(castles), c.expected) << c.fen;
  }
}

TEST_F(Generators, PawnOnTheSeventhRankNeverPushesQuietly) {
  Node node("7k/3P4/8/8/8/8/8/K7 w - - 0 1");
  generateQuiets<White>(node.pos, node.list, AllSquares);
  EXPECT_EQ(describe(node.list), "a1b1:0 a1a2:0 a1b2:0");
}

// ---------------------------------------------------------------------------
// Quiet checks

constexpr GeneratorCase QuietCheckCases[] = {
    {StartFen, ""},
    // Every knight move uncovers the rook, once; the knight is then skipped.
    {"k7/8/8/8/N7/8/8/R5K1 w - - 0 1", "a4b2:0 a4c3:0 a4c5:0 a4b6:0"},
    // A push that stays on the line uncovers nothing.
    {"k7/8/8/8/8/8/P7/R5K1 w - - 0 1", ""},
    // Discovered checks by a pawn's single and double push, and by king steps.
    {"8/8/8/8/8/8/R1P4k/4K3 w - - 0 1", "c2c3:0 c2c4/3:0"},
    {"8/8/8/8/8/8/8/R1K4k w - - 0 1", "c1b2:0 c1c2:0 c1d2:0"},
    // A pawn on the seventh that would uncover the rook pushes only as a promotion.
    {"8/R2P3k/8/8/8/8/8/4K3 w - - 0 1", ""},
    // Direct checks: single pushes, then double pushes.
    {"8/8/8/4k3/8/5P2/3P4/4K3 w - - 0 1", "f3f4:0 d2d4/3:0"},
    // Direct rook checks, then castling that checks with the rook.
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "h1f1:0 h1h8:0 e1g1/1:0"},
    {"r3k3/8/8/8/8/8/8/3K4 b q - 0 1", "a8a1:0 a8d8:0 e8c8/1:0"},
    // Direct knight, bishop and queen checks, onto empty squares only.
    {"8/8/8/4k3/8/8/1N6/4K1BQ w - - 0 1",
     "b2d3:0 b2c4:0 g1h2:0 g1d4:0 h1h2:0 h1e4:0 h1d5:0 h1h5:0 h1h8:0"},
};

TEST_F(Generators, QuietChecksFindDirectDiscoveredAndCastlingChecks) {
  for (const GeneratorCase& c : QuietCheckCases) {
    Node node(c.fen);
    GeneratorTables.quietChecks[node.pos.sideToMove](node.pos, node.list);
    EXPECT_EQ(describe(node.list), c.expected) << c.fen;
  }
}

// ---------------------------------------------------------------------------
// Check evasions

constexpr GeneratorCase EvasionCases[] = {
    // Double check: king moves only, in destination order, not sorted.
    {"6k1/8/8/8/8/3n4/4r3/4K3 w - - 0 1", "e1d1:7 e1f1:7 e1e2:195"},
    // Checked along a rank, the king may not step back along it.
    {"7k/8/8/8/8/8/8/r3K3 w - - 0 1", "e1d2:7 e1e2:7 e1f2:7"},
    // Checked by a pawn, the king may step onto the pawn's diagonal behind it.
    {"7k/8/8/3p4/4K3/8/8/8 w - - 0 1", "e4d5:171 e4d3:7 e4e3:7 e4f3:7 e4d4:7 e4f4:7 e4e5:7 e4f5:7"},
    // A knight can be taken but not blocked.
    {"4k3/8/8/8/8/5n2/8/3BK2R w - - 0 1", "d1f3:182 e1f1:7 e1e2:7 e1f2:7"},
    // The pinned bishop may not interpose on e3.
    {"4r1k1/8/8/8/1b6/8/3B4/4K3 w - - 0 1", "e1d1:7 e1f1:7 e1f2:7"},
    // Both en-passant captures of the checking pawn, c5xd6 first.
    {"7k/8/8/2PpP3/4K3/8/8/8 w - d6 0 1",
     "c5d6/2:176 e5d6/2:176 e4d5:171 e4d3:7 e4e3:7 e4f3:7 e4d4:7 e4f4:7 e4f5:7"},
    // En passant that would bare the king to the bishop is left out.
    {"8/5b2/8/3pP3/2K5/8/8/7k w - d6 0 1", "c4b3:7 c4c3:7 c4d3:7 c4b4:7 c4d4:7 c4b5:7 c4c5:7"},
    // A blocking push onto the last rank gives the four promotions (d8 is dark).
    {"K6r/3P4/8/8/8/8/8/7k w - - 0 1", "d7d8/12:38 a8a7:7 a8b7:7 d7d8/10:6 d7d8/4:6 d7d8/8:6"},
    // Black: blocks by a pawn push and a rook, a capture-promotion and push
    // promotions (a1 dark, b1 light), a double-push block, both en passants.
    {"3rk3/2p1p3/8/1B6/8/8/8/4K3 b - - 0 1", "e8f7:7 e8f8:7 c7c6:6 d8d7:3"},
    {"K7/8/8/8/8/8/1p6/R6k b - - 0 1",
     "b2a1/13:232 b2a1/11:200 b2a1/5:200 b2a1/9:200 b2b1/13:38 h1g2:7 h1h2:7 b2b1/11:6 "
     "b2b1/5:6 b2b1/7:6"},
    {"8/3p4/8/k6R/8/8/8/7K b - - 0 1", "a5a4:7 a5b4:7 a5a6:7 a5b6:7 d7d5/3:6"},
    {"8/8/8/4k3/2pPp3/8/8/7K b - d3 0 1",
     "e4d3/2:176 c4d3/2:176 e5d4:171 e5f4:7 e5d5:7 e5f5:7 e5d6:7 e5e6:7 e5f6:7"},
};

TEST_F(Generators, EvasionsAreLegalAndOrdered) {
  for (const GeneratorCase& c : EvasionCases) {
    Node node(c.fen);
    ASSERT_TRUE(node.record.inCheck) << c.fen;
    GeneratorTables.evasions[node.pos.sideToMove](node.pos, node.list);
    EXPECT_EQ(describe(node.list), c.expected) << c.fen;
  }
}

}  // namespace

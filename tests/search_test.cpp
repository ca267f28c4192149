// The rules that shape the search tree: extensions, cut-off bookkeeping, the
// pruning conditions, the move-count tables and the iteration factor; and that a
// search always answers with a legal move.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board_helpers.h"
#include "search_helpers.h"
#include "board/makemove.h"
#include "board/movetext.h"
#include "eval/evaluate.h"
#include "movegen/perft.h"
#include "search/driver.h"
#include "search/node.h"
#include "search/options.h"
#include "search/report.h"
#include "search/stack.h"
#include "search/timecontrol.h"
#include "search/tt.h"

namespace {

// Searches in these tests start from an empty table and print nothing.
class SearchRules : public ZeroedHistory {
 protected:
  // The base set-up runs first. The rest resets globals that outlive a single test, so no test
  // depends on which one ran before it.
  void SetUp() override {
    ZeroedHistory::SetUp();
    ttResize(1);
    searchGeneration = 1;
    searchOutputEnabled = false;
    searchLimits = SearchLimits{};
    mainSearch.nodes = 1;  // away from the multiples of 1024 where the clock is checked
    iterationDepth = 0;
  }
  // Gives output and the default table size back to tests outside this fixture, then lets the base
  // class clean up last, the reverse of the order in SetUp.
  void TearDown() override {
    searchOutputEnabled = true;
    ttResize(DefaultHashMb);
    ZeroedHistory::TearDown();
  }
};

TEST(MoveCountTables, SampleRows) {
  struct Row {
    int depth, late, futility, see;
  };
  // The limits grow with depth and stop at 255: the late-move limit is there by depth 32, the
  // other two by depth 64. The row for 255 shows that the tables can be indexed that far.
  const Row rows[] = {{2, 4, 3, 3},    {4, 7, 5, 4},     {6, 12, 7, 5},      {8, 19, 11, 7},
                      {10, 28, 15, 9}, {16, 67, 35, 19}, {32, 255, 131, 67}, {64, 255, 255, 255},
                      {255, 255, 255, 255}};
  for (const Row& r : rows) {
    EXPECT_EQ(lateMoveLimit[r.depth], r.late) << r.depth;
    EXPECT_EQ(futilityMoveLimit[r.depth], r.futility) << r.depth;
    EXPECT_EQ(seeMoveLimit[r.depth], r.see) << r.depth;
  }
}

TEST(Reductions, GrowWithTheLogarithmOfTheMoveNumber) {
  // Each expected value is the base-2 logarithm rounded down. The pairs sit on both sides of a
  // power of two: 63 gives 5 and 64 gives 6.
  const int expected[][2] = {{4, 2}, {7, 2}, {8, 3}, {15, 3}, {16, 4}, {63, 5}, {64, 6}, {127, 6}, {128, 7}, {255, 7}};
  for (const auto& e : expected) EXPECT_EQ(lateMoveReduction(e[0]), e[1]) << e[0];
}

TEST(IterationFactor, FirstMatchingRow) {
  struct Case {
    bool single, clear, changed;
    int score, previous;
    double factor;
  };
  // The order of the rules matters: the first case sets all three flags and a huge score, yet the
  // single flag alone decides. A changed move raises the factor, as from 0.125 to 0.25 with the
  // clear flag set. A ScoreNone predecessor has rules of its own: 399 gives 2.0 and 500 gives 1.0.
  const Case cases[] = {
      {true, true, true, 5000, 0, 0.03125},   {false, true, false, 0, 0, 0.125},
      {false, true, true, 0, 0, 0.25},        {false, false, false, 1001, 0, 0.25},
      {false, false, true, 1001, 0, 0.5},     {false, false, false, -60, 0, 2.0},
      {false, false, true, -60, 0, 4.0},      {false, false, false, -450, 0, 1.0},
      {false, false, false, -30, 0, 1.5},     {false, false, true, -30, 0, 2.0},
      {false, false, false, 60, 0, 2.0},      {false, false, true, 60, 0, 2.5},
      {false, false, false, 30, 0, 1.0},      {false, false, true, 30, 0, 1.5},
      {false, false, false, 10, 0, 1.0},      {false, false, true, 10, 0, 1.25},
      {false, false, false, 399, ScoreNone, 2.0}, {false, false, false, 500, ScoreNone, 1.0},
  };
  // Exact comparison of doubles works because every factor listed is a sum of powers of two, so
  // none is rounded.
  for (const Case& c : cases)
    EXPECT_EQ(iterationFactor(c.single, c.clear, c.changed, c.score, c.previous), c.factor)
        << c.score << " after " << c.previous;
}

// One call of moveExtension: the position, the move and the node's properties, then the two fields
// expected in its result.
struct ExtensionCase {
  const char* fen;
  Move move;
  bool pvNode;
  int ply;
  // Stored as the previous ply's lastTacticalTo. When it equals the move's target, as D5 does for
  // exd5, the move counts as a recapture.
  Square parentTactical;
  int plies;
  bool prunable;
};

TEST(Extensions, ByMoveAndNodeKind) {
  const Move exd5 = makeMoveCode(E4, D5);
  const ExtensionCase cases[] = {
      // Root captures that do not lose material.
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", exd5, true, 0, NoSquare, 2, false},
      // A winning recapture: extended on the principal variation only.
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", exd5, true, 3, D5, 2, false},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", exd5, false, 3, D5, 0, false},
      // Not a recapture: a safe passed-pawn move short of the seventh rank.
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", exd5, true, 3, C4, 0, false},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", makeMoveCode(E1, G1, MoveKindCastle), false, 3, NoSquare, 0, false},
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", makeMoveCode(F1, G3), true, 3, NoSquare, 0, true},
      {"4k3/8/P7/8/8/8/8/4K3 w - - 0 1", makeMoveCode(A6, A7), false, 3, NoSquare, 2, false},
      {"4k3/8/8/8/8/p7/8/4K3 b - - 0 1", makeMoveCode(A3, A2), true, 3, NoSquare, 2, false},
      {"4k3/1p6/8/P7/8/8/8/4K3 w - - 0 1", makeMoveCode(A5, A6), true, 3, NoSquare, 0, true},
      {"4k3/8/1r6/P7/8/8/8/4K3 w - - 0 1", makeMoveCode(A5, A6), true, 3, NoSquare, 0, true},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", makeMoveCode(A7, A8, WhiteQueen), true, 3, NoSquare, 0, false},
  };
  for (const ExtensionCase& c : cases) {
    SearchContext& ctx = contextAt(c.fen);
    // The parent's slot is one ply up. The root has no parent, so slot 0 is used there instead of
    // index -1.
    ctx.stack[c.ply > 0 ? c.ply - 1 : 0].lastTacticalTo = c.parentTactical;
    const Extension e = moveExtension(ctx, c.move, c.pvNode, c.ply);
    EXPECT_EQ(e.plies, c.plies) << c.fen << " " << c.ply;
    EXPECT_EQ(e.prunable, c.prunable) << c.fen << " " << c.ply;
  }
  // A knight on d2 does not attack e8, so the two plies come from the flags passed in and not from
  // the board. The table above gives the same knight's move to g3 no extension.
  const Extension check = extensionOf(contextAt("4k3/8/8/8/8/8/8/4KN2 w - - 0 1"), makeMoveCode(F1, D2),
                                      true, false, 3);
  EXPECT_EQ(check.plies, 2);
  EXPECT_FALSE(check.prunable);
}

// A quiet cut-off has to leave its mark in three places: the killers of its ply, the history of
// the quiets tried, and the transposition table.
TEST_F(SearchRules, QuietCutoffUpdatesKillersAndHistory) {
  SearchContext& ctx = contextAt(StartFen);
  const Position& pos = ctx.pos;
  const Move a3 = makeMoveCode(A2, A3), b3 = makeMoveCode(B2, B3), nf3 = makeMoveCode(G1, F3);
  const Move old = makeMoveCode(H2, H3);
  ctx.stack[5].killer1 = old;
  ctx.stack[5].killer2 = NoMove;
  // The count comes first, then the moves in the order tried, with the cut-off move last.
  TriedQuiets tried{3, {a3, b3, nf3}};
  history[WhitePawn][B3] = -31990;
  // Depth 10 changes history by 10 * 10 = 100: up for the cut-off move, down for the quiets before
  // it. For b3, -31990 - 100 would be -32090, so it stops at the floor of -32000.
  betaCutoff(ctx, 5, nf3, true, 10, 77, tried);
  EXPECT_EQ(ctx.stack[5].killer1, nf3);
  EXPECT_EQ(ctx.stack[5].killer2, old);
  EXPECT_EQ(history[WhiteKnight][F3], 100);
  EXPECT_EQ(history[WhitePawn][A3], -100);
  EXPECT_EQ(history[WhitePawn][B3], -32000);
  const TTEntry* entry = ttFind(pos.key);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->move, nf3);
  EXPECT_EQ(entry->bound, BoundLower);
  EXPECT_EQ(entry->depth, 10);
  EXPECT_EQ(entry->score, 77);

  // Depth 200 would add 40000 to the 100 already there, so the entry stops at the ceiling of
  // 32000.
  betaCutoff(ctx, 5, nf3, true, 200, 77, TriedQuiets{1, {nf3}});
  EXPECT_EQ(ctx.stack[5].killer2, old) << "a repeated killer does not push the other out";
  EXPECT_EQ(history[WhiteKnight][F3], 32000);
}

TEST_F(SearchRules, CaptureCutoffLeavesKillersAndLowersAllButTheLastQuiet) {
  SearchContext& ctx = contextAt("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
  const Move ke2 = makeMoveCode(E1, E2), kd2 = makeMoveCode(E1, D2);
  ctx.stack[4].killer1 = ctx.stack[4].killer2 = NoMove;
  // The last quiet is passed over even though the cut-off move is a capture and not in the list.
  // At depth 4 the step is 16, so ke2 falls to -16 while kd2 stays at 0.
  betaCutoff(ctx, 4, makeMoveCode(E4, D5), false, 4, 300, TriedQuiets{2, {ke2, kd2}});
  EXPECT_EQ(ctx.stack[4].killer1, NoMove);
  EXPECT_EQ(history[WhiteKing][E2], -16);
  EXPECT_EQ(history[WhiteKing][D2], 0);
}

// Far below beta, captures of cheap victims are not even generated and the node
// starts from a raised floor.
TEST_F(SearchRules, DeltaPruningDropsCheapVictims) {
  struct Case {
    const char* fen;
    int betaAboveEval;
    int floorAboveEval;  // expected score when the capture is dropped, or 0 when searched
  };
  // The same knight capture appears twice: dropped with beta 600 above the evaluation, searched
  // with beta only 200 above it. Taking the queen is searched even at 2000.
  const Case cases[] = {
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", 200, 95},
      {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", 600, 308},
      {"4k3/8/8/3r4/4P3/8/8/4K3 w - - 0 1", 900, 475},
      {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", 200, 0},
      {"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", 2000, 0},
  };
  for (const Case& c : cases) {
    SearchContext& ctx = contextAt(c.fen);
    // Beta and the expected scores are offsets from this value, so the cases do not depend on the
    // exact evaluation of each position.
    const int eval = staticEval(ctx);
    const int score = qSearch<false>(ctx, eval + c.betaAboveEval, 0, 1);
    if (c.floorAboveEval)
      EXPECT_EQ(score, eval + c.floorAboveEval) << c.fen;
    else
      EXPECT_GT(score, eval + 100) << c.fen << ": the capture is searched";
  }
}

// Nodes spent by a shallow zero-window search of the context's position at depth
// against beta.
uint64_t shallowNodes(SearchContext& ctx, int beta, int depth, int flags, int& score) {
  // Counting starts at 1, as in SetUp, and that 1 is taken off again. A result of 1 therefore
  // means that the node returned without searching any child.
  ctx.nodes = 1;
  score = ShallowSearch[0](ctx, beta, depth, 1, flags);
  return ctx.nodes - 1;
}

TEST_F(SearchRules, StaticNullMoveNeedsPiecesAndPermission) {
  SearchContext& ctx = contextAt("4k3/pp6/8/8/8/8/PP6/R3K3 w - - 0 1");
  const int eval = staticEval(ctx);
  int score;
  // The node returns at once, with a score of eval - 220, which is 80 above beta and not beta
  // itself.
  EXPECT_EQ(shallowNodes(ctx, eval - 300, 4, NullAllowed, score), 1u);
  EXPECT_EQ(score, eval - 220);
  // The same window without permission for a null move has to search children.
  EXPECT_GT(shallowNodes(ctx, eval - 300, 4, NoNullMove, score), 1u);

  // White has only king and pawns here, so the shortcut stays off although the flag allows it.
  SearchContext& pawns = contextAt("4k3/pp6/8/8/8/8/PPP5/4K3 w - - 0 1");
  const int pawnEval = staticEval(pawns);
  EXPECT_GT(shallowNodes(pawns, pawnEval - 300, 4, NullAllowed, score), 1u);
}

TEST_F(SearchRules, RazoringReturnsTheQuiescenceScore) {
  SearchContext& ctx = contextAt("4k3/pp6/8/8/8/8/PP6/R3K3 w - - 0 1");
  const int eval = staticEval(ctx);
  const int beta = eval + 300;  // razor bound beta - 260 lies above eval
  int score;
  // The node count is ignored; the call is made for the score it writes. The razor bound is eval +
  // 300 - 260 = eval + 40.
  shallowNodes(ctx, beta, 4, NullAllowed, score);
  EXPECT_EQ(score, qSearch<false>(ctx, beta - 260, 0, 1));
  EXPECT_LT(score, beta - 260);
}

TEST_F(SearchRules, VerifiedNullMoveStoresALowerBound) {
  SearchContext& ctx = contextAt("4k3/pp6/8/8/8/8/PP6/Q3K3 w - - 0 1");
  const Position& pos = ctx.pos;
  const int eval = staticEval(ctx);
  attachPlyRecord(ctx.pos, ctx.stack[0]);
  const int score = CutSearch[0](ctx, eval - 200, 12, 1, NullAllowed);
  EXPECT_GE(score, eval - 200);
  const TTEntry* entry = ttFind(pos.key);
  ASSERT_NE(entry, nullptr);
  // Stored without a move; the verification's cut-off move stays in the slot.
  EXPECT_EQ(entry->bound, BoundLower);
  // The entry is read before the table is resized below, since the pointer must not be used after
  // that.
  EXPECT_EQ(entry->depth, 12);
  EXPECT_EQ(entry->score, score);
  // The score is the verification's: the same node searched at 12 - 8 - 2 plies.
  ttResize(1);
  // The emptied table cannot answer from the depth 12 entry, so this score comes from a search of
  // its own. NoNullMove keeps it from taking the null-move path again.
  EXPECT_EQ(CutSearch[0](ctx, eval - 200, 2, 1, NoNullMove), score);
}

TEST_F(SearchRules, MatedAndStalematedNodes) {
  SearchContext& mated = contextAt("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");
  PvLine line{};
  // A mate is scored by its distance from the root: 5 - MateScore at ply 5. A mate nearer the root
  // scores lower for the mated side, so the winner prefers the quicker one. Black is in check here
  // and index 1 is used; the stalemates below use index 0.
  EXPECT_EQ(PvSearch[1](mated, -MateScore, MateScore, 4, 5, line), 5 - MateScore);
  EXPECT_EQ(QSearch[1](mated, 0, 0, 5), 5 - MateScore);
  SearchContext& stalemated = contextAt("k7/8/1QK5/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(PvSearch[0](stalemated, -MateScore, MateScore, 4, 5, line), 0);
  EXPECT_EQ(CutSearch[0](stalemated, 1, 10, 5, NullAllowed), 0);
}

TEST_F(SearchRules, RepetitionAndFiftyMovesScoreZero) {
  // White is a queen up, yet the node repeats a position of the game.
  SearchContext& ctx = contextAt("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1");
  // Queen and king each step away and back, so after four plies the starting position returns with
  // White to move. This single repetition is enough for a score of zero.
  const Move moves[] = {makeMoveCode(A1, A2), makeMoveCode(E8, D8), makeMoveCode(A2, A1), makeMoveCode(D8, E8)};
  for (Move m : moves) {
    UndoRecord undo;
    makeMove(ctx.pos, undo, m);
  }
  PvLine line{};
  EXPECT_EQ(PvSearch[0](ctx, -MateScore, MateScore, 6, 1, line), 0);
  // The halfmove clock in the FEN counts plies, so 100 stands for fifty moves by each side. The
  // quiescence search must see it too.
  SearchContext& fifty = contextAt("4k3/8/8/8/8/8/8/Q3K3 w - - 100 80");
  EXPECT_EQ(PvSearch[0](fifty, -MateScore, MateScore, 6, 1, line), 0);
  EXPECT_EQ(QSearch[0](fifty, 1, 0, 1), 0);
}

// Positions from random play, each searched briefly: the answer is always one of
// the legal moves, or none when there is none.
TEST_F(SearchRules, EveryAnswerIsLegal) {
  // A fixed seed makes the games the same on every run, so a failure can be repeated. It must not
  // be zero, because the shifts and xors below would then return zero for ever.
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  auto next = [&seed]() {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  int searched = 0;
  for (const char* start : {StartFen, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"}) {
    for (int game = 0; game < 15; ++game) {
      Position pos = positionFrom(start);
      for (int ply = 0; ply < 60; ++ply) {
        MoveList legal;
        generateLegalMoves(pos, legal);
        // Searches every sixth ply, and also any position without legal moves, so that mates and
        // stalemates are covered at whatever ply they come.
        if (ply % 6 == 0 || legal.count == 0) {
          searchLimits = SearchLimits{};
          searchLimits.nodeLimit = 2000;
          resetSearch(pos);
          iterativeDeepening(pos);
          ++searched;
          const Move best = searchResult.bestMove;
          // Without legal moves the only right answer is NoMove. Otherwise the loop must find the
          // answer in the list generated before the search.
          bool found = legal.count == 0 && best == NoMove;
          for (int i = 0; i < legal.count; ++i) found |= legal.moves[i] == best;
          EXPECT_TRUE(found) << moveToText(best) << " after ply " << ply;
        }
        // Leaves before the random choice, where a count of zero would make the remainder
        // undefined.
        if (legal.count == 0 || pos.rule50 >= 100) break;
        UndoRecord undo;
        makeMove(pos, undo, legal.moves[next() % legal.count]);
      }
    }
  }
  // Thirty games of 60 plies, searched every sixth ply, give 300 searches if none ends early. The
  // bound leaves room for short games but fails if the loop hardly searches.
  EXPECT_GE(searched, 250);
}

}  // namespace

// The move picker: stage order, hash move and killers, deferred losing moves,
// and over whole perft trees exactly the legal moves, each once, in stage order.
#include "movegen/picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "board/makemove.h"
#include "board/see.h"
#include "board_helpers.h"
#include "search_helpers.h"
#include "movegen/generators.h"
#include "movegen/perft.h"
#include "search/stack.h"

namespace {

struct Picked {
  Move move;
  int stage;  // the stage the picker was in when it handed the move out
};

// Runs a fresh picker at pos (ply record attached) until it returns NoMove.
std::vector<Picked> drain(Position& pos, int seeQuiets) {
  MovePicker picker;
  startMovePicker(picker, pos, mainSearch.history, seeQuiets);
  std::vector<Picked> picked;
  for (Move m; (m = nextMove(picker)) != NoMove;)
    picked.push_back({m, StageSequence[picker.stageIndex]});
  return picked;
}

int indexOf(const MoveList& list, Move m) {
  for (int i = 0; i < list.count; i++)
    if (list.moves[i] == m) return i;
  return -1;
}

const Picked* find(const std::vector<Picked>& picked, Move m) {
  for (const Picked& p : picked)
    if (p.move == m) return &p;
  return nullptr;
}

// Castling fits even where the king lands on its own rook's square (Chess960).
bool fitsKillerStage(const Position& pos, Move m) {
  const int kind = moveKind(m);
  return kind == MoveKindCastle || (pos.board[moveTo(m)] == NoPiece &&
                                    (kind == MoveKindNormal || kind == MoveKindDoublePush));
}

// A position with the ply record a search node would give it.
struct Node {
  Position pos;
  PlyRecord record;

  explicit Node(const char* fen, Move hashMove = NoMove, Move killer1 = NoMove,
                Move killer2 = NoMove) {
    setupPosition(pos, fen);
    attachPlyRecord(pos, record);
    record.hashMove = hashMove;
    record.killer1 = killer1;
    record.killer2 = killer2;
  }
};

// The picker orders quiet moves by the global history table.
class Picker : public ZeroedHistory {};

// ---------------------------------------------------------------------------
// The whole-tree property.

// The picker's output at one node against the generators: the same moves as the
// legal move list, each once; in check, the evasions with the hash move first;
// otherwise the hash move first, then good captures in capture order, the
// killers, quiet moves in quiet order, and the losing moves (captures before
// quiet ones), each stage holding only the moves it may hold.
testing::AssertionResult pickedInStageOrder(Position& pos, const std::vector<Picked>& picked,
                                            int seeQuiets) {
  const PlyRecord& rec = *pos.plyRecord;
  MoveList legal;
  generateLegalMoves(pos, legal);
  if (int(picked.size()) != legal.count)
    return testing::AssertionFailure()
           << picked.size() << " moves picked, " << legal.count << " legal";
  for (int i = 0; i < legal.count; i++)
    if (std::count_if(picked.begin(), picked.end(),
                      [&](const Picked& p) { return p.move == legal.moves[i]; }) != 1)
      return testing::AssertionFailure() << "legal move " << legal.moves[i] << " not picked once";

  const uint32_t us = pos.sideToMove;
  if (rec.inCheck) {
    MoveList evasions;
    clearMoveList(evasions);
    GeneratorTables.evasions[us](pos, evasions);
    std::vector<Move> expected;
    if (indexOf(evasions, rec.hashMove) >= 0) expected.push_back(rec.hashMove);
    for (int i = 0; i < evasions.count; i++)
      if (evasions.moves[i] != rec.hashMove) expected.push_back(evasions.moves[i]);
    for (size_t i = 0; i < picked.size(); i++)
      if (picked[i].move != expected[i] || picked[i].stage != StageEvasions)
        return testing::AssertionFailure() << "evasion " << i << " out of order";
    return testing::AssertionSuccess();
  }

  MoveList captures, quiets;
  clearMoveList(captures);
  clearMoveList(quiets);
  GeneratorTables.captures[us](pos, captures, AllSquares);
  GeneratorTables.quiets[us](pos, quiets, AllSquares);
  orderByHistory(quiets, 0, pos, mainSearch.history);
  if (indexOf(legal, rec.hashMove) >= 0 && picked[0].move != rec.hashMove)
    return testing::AssertionFailure() << "legal hash move not first";

  int lastStage = 0, lastCapture = -1, lastQuiet = -1, lastBadCapture = -1, lastBadQuiet = -1;
  for (size_t i = 0; i < picked.size(); i++) {
    const Move m = picked[i].move;
    const int stage = picked[i].stage;
    const int capture = indexOf(captures, m), quiet = indexOf(quiets, m);
    const bool isKiller = m == rec.killer1 || m == rec.killer2;
    bool fits = false;
    if (stage < lastStage) return testing::AssertionFailure() << "stage went back at " << i;
    switch (stage) {
      case StageHash:
        fits = i == 0 && m == rec.hashMove;
        break;
      case StageCaptures:
        fits = capture > lastCapture && see(pos, m) >= 0;
        lastCapture = capture;
        break;
      case StageKillers:
        fits = isKiller && fitsKillerStage(pos, m);
        break;
      case StageQuiets:
        fits = quiet > lastQuiet && !isKiller && !(seeQuiets && see(pos, m) < 0);
        lastQuiet = quiet;
        break;
      case StageBadMoves:
        if (capture >= 0) {
          fits = capture > lastBadCapture && lastBadQuiet < 0;
          lastBadCapture = capture;
        } else {
          fits = seeQuiets && !isKiller && quiet > lastBadQuiet;
          lastBadQuiet = quiet;
        }
        fits = fits && see(pos, m) < 0;
        break;
    }
    if (m == rec.hashMove && stage != StageHash) fits = false;
    if (!fits)
      return testing::AssertionFailure() << "move " << m << " misplaced in stage " << stage;
    lastStage = stage;
  }
  for (Move k : {rec.killer1, rec.killer2}) {
    const Picked* p = find(picked, k);
    if (p && k != rec.hashMove && fitsKillerStage(pos, k) && p->stage != StageKillers)
      return testing::AssertionFailure() << "legal killer " << k << " missed its stage";
  }
  return testing::AssertionSuccess();
}

// Walks a perft tree taking every node's moves from the picker. Hash moves and
// killers come from this node's legal moves, from other nodes (often stale here)
// or are random codes, chosen by a fixed pseudo-random sequence.
struct TreeWalk {
  uint32_t seed = 12345;
  Move recent[64] = {};
  int recentNext = 0;
  bool failed = false;

  uint32_t random() {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  }

  Move chooseMove(const MoveList& legal) {
    switch (random() % 5) {
      case 0:
        return NoMove;
      case 1:
        return Move(random());
      case 2:
        return legal.count ? legal.moves[random() % legal.count] : NoMove;
      default:
        return recent[random() % 64];
    }
  }

  uint64_t walk(Position& pos, int depth) {
    PlyRecord* const parent = pos.plyRecord;
    PlyRecord record;
    attachPlyRecord(pos, record);
    const uint64_t leaves = walkNode(pos, record, depth);
    pos.plyRecord = parent;
    return leaves;
  }

  uint64_t walkNode(Position& pos, PlyRecord& record, int depth) {
    MoveList legal;
    generateLegalMoves(pos, legal);
    record.hashMove = chooseMove(legal);
    record.killer1 = chooseMove(legal);
    record.killer2 = chooseMove(legal);
    if (record.killer2 == record.killer1) record.killer2 = NoMove;
    const int seeQuiets = int(random() & 1);

    const std::vector<Picked> picked = drain(pos, seeQuiets);
    const testing::AssertionResult ok = pickedInStageOrder(pos, picked, seeQuiets);
    if (!ok) {
      failed = true;
      ADD_FAILURE() << ok.message();
      return 0;
    }
    for (const Picked& p : picked) recent[recentNext++ % 64] = p.move;
    if (depth == 1) return picked.size();

    uint64_t leaves = 0;
    for (const Picked& p : picked) {
      UndoRecord undo;
      makeMove(pos, undo, p.move);
      leaves += walk(pos, depth - 1);
      unmakeMove(pos, undo, p.move);
      if (failed) return 0;
    }
    return leaves;
  }
};

}  // namespace

TEST_F(Picker, HandsOutExactlyTheLegalMovesOverPerftTrees) {
  struct TreeCase {
    const char* fen;
    int depth;
    uint64_t leaves;
    bool chess960;
  };
  const TreeCase cases[] = {
      {StartFen, 4, 197281, false},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862, false},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624, false},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333, false},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379, false},
      // Chess960: short castling lands each king on its own rook's square.
      {"1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GBgb - 0 1", 3, 15131, true},
  };
  // Quiet moves get varied history scores so that the quiet order is not trivial.
  for (int code = 0; code < 16; code++)
    for (Square s = 0; s < 64; s++) history[code][s] = (code * 37 + s * 11) % 200 - 100;
  for (const TreeCase& c : cases) {
    Position pos = positionFrom(c.fen, c.chess960);
    const Position before = pos;
    TreeWalk walk;
    EXPECT_EQ(walk.walk(pos, c.depth), c.leaves) << c.fen;
    EXPECT_TRUE(samePosition(pos, before)) << c.fen;
  }
}

// ---------------------------------------------------------------------------
// Single nodes.

TEST_F(Picker, HashMoveFirstAndOnlyOnce) {
  const char* fen = "4k3/8/8/3p4/4P3/8/8/4K1N1 w - - 0 1";
  const Move capture = makeMoveCode(E4, D5);
  const Move quiet = makeMoveCode(G1, F3);
  struct HashCase {
    const char* name;
    Move hash, killer1;
    Move first;
    int firstStage;
  };
  const HashCase cases[] = {
      {"no hash move: captures first", NoMove, NoMove, capture, StageCaptures},
      {"stale hash move skipped", makeMoveCode(D2, D4, MoveKindDoublePush), NoMove, capture,
       StageCaptures},
      {"hash move that is a capture", capture, NoMove, capture, StageHash},
      {"hash move that is also a killer", quiet, quiet, quiet, StageHash},
  };
  for (const HashCase& c : cases) {
    Node node(fen, c.hash, c.killer1);
    const std::vector<Picked> picked = drain(node.pos, 0);
    ASSERT_FALSE(picked.empty()) << c.name;
    EXPECT_EQ(picked[0].move, c.first) << c.name;
    EXPECT_EQ(picked[0].stage, c.firstStage) << c.name;
    EXPECT_EQ(std::count_if(picked.begin(), picked.end(),
                            [&](const Picked& p) { return p.move == c.first; }),
              1)
        << c.name;
  }
}

TEST_F(Picker, KillersFollowGoodCapturesAndPrecedeOtherQuiets) {
  const Move killer1 = makeMoveCode(G1, H3), killer2 = makeMoveCode(E1, D2);
  history[WhiteKnight][F3] = 30000;  // the best quiet move by history is no killer
  Node node("4k3/8/8/3p4/4P3/8/8/4K1N1 w - - 0 1", NoMove, killer1, killer2);
  const std::vector<Picked> picked = drain(node.pos, 0);
  ASSERT_GE(picked.size(), 4u);
  EXPECT_EQ(picked[0].move, makeMoveCode(E4, D5));
  EXPECT_EQ(picked[1].move, killer1);
  EXPECT_EQ(picked[2].move, killer2);
  EXPECT_EQ(picked[1].stage, StageKillers);
  EXPECT_EQ(picked[3].move, makeMoveCode(G1, F3));
  EXPECT_EQ(picked[3].stage, StageQuiets);
}

// A killer that is a capture here, an en-passant capture or a promotion is left
// to the capture stage, where it comes out once.
TEST_F(Picker, NonQuietKillersWaitForTheCaptureStage) {
  const char* fen = "r3k3/1P6/6n1/3pP3/8/8/8/4K1R1 w - d6 0 1";
  const Move pairs[][2] = {
      {makeMoveCode(G1, G6), makeMoveCode(E5, D6, MoveKindEnPassant)},
      {makeMoveCode(B7, B8, WhiteQueen), makeMoveCode(B7, A8, WhiteKnight)},
  };
  for (const auto& pair : pairs) {
    Node node(fen, NoMove, pair[0], pair[1]);
    const std::vector<Picked> picked = drain(node.pos, 0);
    for (Move killer : pair) {
      EXPECT_EQ(std::count_if(picked.begin(), picked.end(),
                              [&](const Picked& p) { return p.move == killer; }),
                1);
    }
    for (const Picked& p : picked) EXPECT_NE(p.stage, StageKillers) << p.move;
  }
  Node node(fen, NoMove, makeMoveCode(G1, G6));
  EXPECT_EQ(find(drain(node.pos, 0), makeMoveCode(G1, G6))->stage, StageCaptures);
}

// Queen takes a pawn defended by a pawn; the knight can step into a pawn's attack.
TEST_F(Picker, LosingMovesComeLast) {
  const char* fen = "4k3/8/3pp3/3p4/8/1N6/8/3QK3 w - - 0 1";
  const Move losingCapture = makeMoveCode(D1, D5), losingQuiet = makeMoveCode(B3, C5);
  {
    Node node(fen);
    const std::vector<Picked> picked = drain(node.pos, 0);
    EXPECT_EQ(picked.back().move, losingCapture);
    EXPECT_EQ(picked.back().stage, StageBadMoves);
    EXPECT_EQ(find(picked, losingQuiet)->stage, StageQuiets);
  }
  {
    Node node(fen);
    const std::vector<Picked> picked = drain(node.pos, 1);
    ASSERT_GE(picked.size(), 2u);
    EXPECT_EQ(picked[picked.size() - 2].move, losingCapture);
    EXPECT_EQ(picked.back().move, losingQuiet);
    EXPECT_EQ(picked.back().stage, StageBadMoves);
  }
}

TEST_F(Picker, InCheckHashMoveLeadsTheEvasions) {
  const char* fen = "4k3/8/8/8/4r3/8/3N4/R3K2R w KQ - 0 1";
  const Move hash = makeMoveCode(E1, F2);
  Node node(fen, hash, makeMoveCode(A1, A2), makeMoveCode(H1, H2));
  ASSERT_EQ(node.record.inCheck, 1);
  MoveList evasions;
  clearMoveList(evasions);
  GeneratorTables.evasions[White](node.pos, evasions);
  std::vector<Move> expected{hash};
  for (int i = 0; i < evasions.count; i++)
    if (evasions.moves[i] != hash) expected.push_back(evasions.moves[i]);

  const std::vector<Picked> picked = drain(node.pos, 1);
  ASSERT_EQ(picked.size(), expected.size());
  for (size_t i = 0; i < picked.size(); i++) {
    EXPECT_EQ(picked[i].move, expected[i]);
    EXPECT_EQ(picked[i].stage, StageEvasions);
  }
}

TEST_F(Picker, KeepsReturningNoMoveWhenExhausted) {
  for (const char* fen : {StartFen, "4k3/8/8/8/4r3/8/3N4/R3K2R w KQ - 0 1"}) {
    Node node(fen);
    MovePicker picker;
    startMovePicker(picker, node.pos, history, 0);
    int count = 0;
    while (nextMove(picker) != NoMove) count++;
    EXPECT_GT(count, 0);
    for (int i = 0; i < 3; i++) EXPECT_EQ(nextMove(picker), NoMove);
    EXPECT_EQ(StageSequence[picker.stageIndex], StageEnd);
  }
}

// The piece terms, the draw rules, the blend, the evaluation cache, and the
// colour symmetry of the whole evaluation over positions from random play.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "movegen/perft.h"
#include "processes.h"

namespace {

// The caches these tests evaluate through.
EvalCaches caches;

// A position from FEN text; a text the board refuses leaves no kings.
Position setUp(const char* fen) {
  Position pos;
  setupPosition(pos, fen);
  EXPECT_TRUE(pos.pieces[WhiteKing] && pos.pieces[BlackKing]) << "refused: " << fen;
  return pos;
}

EvalTrace traceOf(const char* fen) {
  const Position pos = setUp(fen);
  EvalTrace trace;
  traceEvaluation(pos, trace);
  return trace;
}

// One piece-term group of one colour, from that colour's point of view.
struct TermCase {
  const char* fen;
  PieceTerm term;
  Colour colour;
  int mg, eg;
};

// The board, rights, en-passant square and side to move: enough to rebuild a
// position, and small enough to keep thousands of them.
struct BoardImage {
  int32_t board[64];
  int32_t epSquare;
  uint8_t castleRights;
  uint32_t sideToMove;
};

BoardImage imageOf(const Position& pos) {
  BoardImage image;
  for (Square s = 0; s < 64; ++s) image.board[s] = pos.board[s];
  image.epSquare = pos.epSquare;
  image.castleRights = pos.castleRights;
  image.sideToMove = pos.sideToMove;
  return image;
}

void rebuild(const BoardImage& image, Position& pos) {
  setupPosition(pos, nullptr);
  for (Square s = 0; s < 64; ++s) pos.board[s] = image.board[s];
  pos.epSquare = image.epSquare;
  pos.castleRights = image.castleRights;
  pos.sideToMove = image.sideToMove;
  deriveState(pos);
}

// Board mirrored top to bottom with the colours swapped. A bishop changes the
// colour of its square, so its code is chosen afresh.
BoardImage colourFlipped(const BoardImage& image) {
  BoardImage flipped;
  for (Square s = 0; s < 64; ++s) {
    const int code = image.board[s ^ 56];
    int type = typeOf(code);
    if (type == LightBishop || type == DarkBishop)
      type = (LightSquares & bitOf(s)) ? LightBishop : DarkBishop;
    flipped.board[s] = code ? pieceCode(PieceType(type), opposite(colourOf(code))) : NoPiece;
  }
  flipped.epSquare = image.epSquare == NoSquare ? NoSquare : image.epSquare ^ 56;
  flipped.castleRights = uint8_t(((image.castleRights & 3) << 2) | (image.castleRights >> 2));
  flipped.sideToMove = image.sideToMove ^ 1;
  return flipped;
}

// Positions from seeded random play: middle games, endings, promotions.
std::vector<BoardImage> randomPlayPositions() {
  const char* starts[] = {
      StartFen,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
      "2r3k1/pp3ppp/4p3/3pP3/3P4/P4N2/1P3PPP/2R3K1 w - - 0 25",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "8/5pk1/6p1/8/3B4/1P4P1/5P1P/6K1 b - - 0 40",
      "4k3/1pp5/8/8/8/8/5PP1/4K3 w - - 0 1",
  };
  std::mt19937 rng(20261213);
  std::vector<BoardImage> images;
  Position pos;
  MoveList moves;
  for (const char* fen : starts) {
    for (int game = 0; game < 8; ++game) {
      setupPosition(pos, fen);
      for (int ply = 0; ply < 120; ++ply) {
        images.push_back(imageOf(pos));
        generateLegalMoves(pos, moves);
        if (moves.count == 0) break;
        UndoRecord undo;
        makeMove(pos, undo, moves.moves[rng() % moves.count]);
        trimKeyHistory(pos);
      }
    }
  }
  return images;
}

const std::vector<BoardImage>& playedPositions() {
  static const std::vector<BoardImage> images = randomPlayPositions();
  return images;
}


int freshEvaluation(const Position& pos) {
  EvalTrace trace;
  return traceEvaluation(pos, trace);
}

}  // namespace

TEST(PieceTerms, TermGroupsPerColour) {
  const TermCase cases[] = {
      // Start position: two knight moves each, nothing else is mobile.
      {StartFen, TermMobility, White, 16, 16},
      {StartFen, TermMobility, Black, 16, 16},
      // The rook's area leaves out the knight's squares c1 and a5.
      {"4k3/8/8/8/8/1n6/8/R3K3 w - - 0 1", TermMobility, White, 16, 16},
      {"4k3/8/8/8/8/1n6/8/R3K3 w - - 0 1", TermMobility, Black, 24, 24},
      // The queen's area also leaves out the rook's squares a1, a4, c2, d2, e2.
      {"4k3/8/8/8/8/8/r7/3QK3 w - - 0 1", TermMobility, White, 12, 12},
      {"4k3/8/8/3p4/8/8/4PPB1/4K3 w - - 0 1", TermPawnAttacks, White, 1, 1},
      // Pawn fork (defended pawn hitting knight and rook) and knight fork.
      {"4k3/8/8/2n1r3/3P4/2P5/8/4K3 w - - 0 1", TermForks, White, 45, 45},
      {"r3k3/2N5/8/8/8/8/8/4K3 b - - 0 1", TermForks, White, 35, 35},
      // Outposts: full knight bonus, its mirror, a challenged one, a bishop.
      {"4k3/8/8/4N3/3P4/8/8/4K3 w - - 0 1", TermOutposts, White, 15, 15},
      {"4k3/8/8/3p4/4n3/8/8/4K3 w - - 0 1", TermOutposts, Black, 15, 15},
      {"4k3/5p2/8/4N3/3P4/8/8/4K3 w - - 0 1", TermOutposts, White, 10, 10},
      {"4k3/8/8/N7/1P6/8/8/4K3 w - - 0 1", TermOutposts, White, 0, 0},
      {"4k3/8/8/4B3/3P4/8/8/4K3 w - - 0 1", TermOutposts, White, 5, 5},
      // Rook files: open next to the king with a queen behind it; without the
      // attacking force; half-open; closed by an own pawn.
      {"6k1/5pp1/8/8/8/7R/5PP1/3Q2K1 w - - 0 1", TermRookFiles, White, 48, 32},
      {"6k1/5pp1/8/8/8/7R/5PP1/3N2K1 w - - 0 1", TermRookFiles, White, 36, 20},
      {"6k1/5pp1/8/8/8/5R2/6P1/3Q2K1 w - - 0 1", TermRookFiles, White, 28, 24},
      {"6k1/5pp1/8/8/8/6R1/6P1/3Q2K1 w - - 0 1", TermRookFiles, White, 0, 0},
      {"6k1/R7/8/8/8/8/8/6K1 w - - 0 1", TermSeventhRank, White, 2, 8},
      {"8/R7/6k1/8/8/8/8/6K1 w - - 0 1", TermSeventhRank, White, 0, 0},
      {"3qk3/3p4/8/8/8/8/8/4K3 w - - 0 1", TermQueenFiles, Black, 0, 0},
      {"3qk3/8/8/8/8/8/8/4K3 w - - 0 1", TermQueenFiles, Black, 14, 12},
      // Trapped and shut-in bishops, trapped rooks; two trapped bishops on one
      // wing count once.
      {"4k3/B7/1p6/8/8/8/4PP2/4K3 w - - 0 1", TermPatterns, White, -50, 0},
      {"4k3/B7/Bp6/1p6/8/8/4PP2/4K3 w - - 0 1", TermPatterns, White, -50, 0},
      {"4k3/4pp2/8/8/8/1P6/b7/4K3 w - - 0 1", TermPatterns, Black, -50, 0},
      {"4k3/8/8/8/8/3N4/3P4/2B1K3 w - - 0 1", TermPatterns, White, -30, 0},
      {"4k3/8/8/8/8/8/8/R1K5 w - - 0 1", TermPatterns, White, -30, 0},
      {"6kr/8/8/8/8/8/8/4K3 w - - 0 1", TermPatterns, Black, -30, 0},
      // Lone passed a-pawn: 640 unstoppable + 4 + 8 + 30 for the path + 16 for
      // a rook pawn against no pieces. Black to move, the king catches it
      // unless the white king holds a key square.
      {"8/3k4/P7/8/8/8/4K3/8 w - - 0 1", TermPassedPawns, White, 0, 698},
      {"8/3k4/P7/8/8/8/4K3/8 b - - 0 1", TermPassedPawns, White, 0, 58},
      {"8/1K1k4/P7/8/8/8/8/8 b - - 0 1", TermPassedPawns, White, 0, 698},
      {"8/8/P7/8/8/8/8/4K2k w - - 0 1", TermPassedPawns, White, 0, 698},
      // An enemy rook behind the pawn: only path terms, less 15. Black's
      // mirror with its own rook behind the pawn.
      {"8/3k4/P7/8/8/8/4K3/r7 w - - 0 1", TermPassedPawns, White, 0, 27},
      {"r3k3/8/8/8/8/p7/8/4K3 w - - 0 1", TermPassedPawns, Black, 20, 708},
  };
  for (const TermCase& c : cases) {
    const EvalTrace trace = traceOf(c.fen);
    const PackedScore got = trace.pieces.terms[c.term][c.colour];
    EXPECT_EQ(mgScore(got), c.mg) << c.fen << " " << PieceTermNames[c.term];
    EXPECT_EQ(egScore(got), c.eg) << c.fen << " " << PieceTermNames[c.term];
  }
}

TEST(PieceTerms, KingAttackNeedsForceAndAddsShelter) {
  // Knight, bishop and queen touch the zone of the king on g8: 3 attackers,
  // weight 60, 192 * 60 / 256 = 45.
  const EvalTrace attack = traceOf("6k1/8/7B/4N2Q/8/8/8/6K1 w - - 0 1");
  EXPECT_EQ(attack.pieces.terms[TermKingSafety][White],
            makeScore(45 + attack.pawns.shelter[Black], 0));
  EXPECT_EQ(attack.pieces.terms[TermKingSafety][Black], 0);
  // A queen alone has no attacking force: neither attack nor shelter counts.
  const EvalTrace lone = traceOf("6k1/8/8/7Q/8/8/8/6K1 w - - 0 1");
  EXPECT_EQ(lone.pieces.terms[TermKingSafety][White], 0);
}

TEST(Evaluate, StartPositionIsLevelForBothSides) {
  EXPECT_EQ(evaluate(setUp(StartFen), caches), 0);
  EXPECT_EQ(evaluate(setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), caches), 0);
}

TEST(Evaluate, DrawRulesReturnZero) {
  struct DrawCase {
    const char* fen;
    bool drawn;
  };
  const DrawCase cases[] = {
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true},  // material scale 0
      // Rook pawns with no bishop, or the wrong one, against the king in the corner.
      {"k7/8/8/8/8/P7/P7/4K3 w - - 0 1", true},
      {"2k5/8/8/8/8/P7/P7/4K3 w - - 0 1", false},
      {"1k6/8/8/8/8/8/P7/2B1K3 w - - 0 1", true},
      {"1k6/8/8/8/8/8/P7/3BK3 w - - 0 1", false},
      {"4k3/p7/p7/8/8/8/8/1K6 w - - 0 1", true},
      {"4k3/7p/7p/8/8/8/8/6K1 b - - 0 1", true},
      {"4k3/7p/7p/8/8/8/8/2K5 b - - 0 1", false},
      // King and pawn against a king in front of it.
      {"8/8/4k3/8/4P3/8/8/4K3 w - - 0 1", true},
      {"4k3/8/8/4p3/4K3/8/8/8 b - - 0 1", true},
      {"4k3/8/4P3/8/8/8/8/4K3 w - - 0 1", false},
  };
  for (const DrawCase& c : cases) {
    const int score = evaluate(setUp(c.fen), caches);
    if (c.drawn) {
      EXPECT_EQ(score, 0) << c.fen;
    } else {
      EXPECT_NE(score, 0) << c.fen;
    }
  }
}

TEST(Evaluate, LonePawnScale) {
  struct LonePawnCase {
    const char* fen;
    int scale;
  };
  const LonePawnCase cases[] = {
      {"8/8/8/4k3/4P3/8/8/4K3 w - - 0 1", 0},    // e4 against e5
      {"8/8/4k3/8/4P3/8/8/4K3 w - - 0 1", 0},    // e4 against e6
      {"8/8/8/8/4P3/4k3/8/4K3 w - - 0 1", 128},  // king behind the pawn
      {"8/4k3/4P3/8/8/8/8/4K3 w - - 0 1", 0},    // e6 against e7
      {"4k3/8/4P3/8/8/8/8/4K3 w - - 0 1", 128},  // e6 against e8
      {"4k3/4P3/8/8/8/8/8/2K5 w - - 0 1", 128},  // e7 against e8
      {"k7/8/8/8/P7/8/8/4K3 w - - 0 1", 0},      // rook pawn, king ahead on its file
      {"8/1k6/8/8/P7/8/8/4K3 w - - 0 1", 0},     // rook pawn, king on b7
      {"8/8/8/8/P7/1k6/8/4K3 w - - 0 1", 128},
      {"8/6k1/8/8/7P/8/8/4K3 w - - 0 1", 0},     // h-pawn, king on g7
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", 128},  // black pawn, king far behind
      {"4k3/8/8/8/8/4p3/4K3/8 w - - 0 1", 0},    // black e3 against e2
  };
  for (const LonePawnCase& c : cases) {
    const Position pos = setUp(c.fen);
    MaterialEntry material;
    computeMaterial(pos, material);
    EXPECT_EQ(lonePawnScale(pos, material), c.scale) << c.fen;
  }
}

TEST(Evaluate, BlendRoundsTowardsMinusInfinity) {
  EXPECT_EQ(blendPositional(makeScore(100, 50), 16, 128), 75);
  EXPECT_EQ(blendPositional(makeScore(100, 50), 16, 64), 37);
  EXPECT_EQ(blendPositional(makeScore(-100, -50), 16, 64), -38);
  EXPECT_EQ(blendPositional(makeScore(-1, 0), 1, 128), -1);
}

TEST(EvalCache, StoresTheWhiteViewAndSkipsScaledDraws) {
  const Position pos = setUp("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R b KQ - 0 8");
  const int score = evaluate(pos, caches);
  const EvalCacheEntry& slot = caches.evaluations[pos.key & (EvalCacheSize - 1)];
  EXPECT_EQ(slot.check, uint32_t(pos.key >> 32));
  EXPECT_EQ(slot.score, -score);
  EXPECT_EQ(evaluate(pos, caches), score);

  const Position drawn = setUp("4k3/8/8/8/8/8/8/4KN2 w - - 0 1");
  EXPECT_EQ(evaluate(drawn, caches), 0);
  EXPECT_NE(caches.evaluations[drawn.key & (EvalCacheSize - 1)].check, uint32_t(drawn.key >> 32));
}

TEST(EvalProperty, CachedEvaluationEqualsFreshOne) {
  const std::vector<BoardImage>& images = playedPositions();
  Position pos;
  // The first pass mostly misses and fills the caches; by the second pass every
  // cache has seen thousands of other positions.
  for (int pass = 0; pass < 2; ++pass) {
    for (const BoardImage& image : images) {
      rebuild(image, pos);
      ASSERT_EQ(evaluate(pos, caches), freshEvaluation(pos)) << "pass " << pass;
    }
  }
}

TEST(EvalProperty, ColourFlippedTwinScoresTheSame) {
  constexpr int RoundingSlack = 3;
  const std::vector<BoardImage>& images = playedPositions();
  ASSERT_GT(images.size(), 1000u);
  Position pos, twin;
  int nonZero = 0;
  for (const BoardImage& image : images) {
    rebuild(image, pos);
    rebuild(colourFlipped(image), twin);
    const int score = evaluate(pos, caches), twinScore = evaluate(twin, caches);
    ASSERT_LE(std::abs(score - twinScore), RoundingSlack)
        << "side " << pos.sideToMove << " key " << std::hex << pos.key;
    nonZero += score != 0;
  }
  EXPECT_GT(nonZero, int(images.size()) / 2);
}

// The piece terms compiled for processors with the population-count instruction
// give what the form for any processor gives, which a 64-bit build uses on the
// first x86-64 processors.
TEST(EvalProperty, BothCompiledFormsOfThePieceTermsAgree) {
  if (!PopCountChosenAtStartup || !processorHasPopCount())
    GTEST_SKIP() << "this build or processor has one form only";
  Position pos;
  for (const BoardImage& image : playedPositions()) {
    rebuild(image, pos);
    MaterialEntry material;
    PawnEntry pawns;
    computeMaterial(pos, material);
    computePawns(pos, pawns);
    usePopCountInstruction(false);
    const PackedScore portable = evaluatePieces(pos, material, pawns);
    usePopCountInstruction(true);
    ASSERT_EQ(evaluatePieces(pos, material, pawns), portable) << "key " << std::hex << pos.key;
  }
}

TEST(EvalTool, LastLineIsTheScoreForTheSideToMove) {
  const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R b KQ - 0 8";
  const ToolRun run = runTool("eval '" + std::string(fen) + "'");
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_GT(run.lines.size(), 5u);
  EXPECT_EQ(run.lines.back(), std::to_string(evaluate(setUp(fen), caches)));
  EXPECT_EQ(runTool("eval startpos").lines.back(), "0");
}

TEST(EvalTool, BadArgumentsPrintOnlyUsage) {
  for (const char* arguments :
       {"eval", "eval startpos extra", "eval nonsense", "eval '8/8/8/8/8/8/8/8 w - - 0 1'"}) {
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_TRUE(run.lines.empty()) << arguments;
  }
}

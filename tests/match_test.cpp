// The match runner's pieces that need no engine: the referee that ends games,
// the reading of engine moves (Chess960 castling too) and openings, the Chess960
// start positions, and the Elo and SPRT statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <sstream>

#include "tools/match/chess960.h"
#include "tools/match/info.h"
#include "tools/match/openings.h"
#include "tools/match/referee.h"
#include "tools/match/stats.h"
#include "tools/pgn/pgn.h"

namespace {

// Plays the UCI moves from fen; false at the first one the referee does not accept.
bool playFrom(GameState& game, const char* fen, const char* moves) {
  if (!startGame(game, fen)) return false;
  std::istringstream words(moves);
  for (std::string text; words >> text;) {
    const Move move = legalMoveNamed(game.pos, text);
    if (move == NoMove) return false;
    playMove(game, move);
  }
  return true;
}

struct VerdictCase {
  const char* fen;
  const char* moves;
  int plies;           // the game's length so far, for the length cap of 200
  const char* result;  // "" while the game goes on
  const char* reason;
};

constexpr int CapPlies = 200;

// clang-format off
constexpr VerdictCase VerdictCases[] = {
    {StartFen, "f2f3 e7e5 g2g4 d8h4", 4, "0-1", "Black mates"},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", 1, "1-0", "White mates"},
    {"k7/8/8/2Q5/8/8/8/7K w - - 0 1", "c5c7", 1, "1/2-1/2", "Draw by stalemate"},
    {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d2", 1, "1/2-1/2", "Draw by insufficient material"},
    {"3bk3/8/8/8/8/8/8/2B1K3 w - - 0 1", "c1d2", 1, "1/2-1/2", "Draw by insufficient material"},
    {"2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", "c1d2", 1, "", ""},  // bishops on both colours
    {"4k3/8/8/8/8/8/8/2N1KN2 w - - 0 1", "e1d2", 1, "", ""},   // two knights can mate
    {StartFen, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", 8, "1/2-1/2", "Draw by threefold repetition"},
    {StartFen, "g1f3 g8f6 f3g1 f6g8", 4, "", ""},  // twice is not enough
    {"4k3/8/8/8/8/8/8/R3K3 w - - 99 80", "a1a2", 1, "1/2-1/2", "Draw by the fifty-move rule"},
    {"4k3/8/8/8/8/8/8/R3K3 w - - 98 80", "a1a2", 1, "", ""},
    // Mate on the hundredth quiet half move is still mate.
    {"7k/8/6K1/8/8/8/8/R7 w - - 99 80", "a1a8", 1, "1-0", "White mates"},
    {StartFen, "e2e4", CapPlies, "1/2-1/2", "Draw by adjudication: the game reached 200 plies"},
    {StartFen, "e2e4", CapPlies - 1, "", ""},
};
// clang-format on

TEST(MatchReferee, EndsGamesByTheRules) {
  auto game = std::make_unique<GameState>();
  for (const VerdictCase& c : VerdictCases) {
    ASSERT_TRUE(playFrom(*game, c.fen, c.moves)) << c.fen << " " << c.moves;
    const Verdict verdict = judgePosition(*game, c.plies, CapPlies);
    EXPECT_EQ(verdict.over, *c.result != '\0') << c.fen << " " << c.moves;
    EXPECT_EQ(verdict.result, c.result) << c.fen << " " << c.moves;
    EXPECT_EQ(verdict.reason, c.reason) << c.fen << " " << c.moves;
    if (verdict.over) {
      EXPECT_EQ(verdict.termination, c.plies == CapPlies ? "adjudication" : "normal") << c.moves;
    }
  }
  // A repetition counts positions, with an en-passant square only where a pawn
  // can take: after 1. e4 the position comes back the same, but after e2e4 next
  // to a black pawn on d4 it does not.
  ASSERT_TRUE(playFrom(*game, StartFen, "e2e4 g8f6 g1f3 f6g8 f3g1 g8f6 g1f3 f6g8 f3g1"));
  EXPECT_EQ(judgePosition(*game, 9, CapPlies).reason, "Draw by threefold repetition");
  const char* passant = "4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1";
  const std::string cycle = "e8d8 e1d1 d8e8 d1e1 ";
  ASSERT_TRUE(playFrom(*game, passant, ("e2e4 " + cycle + cycle).c_str()));
  EXPECT_FALSE(judgePosition(*game, 9, CapPlies).over);
  ASSERT_TRUE(playFrom(*game, passant, ("e2e4 " + cycle + cycle + cycle).c_str()));
  EXPECT_EQ(judgePosition(*game, 13, CapPlies).reason, "Draw by threefold repetition");
}

TEST(MatchReferee, ReadsEngineMovesAgainstTheLegalMoves) {
  struct Case {
    const char* fen;
    const char* text;
    bool legal;
    bool wellFormed;
  };
  // clang-format off
  const Case cases[] = {
      {StartFen, "e2e4", true, true},
      {StartFen, "e2e5", false, true},
      {StartFen, "e7e5", false, true},   // the other side's move
      {StartFen, "E2E4", false, false},
      {StartFen, "e2e4 ", false, false},
      {StartFen, "0000", false, false},
      {StartFen, "", false, false},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", true, true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", true, true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", "e1g1", false, true},  // no right
      {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", true, true},
      {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8n", true, true},
      {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8", false, true},   // no piece named
      {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8k", false, false},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true, true},
      {"4k3/8/8/4r3/8/8/4N3/4K3 w - - 0 1", "e2c3", false, true},  // pinned knight
  };
  // clang-format on
  auto game = std::make_unique<GameState>();
  for (const Case& c : cases) {
    ASSERT_TRUE(startGame(*game, c.fen));
    const Move move = legalMoveNamed(game->pos, c.text);
    EXPECT_EQ(move != NoMove, c.legal) << c.fen << " '" << c.text << "'";
    if (move != NoMove) {
      EXPECT_EQ(moveToUci(game->pos, move, false), c.text);
    }
    EXPECT_EQ(looksLikeUciMove(c.text), c.wellFormed) << "'" << c.text << "'";
  }
}

// With UCI_Chess960 engines castle by taking their own rook with the king.
TEST(MatchReferee, ReadsChess960CastlingAsTheKingTakingItsRook) {
  struct Case {
    const char* fen;
    const char* text;
    bool legal;
  };
  // clang-format off
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/1R2K1R1 w GB - 0 1", "e1g1", true},   // O-O onto the rook's square
      {"4k3/8/8/8/8/8/8/1R2K1R1 w GB - 0 1", "e1b1", true},   // O-O-O
      {"4k3/8/8/8/8/8/8/1R2K1R1 w GB - 0 1", "e1c1", false},  // no king move
      {"4k3/8/8/8/8/8/8/6KR w H - 0 1", "g1h1", true},               // the king stays on g1
      {"4k3/8/8/8/8/8/8/RK6 w A - 0 1", "b1a1", true},               // the king goes right
      {"4k3/8/8/8/8/8/8/RK6 w A - 0 1", "b1c1", true},               // a plain king move
      {"rk6/8/8/8/8/8/8/4K3 b a - 0 1", "b8a8", true},
      {StartFen, "e1h1", false},                                     // pieces in between
  };
  // clang-format on
  auto game = std::make_unique<GameState>();
  for (const Case& c : cases) {
    ASSERT_TRUE(startGame(*game, c.fen, true)) << c.fen;
    const Move move = legalMoveNamed(game->pos, c.text, true);
    EXPECT_EQ(move != NoMove, c.legal) << c.fen << " " << c.text;
    if (move != NoMove) {
      EXPECT_EQ(moveToUci(game->pos, move, true), c.text);
    }
  }
  // Without the option the same castling reads as the king's move.
  ASSERT_TRUE(startGame(*game, "4k3/8/8/8/8/8/8/4K2R w K - 0 1"));
  EXPECT_EQ(legalMoveNamed(game->pos, "e1h1"), NoMove);
  EXPECT_NE(legalMoveNamed(game->pos, "e1g1"), NoMove);
}

// The comment of a move comes from the last info line with a score, whatever
// follows it; lines without one, free text and malformed scores leave it.
TEST(MatchInfo, CommentsAMoveWithTheLastScoreAndDepth) {
  struct Case {
    std::vector<std::string> lines;
    double seconds;
    const char* comment;
  };
  const Case cases[] = {
      {{"info depth 12 seldepth 18 score cp 31 nodes 5000 pv e2e4 e7e5"}, 0.842, "+0.31/12 0.84s"},
      {{"info depth 9 score cp -5"}, 0.05, "-0.05/9 0.05s"},  // no pv after the score
      {{"info depth 20 score mate 3 pv h5f7"}, 1.02, "+M3/20 1.02s"},
      {{"info depth 9 score mate -2"}, 0.001, "-M2/9 0.00s"},
      {{"info score cp 0 nodes 1"}, 2, "+0.00 2.00s"},  // no depth given
      {{"info depth 7 score cp 120 lowerbound pv d2d4"}, 0.1, "+1.20/7 0.10s"},
      {{"info depth 5 score cp 40 pv e2e4", "info depth 6 seldepth 9 nodes 800",
        "info string score cp 999 depth 1", "info currmove e2e4 currmovenumber 1"},
       0.2,
       "+0.40/5 0.20s"},
      {{"info depth 5 score cp 40", "info depth 6 score wdl 500"}, 0.2, "+0.40/5 0.20s"},
      {{"information depth 3 score cp 7", "info depth 4 score cp"}, 0.3, "0.30s"},
      {{}, 12.345, "12.35s"},
      // Numbers no engine means are held within a million, so that none overflows.
      {{"info depth 9 score mate -2147483648"}, 0.5, "-M1000000/9 0.50s"},
      {{"info depth 99999999999 score cp 99999999999"}, 0.5, "+10000.00/1000000 0.50s"},
  };
  for (const Case& c : cases) {
    SearchInfo info;
    for (const std::string& line : c.lines) readInfo(line, info);
    EXPECT_EQ(moveComment(info, c.seconds), c.comment) << (c.lines.empty() ? "" : c.lines[0]);
  }
}

TEST(MatchOpenings, ReadsMoveListsAndFens) {
  const std::string text =
      "# a comment\n"
      "\n"
      "1. e4 e5 2. Nf3 Nc6 3. Bb5 {Ruy Lopez}\r\n"
      "  d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7 \n"
      "1. e4 c5 2. Nf3 d6 3. Bb5 Bd7 4. Bxd7 {check sign missing}\n"
      "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\n";
  std::vector<Opening> openings;
  std::string error;
  ASSERT_TRUE(readOpenings(text, openings, error)) << error;
  ASSERT_EQ(openings.size(), 4u);
  EXPECT_EQ(openings[0].name, "Ruy Lopez");
  EXPECT_EQ(openings[0].sanMoves, (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6", "Bb5"}));
  EXPECT_EQ(openings[0].uciMoves,
            (std::vector<std::string>{"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}));
  EXPECT_EQ(openings[1].name, "");
  EXPECT_EQ(openings[1].uciMoves.size(), 8u);
  EXPECT_EQ(openings[2].sanMoves.back(), "Bxd7+");  // written in standard SAN
  EXPECT_EQ(openings[3].fen, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40");
  EXPECT_TRUE(openings[3].sanMoves.empty());

  struct BadCase {
    const char* text;
    const char* error;
  };
  const BadCase bad[] = {
      {"1. e4 e5\n1. e4 e6 2. Ke3\n", "line 2: move Ke3 is not a legal move in SAN"},
      {"1. e4 {unclosed\n", "line 1: unclosed comment"},
      {"8/8/8/8/8/8/8/8 w - - 0 1\n", "line 1: not a playable FEN"},
      {"1. f3 e5 2. g4 Qh4#\n", "line 1: the game is already over"},
      {"k7/8/1Q6/8/8/8/8/7K b - - 0 1\n", "line 1: the game is already over"},
      {"# nothing\n\n", "no openings"},
  };
  for (const BadCase& c : bad) {
    openings.clear();
    EXPECT_FALSE(readOpenings(c.text, openings, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// The built-in list is what a match plays by default: every line must read, and
// a pair per line must add a new game.
TEST(MatchOpenings, BuiltInListIsVariedAndEveryLineShort) {
  std::vector<Opening> openings;
  std::string error;
  ASSERT_TRUE(readOpenings(BuiltInOpenings, openings, error)) << error;
  EXPECT_GE(openings.size(), 50u);
  std::set<std::string> lines, names;
  for (const Opening& opening : openings) {
    std::string line;
    for (const std::string& move : opening.uciMoves) line += move + " ";
    EXPECT_TRUE(opening.fen.empty()) << line;
    EXPECT_GE(opening.uciMoves.size(), 4u) << line;
    EXPECT_LE(opening.uciMoves.size(), 10u) << line;
    EXPECT_FALSE(opening.name.empty()) << line;
    EXPECT_TRUE(lines.insert(line).second) << "repeated: " << line;
    EXPECT_TRUE(names.insert(opening.name).second) << "repeated: " << opening.name;
  }
}

// Numbers 0, 518 and 959 are the first, the standard and the last arrangement;
// every number gives a different legal start with the king between its rooks
// and the bishops on squares of both colours.
TEST(MatchOpenings, Chess960StartPositionsFollowTheNumbering) {
  EXPECT_EQ(chess960Fen(0), "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1");
  EXPECT_EQ(chess960Fen(518), StartFen);
  EXPECT_EQ(chess960Fen(959), "rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w KQkq - 0 1");
  const std::vector<Opening> openings = chess960Openings();
  ASSERT_EQ(openings.size(), size_t(Chess960Positions));
  EXPECT_EQ(openings[518].name, "Chess960 #518");
  std::set<std::string> ranks;
  auto game = std::make_unique<GameState>();
  for (const Opening& opening : openings) {
    const std::string rank = opening.fen.substr(opening.fen.find_last_of('/') + 1, 8);
    EXPECT_TRUE(ranks.insert(rank).second) << opening.fen;
    const size_t king = rank.find('K'), rook = rank.find('R'), lastRook = rank.rfind('R');
    EXPECT_TRUE(rook < king && king < lastRook) << opening.fen;
    EXPECT_NE(rank.find('B') % 2, rank.rfind('B') % 2) << opening.fen;
    ASSERT_TRUE(startGame(*game, opening.fen.c_str(), true)) << opening.fen;
    EXPECT_EQ(game->pos.castleRights, 15) << opening.fen;
  }
}

// Hand-computed values; n games, score p, per-game variance v = (W (1-p)^2 +
// D (1/2-p)^2 + L p^2) / n, interval p +- 1.96 sqrt(v / n).
TEST(MatchStats, EloAndIntervalFromTheScore) {
  struct Case {
    MatchScore score;
    double elo, lower, upper;
  };
  const Case cases[] = {
      // p = 0.5, v = 0.15, p +- 0.07591: 0.42409 and 0.57591.
      {{30, 40, 30}, 0.0, -53.158, 53.158},
      // p = 0.7: 400 log10(0.7 / 0.3) = 147.19; v = 0.16, p +- 0.0784.
      {{60, 20, 20}, 147.191, 86.225, 218.252},
      // p = 0.125: -400 log10(7) = -338.04; v = 0.0859375 / 1.
      {{10, 5, 85}, -338.039, -466.048, -256.441},
  };
  for (const Case& c : cases) {
    const EloEstimate e = eloEstimate(c.score);
    EXPECT_NEAR(e.elo, c.elo, 0.001) << c.score.wins;
    EXPECT_NEAR(e.lower, c.lower, 0.001) << c.score.wins;
    EXPECT_NEAR(e.upper, c.upper, 0.001) << c.score.wins;
  }
  EXPECT_NEAR(eloFromScore(0.75), 190.849, 0.001);  // 400 log10(3)
  EXPECT_NEAR(scoreFromElo(190.849), 0.75, 1e-6);
  // All won, all lost, nothing played.
  EXPECT_TRUE(std::isinf(eloEstimate({5, 0, 0}).elo) && eloEstimate({5, 0, 0}).elo > 0);
  EXPECT_TRUE(std::isinf(eloEstimate({0, 0, 5}).elo) && eloEstimate({0, 0, 5}).elo < 0);
  const EloEstimate none = eloEstimate({0, 0, 0});
  EXPECT_EQ(none.elo, 0.0);
  EXPECT_FALSE(std::signbit(none.elo));
  EXPECT_EQ(none.lower, 0.0);
}

// LLR = n (s1 - s0) (2p - s0 - s1) / (2v), s = 1 / (1 + 10^(-elo/400)).
TEST(MatchStats, SprtLogLikelihoodRatioAndBounds) {
  // s0 = 0.5, s1 = 0.514387; p = 0.7, v = 0.16:
  // 100 * 0.014387 * 0.385613 / 0.32 = 1.7337.
  EXPECT_NEAR(sprtLlr({60, 20, 20}, 0, 10), 1.73371, 1e-4);
  // p = 0.5 lies nearer elo0 = 0 than elo1 = 5: a small negative LLR.
  EXPECT_NEAR(sprtLlr({30, 40, 30}, 0, 5), -0.017256, 1e-5);
  EXPECT_NEAR(sprtLlr({400, 300, 300}, -5, 5), 4.17106, 1e-4);
  EXPECT_EQ(sprtLlr({3, 0, 0}, 0, 5), 0.0);  // no spread yet
  EXPECT_EQ(sprtLlr({0, 0, 0}, 0, 5), 0.0);

  const SprtBounds usual = sprtBounds(0.05, 0.05);
  EXPECT_NEAR(usual.lower, -2.944439, 1e-6);  // ln(0.05 / 0.95)
  EXPECT_NEAR(usual.upper, 2.944439, 1e-6);
  const SprtBounds uneven = sprtBounds(0.05, 0.1);
  EXPECT_NEAR(uneven.lower, -2.251292, 1e-6);  // ln(0.1 / 0.95)
  EXPECT_NEAR(uneven.upper, 2.890372, 1e-6);   // ln(0.9 / 0.05)

  EXPECT_EQ(sprtDecision(2.95, usual), SprtDecision::AcceptH1);
  EXPECT_EQ(sprtDecision(-2.95, usual), SprtDecision::AcceptH0);
  EXPECT_EQ(sprtDecision(2.9, usual), SprtDecision::Continue);
  EXPECT_EQ(sprtDecision(-2.9, usual), SprtDecision::Continue);
}

}  // namespace

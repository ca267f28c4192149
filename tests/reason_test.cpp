// The reasons for a marked move, read from given lines on small positions: a
// mate allowed and one missed, material lost and missed (a piece, the
// exchange, pawns), the tactics that win a piece (a fork, a pin, a discovered
// attack, a piece left undefended), a win left after the opponent's mistake,
// and what the best move does where nothing concrete is lost. Each sentence is
// checked against the line it is read from.
#include "tools/review/reason.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "movegen/perft.h"
#include "tools/pgn/pgn.h"
#include "tools/review/review.h"

namespace {

// Kept off the stack: a position holds its whole key history.
Position fixturePosition;
Position walkPosition;

// The moves of a line given in UCI text, played from pos.
std::vector<Move> lineMoves(const Position& pos, const std::string& uciMoves) {
  walkPosition = pos;
  std::vector<Move> moves;
  std::istringstream words(uciMoves);
  std::string word;
  while (words >> word) {
    MoveList legal;
    generateLegalMoves(walkPosition, legal);
    Move found = NoMove;
    for (int i = 0; i < legal.count; ++i)
      if (moveToUci(walkPosition, legal.moves[i], false) == word) found = legal.moves[i];
    EXPECT_NE(found, NoMove) << word << " in " << uciMoves;
    if (found == NoMove) break;
    moves.push_back(found);
    UndoRecord undo;
    makeMove(walkPosition, undo, found);
  }
  return moves;
}

constexpr int MateIn(int plies) { return MateScore - plies; }

struct ReasonCase {
  const char* name;
  const char* fen;
  const char* bestLine;  // UCI
  int bestScore;         // for the mover
  const char* playedLine;
  int playedScore;
  Mark mark;
  Mark previousMark;
  ReasonKind kind;
  TacticKind tactic;
  int mateIn;
  const char* piece;
  const char* square;
  const char* move;
  const char* text;
};

const ReasonCase ReasonCases[] = {
    {"a mate allowed: the rook leaves the back rank", "3r2k1/5ppp/8/8/8/8/5PPP/2R3K1 w - - 0 20",
     "h2h3 g8f8", 0, "c1c7 d8d1", -MateIn(2), Mark::Blunder, Mark::None, ReasonKind::AllowsMate,
     TacticKind::None, 1, "", "", "20... Rd1#", "Allows mate in 1: 20... Rd1#."},
    {"a mate missed: the queen is given for the back rank",
     "3rr1k1/5ppp/8/8/8/8/1q2QPPP/4R1K1 w - - 0 24", "e2e8 d8e8 e1e8", MateIn(3), "h2h3 b2e2 e1e2",
     -700, Mark::Blunder, Mark::None, ReasonKind::MissesMate, TacticKind::None, 2, "", "",
     "24. Qxe8+", "Missed mate in 2: 24. Qxe8+ Rxe8 25. Rxe8#."},
    {"a piece lost: the knight steps where a pawn takes it",
     "6k1/5p1p/6p1/8/3N4/8/5PPP/6K1 w - - 0 13", "g1f1 g8f8", 0, "d4f5 g6f5 g1f1", -290,
     Mark::Blunder, Mark::None, ReasonKind::LosesMaterial, TacticKind::None, 0, "knight", "f5",
     "13... gxf5", "Loses the knight on f5 to 13... gxf5."},
    {"a trade that loses the exchange", "6k1/5ppp/4b3/8/8/8/6PP/4R1K1 w - - 0 20", "g1f1 g8f8", 0,
     "e1e6 f7e6 g1f2", -190, Mark::Mistake, Mark::None, ReasonKind::LosesMaterial, TacticKind::None,
     0, "exchange", "e6", "20... fxe6", "Loses the exchange to 20... fxe6."},
    {"a piece missed: the knight could take the undefended one",
     "6k1/5ppp/8/4n3/8/5N2/5PPP/6K1 w - - 0 24", "f3e5 g8f8", 300, "g1f1 e5f3 g2f3", 0,
     Mark::Blunder, Mark::None, ReasonKind::MissesMaterial, TacticKind::None, 0, "knight", "e5",
     "24. Nxe5", "Missed 24. Nxe5, winning a knight."},
    // The knight attacks the loose pawn on b2 too, but a pawn is not what it wins.
    {"a fork: the pawn no longer guards d3", "6k1/6pp/8/4n3/8/8/PPP2QPP/4R1K1 w - - 0 25",
     "f2e2 g8f8", 0, "c2c4 e5d3 f2f5 d3e1", -480, Mark::Blunder, Mark::None, ReasonKind::Tactic,
     TacticKind::Fork, 0, "rook", "e1", "25... Nd3",
     "Walks into a fork: 25... Nd3 attacks the queen on f2 and the rook on e1."},
    {"a pin: the king steps behind the queen", "6k1/3b2pp/p7/8/8/8/P3QPPP/6K1 w - - 0 15",
     "h2h3 g8f8", 0, "g1f1 d7b5 e2b5 a6b5", -650, Mark::Blunder, Mark::None, ReasonKind::Tactic,
     TacticKind::Pin, 0, "queen", "e2", "15... Bb5",
     "Walks into a pin: 15... Bb5 pins the queen on e2 to the king."},
    {"a discovered attack: the knight's check opens the rook onto the queen",
     "3r2k1/5ppp/8/8/3n4/8/5PPP/1Q4K1 w - - 0 15", "h2h3 g8f8", 0, "b1d1 d4f3 g2f3 d8d1", -650,
     Mark::Blunder, Mark::None, ReasonKind::Tactic, TacticKind::DiscoveredAttack, 0, "queen", "d1",
     "15... Nf3+",
     "Walks into a discovered attack: 15... Nf3+ opens the line of the rook on d8 to the queen "
     "on d1."},
    {"a piece left undefended: the pawn that guarded the knight moves on",
     "6k1/6pp/5b2/8/8/2N5/1P4PP/6K1 w - - 0 20", "g1f1 g8f8", 0, "b2b4 f6c3", -300, Mark::Blunder,
     Mark::None, ReasonKind::Tactic, TacticKind::Undefended, 0, "knight", "c3", "20... Bxc3",
     "Leaves the knight on c3 undefended, and 20... Bxc3 takes it."},
    {"two pawns lost to the rook", "6k1/1r3ppp/8/8/8/8/PP4PP/2R3K1 w - - 0 30", "c1c2 g8f8", 0,
     "c1c7 b7b2 g1f1 b2a2", -200, Mark::Mistake, Mark::None, ReasonKind::LosesMaterial,
     TacticKind::None, 0, "pawn", "b2", "30... Rxb2", "Loses two pawns: 30... Rxb2 31. Kf1 Rxa2."},
    {"a pawn let through: the knight leaves its blockade",
     "6k1/8/8/8/8/8/1p1N2PP/6K1 w - - 0 40", "d2b1 g8f7", 0, "d2e4 b2b1q g1f2 b1b6", -850,
     Mark::Blunder, Mark::None, ReasonKind::LosesMaterial, TacticKind::None, 0, "queen", "b1",
     "40... b1=Q+", "Lets a pawn promote: 40... b1=Q+."},
    {"a win missed after the opponent left the queen", "6k1/5ppp/8/4q3/8/5N2/5PPP/6K1 w - - 0 23",
     "f3e5 g8f8", 900, "h2h3 e5e4", -700, Mark::Blunder, Mark::Blunder, ReasonKind::MissedWin,
     TacticKind::None, 0, "queen", "e5", "23. Nxe5", "Missed the win: 23. Nxe5 wins the queen."},
    {"a win missed where the best line wins no more than a pawn",
     "6k1/5ppp/8/4p3/8/5N2/5PPP/R5K1 w - - 0 23", "f3e5 g8f8", 700, "h2h3 e5e4", 350,
     Mark::Mistake, Mark::Blunder, ReasonKind::MissedWin, TacticKind::None, 0, "pawn", "e5",
     "23. Nxe5", "Missed the win: 23. Nxe5 wins a pawn."},
    {"a win missed where the best line wins nothing",
     "6k1/5ppp/8/4p3/8/5N2/5PPP/R5K1 w - - 0 23", "a1a7 g8f8", 700, "h2h3 e5e4", 350,
     Mark::Mistake, Mark::Blunder, ReasonKind::MissedWin, TacticKind::None, 0, "", "",
     "23. Ra7", "Missed the win: 23. Ra7 keeps a winning game."},
    {"the same without the opponent's mistake is material missed",
     "6k1/5ppp/8/4q3/8/5N2/5PPP/6K1 w - - 0 23", "f3e5 g8f8", 900, "h2h3 e5e4", -700, Mark::Blunder,
     Mark::None, ReasonKind::MissesMaterial, TacticKind::None, 0, "queen", "e5", "23. Nxe5",
     "Missed 23. Nxe5, winning a queen."},
    {"nothing concrete: what the best move does",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3 d7d5", 30, "g2g4 d7d5", -70,
     Mark::Mistake, Mark::None, ReasonKind::Positional, TacticKind::None, 0, "", "", "1. Nf3",
     "1. Nf3 develops the knight, better by 1.00."},
    {"an inaccuracy gets only a concrete reason",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3 d7d5", 30, "g2g4 d7d5", -20,
     Mark::Inaccuracy, Mark::None, ReasonKind::None, TacticKind::None, 0, "", "", "", ""},
};

TEST(Reason, NamesTheConsequenceTheLinesShow) {
  for (const ReasonCase& c : ReasonCases) {
    SCOPED_TRACE(c.name);
    setupPosition(fixturePosition, c.fen);
    const MoveLines lines{fullMoveNumber(c.fen),
                          {c.bestScore, lineMoves(fixturePosition, c.bestLine)},
                          {c.playedScore, lineMoves(fixturePosition, c.playedLine)},
                          c.mark,
                          c.previousMark};
    const Reason reason = explainMove(fixturePosition, lines);
    EXPECT_EQ(reasonName(reason.kind), std::string(reasonName(c.kind)));
    EXPECT_EQ(tacticName(reason.tactic), std::string(tacticName(c.tactic)));
    EXPECT_EQ(reason.mateIn, c.mateIn);
    EXPECT_EQ(reason.piece, c.piece);
    EXPECT_EQ(reason.square, c.square);
    EXPECT_EQ(reason.move, c.move);
    EXPECT_EQ(reason.text, c.text);
  }
}

// A best move that gives up material by exchange is brilliant where its own
// line wins it back, not with the next move but later, or mates; a capture
// that risks nothing, or a piece given for nothing, is not.
struct BrilliantCase {
  const char* fen;
  const char* line;
  int score;
  const char* text;
};

const BrilliantCase BrilliantCases[] = {
    // The bishop is given for the queen the next move takes: a trade, however
    // well found, gives nothing up.
    {"3q2k1/5ppp/8/8/8/3B4/5PPP/3Q2K1 w - - 0 18", "d3h7 g8h7 d1d8", 700, ""},
    // The rook is given to draw the king into the knight's fork, which wins
    // the queen two moves later.
    {"3q2k1/6p1/8/6N1/8/B7/5PP1/6KR w - - 0 30", "h1h8 g8h8 g5f7 h8g8 f7d8", 500,
     "Brilliant: gives up the rook on h8 and wins back more: 30... Kxh8 31. Nf7+ Kg8 32. "
     "Nxd8."},
    {"2r4k/6pp/7N/8/2Q5/8/6PP/6K1 w - - 0 30", "c4g8 c8g8 h6f7", MateIn(3),
     "Brilliant: gives up the queen on g8 and mates in 2."},
    // Two rooks for the queen is no sacrifice by exchange, mate or not.
    {"3rr1k1/5ppp/8/8/8/8/1q2QPPP/4R1K1 w - - 0 24", "e2e8 d8e8 e1e8", MateIn(3), ""},
    {"6k1/5ppp/8/4n3/8/5N2/5PPP/6K1 w - - 0 24", "f3e5 g8f8", 300, ""},
    {"6k1/5p1p/6p1/8/3N4/8/5PPP/6K1 w - - 0 13", "d4f5 g6f5 g1f1", -290, ""},
};

TEST(Reason, CallsASacrificeBrilliantOnlyWhereItsLineWinsItBack) {
  for (const BrilliantCase& c : BrilliantCases) {
    setupPosition(fixturePosition, c.fen);
    const SearchLine line{c.score, lineMoves(fixturePosition, c.line)};
    EXPECT_EQ(brilliantText(fixturePosition, fullMoveNumber(c.fen), line), c.text) << c.fen;
  }
}

}  // namespace

namespace {

constexpr ReviewLimit TestLimit = {ReviewLimit::Kind::Depth, 8};

ReviewGame gameOf(const char* pgn) {
  const std::vector<GameLoad> loads = loadGames(pgn);
  EXPECT_TRUE(loads.size() == 1 && loads[0].ok);
  return loads.empty() ? ReviewGame{} : loads[0].game;
}

Annotation reviewed(const ReviewGame& game) {
  std::vector<PositionRecord> records;
  for (int i = 0; i <= int(game.moves.size()); ++i)
    records.push_back(analysePosition(game, i, TestLimit));
  return annotateGame(game, records);
}

bool has(const std::string& text, const std::string& part) {
  std::string flat = text;
  for (char& c : flat)
    if (c == '\n') c = ' ';
  return flat.find(part) != std::string::npos;
}

// The knight on a8 has one way out, to b6 under the pawn; every other move
// leaves it to the queen. The second look agrees, and the move gets its "!".
TEST(Reason, PraisesTheOnlyMoveThatKeepsTheEvaluation) {
  const ReviewGame game = gameOf(
      "[FEN \"Nq2kbnr/1p3p2/p1n1p1p1/2P1P2p/1P3P1P/P2p3R/6P1/R1BQK3 w Qk - 1 17\"]\n\n"
      "17. Nb6 Qc7 *");
  const Annotation annotation = reviewed(game);
  ASSERT_EQ(annotation.moves.size(), 2u);
  EXPECT_EQ(annotation.moves[0].good, GoodMove::Only);
  EXPECT_EQ(annotation.moves[0].mark, Mark::None);
  EXPECT_TRUE(has(annotation.pgn, "17. Nb6 $1 {[%eval ")) << annotation.pgn;
  EXPECT_TRUE(has(annotation.pgn, "Only move.}")) << annotation.pgn;
  EXPECT_TRUE(has(annotation.json, "\"nag\":1,")) << annotation.json;
  EXPECT_TRUE(has(annotation.json, "\"good\":\"only\",\"goodText\":\"Only move.\""))
      << annotation.json;
}

// The queen goes to g8 to be taken, and the knight mates: a sacrifice its
// line wins back with mate. Taking back on the square the opponent just took
// on is no sacrifice, and no only move.
TEST(Reason, PraisesASacrificeThatItsLineWinsBack) {
  const ReviewGame game =
      gameOf("[FEN \"3r3k/6pp/7N/8/2Q5/8/6PP/6K1 w - - 0 30\"]\n\n30. Qg8+ Rxg8 31. Nf7# 1-0");
  const Annotation annotation = reviewed(game);
  ASSERT_EQ(annotation.moves.size(), 3u);
  EXPECT_EQ(annotation.moves[0].good, GoodMove::Brilliant);
  EXPECT_EQ(annotation.moves[1].good, GoodMove::None);
  EXPECT_TRUE(has(annotation.pgn,
                  "30. Qg8+ $3 {[%eval #1] Brilliant: gives up the queen on g8 and mates in 2.}"))
      << annotation.pgn;
  EXPECT_TRUE(has(annotation.json, "\"nag\":3,")) << annotation.json;
  EXPECT_TRUE(has(annotation.json, "\"good\":\"brilliant\"")) << annotation.json;
}

}  // namespace

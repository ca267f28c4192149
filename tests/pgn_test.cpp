// The PGN reader behind vell-tool pgncheck and review: SAN read and written
// against the legal moves (Chess960 castling too), FEN written, game records
// split into tags, moves, comments and results with their lines, replays that
// find bad moves and classify how games end, and the command itself.
#include "tools/pgn/pgn.h"
#include "tools/pgn/stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "board/movetext.h"
#include "board_helpers.h"
#include "movegen/perft.h"
#include "processes.h"
#include "tools/pgn/fen.h"
#include "tools/review/review.h"

namespace {

// One SAN reading: the text, the position it is read in, and the outcome expected. In the table a
// move goes with Matched and NonStandard, while Illegal, Ambiguous and Malformed leave no move.
struct SanCase {
  const char* fen;
  const char* san;
  // NonStandard still identifies a single move but spells it differently from the exact form, as
  // in Ng1f3 from the start position, where Nf3 would do.
  SanStatus status;
  const char* move;  // coordinate text of the move read, "" for none
};

// The knights on b1 and f3 both reach d2. They differ in file and in rank, and the file takes
// precedence, so Nbd2 is exact and N1d2 is not.
constexpr const char* TwoKnights = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
// The rooks on a1 and a5 share a file and both reach a3, so only the rank can tell them apart.
constexpr const char* TwoRooks = "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1";
// All three queens reach b3. The one on a4 shares its rank with c4 and its file with a2, so it
// needs its whole square; c4 is alone on its file and a2 on its rank.
constexpr const char* ThreeQueens = "7k/8/8/8/Q1Q5/8/Q7/4K3 w - - 0 1";
constexpr const char* TwoBishops = "4k3/8/8/8/8/8/8/B1B1K3 w - - 0 1";
// Nothing stands between the kings and rooks, so castling depends on the rights alone. A castling
// move must be written as such: Kg1 is no king move from e1.
constexpr const char* Castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
// The pawn can push to e8 or take the rook on d8. A queen on e8 checks h8 along the rank, while a
// knight or bishop on d8 gives no check and takes no sign.
constexpr const char* Promotion = "3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1";
// The capture on d6 lands on an empty square, so the x in exd6 must be accepted although nothing
// stands there.
constexpr const char* EnPassant = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
constexpr const char* FoolsMate = "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2";
// The knight takes on d5 but finds e4 empty, which tests the x both ways: left out of a capture,
// and written where nothing is taken.
constexpr const char* Capture = "4k3/8/8/3p4/8/2N5/8/4K3 w - - 0 1";

using S = SanStatus;

// clang-format off
constexpr SanCase SanCases[] = {
    {StartFen,    "Nf3",     S::Matched,     "g1f3"},
    {StartFen,    "e4!?",    S::Matched,     "e2e4"},
    {StartFen,    "e5",      S::Illegal,     ""},     // Black's move
    {StartFen,    "Nd2",     S::Illegal,     ""},     // own pawn on d2
    {StartFen,    "Ng1f3",   S::NonStandard, "g1f3"}, // needless disambiguation
    {StartFen,    "Xe4",     S::Malformed,   ""},
    {StartFen,    "e9",      S::Malformed,   ""},
    {StartFen,    "",        S::Malformed,   ""},
    {TwoKnights,  "Nd2",     S::Ambiguous,   ""},
    {TwoKnights,  "Nbd2",    S::Matched,     "b1d2"},
    {TwoKnights,  "Nfd2",    S::Matched,     "f3d2"},
    {TwoKnights,  "N1d2",    S::NonStandard, "b1d2"}, // the file is enough
    {TwoRooks,    "Ra3",     S::Ambiguous,   ""},
    {TwoRooks,    "R1a3",    S::Matched,     "a1a3"},
    {TwoRooks,    "R5a3",    S::Matched,     "a5a3"},
    {ThreeQueens, "Qb3",     S::Ambiguous,   ""},
    {ThreeQueens, "Qa4b3",   S::Matched,     "a4b3"}, // file and rank both shared
    {ThreeQueens, "Qcb3",    S::Matched,     "c4b3"},
    {ThreeQueens, "Q2b3",    S::Matched,     "a2b3"},
    {TwoBishops,  "Bb2",     S::Ambiguous,   ""},     // two bishops on dark squares
    {TwoBishops,  "Bab2",    S::Matched,     "a1b2"},
    {Castles,     "O-O",     S::Matched,     "e1g1"},
    {Castles,     "O-O-O",   S::Matched,     "e1c1"},
    {Castles,     "0-0",     S::NonStandard, "e1g1"},
    {Castles,     "Kg1",     S::Illegal,     ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1",  "O-O",  S::Illegal, ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R b kq - 0 1", "O-O",  S::Matched, "e8g8"},
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1",     "O-O+", S::Matched, "e1g1"},  // the rook checks
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1",     "O-O",  S::NonStandard, "e1g1"},
    {Promotion,   "e8=Q+",   S::Matched,     "e7e8q"},
    {Promotion,   "e8=Q",    S::NonStandard, "e7e8q"}, // check sign missing
    {Promotion,   "e8Q+",    S::NonStandard, "e7e8q"},
    {Promotion,   "e8",      S::Ambiguous,   ""},      // no piece named
    {Promotion,   "exd8=N",  S::Matched,     "e7d8n"},
    {Promotion,   "exd8=B",  S::Matched,     "e7d8b"},
    {Promotion,   "e8=K",    S::Malformed,   ""},
    {EnPassant,   "exd6",    S::Matched,     "e5d6"},
    {EnPassant,   "e6",      S::Matched,     "e5e6"},
    {EnPassant,   "dxe6",    S::Illegal,     ""},
    {FoolsMate,   "Qh4#",    S::Matched,     "d8h4"},
    {FoolsMate,   "Qh4+",    S::NonStandard, "d8h4"},
    {FoolsMate,   "Qh4",     S::NonStandard, "d8h4"},
    {Capture,     "Nxd5",    S::Matched,     "c3d5"},
    {Capture,     "Nd5",     S::NonStandard, "c3d5"},
    {Capture,     "Nxe4",    S::NonStandard, "c3e4"},
};
// clang-format on

TEST(Pgn, ReadsSanAgainstTheLegalMoves) {
  for (const SanCase& c : SanCases) {
    Position pos = positionFrom(c.fen);
    // The text is resolved against the legal moves of this position, so the same SAN can read
    // differently from row to row: O-O matches with the right to castle and is illegal without it.
    const SanReading reading = readSan(pos, c.san);
    EXPECT_EQ(int(reading.status), int(c.status)) << c.fen << " " << c.san;
    // NoMove becomes the empty string the table uses for a failed reading. The std::string on the
    // left also makes this a comparison of contents rather than of pointers.
    EXPECT_EQ(reading.move == NoMove ? "" : std::string(moveToText(reading.move)), c.move)
        << c.fen << " " << c.san;
  }
}

// Chess960 castling in SAN by the king's landing file, wherever the king starts,
// and in UCI as the king taking its rook.
TEST(Pgn, WritesAndReadsChess960Castling) {
  // Each row is checked in both directions: the SAN is read into a move, and that move must then
  // be written back as the same SAN and as the given UCI text.
  struct Case {
    const char* fen;
    const char* san;
    const char* uci;
  };
  // clang-format off
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/RK6 w A - 0 1",           "O-O-O", "b1a1"},  // the king goes right
      {"4k3/8/8/8/8/8/8/6KR w H - 0 1",           "O-O",   "g1h1"},  // the king stays
      {"4k3/8/8/8/8/8/8/1R2K1R1 w GB - 0 1",      "O-O",   "e1g1"},
      {"4k3/8/8/8/8/8/8/1R2K1R1 w GB - 0 1",      "O-O-O", "e1b1"},
      {"1r4kr/8/8/8/8/8/8/4K3 b hb - 0 1",        "O-O",   "g8h8"},
      {"1r4kr/8/8/8/8/8/8/4K3 b hb - 0 1",        "O-O-O", "g8b8"},
  };
  // clang-format on
  for (const Case& c : cases) {
    Position pos;
    setupPosition(pos, c.fen, true);
    const SanReading reading = readSan(pos, c.san);
    // The checks below need a real move, so a failed reading ends the test here instead of passing
    // NoMove on to the writers.
    ASSERT_EQ(int(reading.status), int(SanStatus::Matched)) << c.fen << " " << c.san;
    EXPECT_EQ(moveToSan(pos, reading.move), c.san) << c.fen;
    // The last argument asks for the king-takes-rook form. In the fourth row O-O-O puts the king
    // on c1, but the text names the rook's square, e1b1.
    EXPECT_EQ(moveToUci(pos, reading.move, true), c.uci) << c.fen;
  }
}

// Writing a position's FEN and reading it again gives the same text: X-FEN
// castling letters (a file only for a rook that is not the outermost one), the
// en-passant square, both counters.
TEST(Pgn, WritesTheFenThatReadsBackAsTheSamePosition) {
  // In the last position the rooks on a8's side are not symmetrical: f8 holds a castling right
  // although b8 lies further out, so it is written f, while h8 is outermost and stays k. The c6
  // square must be kept although no white pawn can capture there.
  const char* fens[] = {
      StartFen,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
      "4k3/8/8/8/8/8/8/R3K3 b Q - 17 61",
      "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1",
      "1r3rkr/8/8/8/8/8/8/RR2K2R w KBkf - 0 9",  // inner rooks: their files
  };
  for (const char* fen : fens) {
    Position pos;
    setupPosition(pos, fen, true);
    // The position alone does not supply the full-move number, so it is taken from the original
    // text and passed along. In the fourth FEN 61 travels this way, while the 17 has to come from
    // the position.
    EXPECT_EQ(fenOf(pos, fullMoveNumber(fen)), fen);
  }
}

TEST(Pgn, EveryLegalMoveWritesADistinctSanThatReadsBack) {
  // Together these positions call for disambiguation by file, rank and square, both castlings,
  // promotions, en passant and a mate sign.
  const char* fens[] = {StartFen, ThreeQueens, TwoBishops, Castles, Promotion, EnPassant,
                        FoolsMate,
                        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"};
  for (const char* fen : fens) {
    Position pos = positionFrom(fen);
    MoveList legal;
    generateLegalMoves(pos, legal);
    // A new set for each position, since uniqueness matters only among the moves of one position;
    // the same SAN may well occur in several.
    std::set<std::string> seen;
    for (int i = 0; i < legal.count; ++i) {
      const std::string san = moveToSan(pos, legal.moves[i]);
      // insert reports false for a text already present, which would mean two legal moves share
      // one SAN.
      EXPECT_TRUE(seen.insert(san).second) << fen << " " << san;
      const SanReading reading = readSan(pos, san);
      // Matched is required, not just a readable text: a superfluous square or a missing check
      // sign would come back as NonStandard.
      EXPECT_EQ(int(reading.status), int(SanStatus::Matched)) << fen << " " << san;
      EXPECT_EQ(reading.move, legal.moves[i]) << fen << " " << san;
    }
  }
}

TEST(Pgn, SplitsARecordIntoTagsMovesAndResults) {
  const std::string text =
      "% an escaped line\n"
      "[Event \"Say \\\"hi\\\"\"]\n[White \"A\"]\n[Black \"B\"]\n\n"
      "1.e4 {opening} e5 $1 2. Nf3 (2. f4 exf4 {gambit} (2... d5)) 2... Nc6!? ; rest of line\n"
      "3. Bb5 {White wins on time} 1-0\n\n"
      "[White \"C\"]\n1. d4 *\n"
      "[White \"D\"]\n1. c4 c5\n";
  const std::vector<PgnGame> games = readPgn(text);
  ASSERT_EQ(games.size(), 3u);

  EXPECT_EQ(tagValue(games[0], "Event"), "Say \"hi\"");
  EXPECT_EQ(tagValue(games[0], "Black"), "B");
  EXPECT_EQ(tagValue(games[0], "Round"), "");
  EXPECT_EQ(games[0].moves, (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6", "Bb5"}));
  EXPECT_EQ(games[0].nags, (std::vector<std::vector<int>>{{}, {}, {1}, {}, {5}, {}}));
  EXPECT_EQ(games[0].variations[3],
            (std::vector<PgnVariation>{
                {"(", "2.", "f4", "exf4", "{gambit}", "(", "2...", "d5", ")", ")"}}));
  EXPECT_EQ(games[0].result, "1-0");
  EXPECT_EQ(games[0].finalComment, "White wins on time");
  EXPECT_EQ(games[0].syntaxError, "");

  EXPECT_EQ(tagValue(games[1], "White"), "C");
  EXPECT_EQ(games[1].moves, std::vector<std::string>{"d4"});
  EXPECT_EQ(games[1].result, "*");
  EXPECT_EQ(games[1].finalComment, "");  // no comment after the last move

  EXPECT_EQ(games[2].moves, (std::vector<std::string>{"c4", "c5"}));
  EXPECT_EQ(games[2].result, "");
  EXPECT_EQ(games[2].syntaxError, "no result");
}

// Where each move and problem stands, the comments of each move, glyphs written
// apart from their moves, a byte-order mark, and a missing result told apart
// from other faults.
TEST(Pgn, KeepsLinesAndCommentsOfEachMove) {
  const std::string text =
      "\xEF\xBB\xBF[Event \"A\"]\n\n"
      "{before} 1. e4 {[%clk 0:03:00]} e5 !? {one} {two}\n"
      "2. Nf3 +- (2. f4 {not this}) Nc6 1-0\n\n"
      "[Event \"B\"]\n\n1. d4 d5\n\n"
      "[Event \"C\"]\n\n1. c4 ) c5 *\n";
  const std::vector<PgnGame> games = readPgn(text);
  ASSERT_EQ(games.size(), 3u);
  const PgnGame& a = games[0];
  EXPECT_EQ(tagValue(a, "Event"), "A");
  EXPECT_EQ(a.syntaxError, "");
  EXPECT_EQ(a.moves, (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6"}));
  EXPECT_EQ(a.moveLines, (std::vector<int>{3, 3, 4, 4}));
  EXPECT_EQ(a.comments, (std::vector<std::string>{"before", "[%clk 0:03:00]", "one two", "", ""}));
  EXPECT_EQ(a.nags, (std::vector<std::vector<int>>{{}, {}, {5}, {18}, {}}));
  EXPECT_EQ(a.firstLine, 1);

  EXPECT_EQ(games[1].firstLine, 6);
  EXPECT_EQ(games[1].syntaxError, "no result");
  EXPECT_EQ(games[1].errorLine, 10);
  EXPECT_TRUE(games[1].onlyResultMissing);
  EXPECT_EQ(games[1].moves.size(), 2u);

  EXPECT_EQ(games[2].syntaxError, "unbalanced ')'");
  EXPECT_EQ(games[2].errorLine, 12);
  EXPECT_FALSE(games[2].onlyResultMissing);
}

// One whole game and the verdict its replay should reach. A good row fixes the way the game ends,
// a bad row part of the error message.
struct GameCase {
  const char* pgn;
  bool ok;
  GameEnd end;        // checked for good games only
  // Half-moves played before the replay stopped: 2 when 2. Ke3 is refused, but 4 when the moves
  // are fine and only the result is wrong. A game without a result is rejected before any move,
  // hence 0.
  int plies;
  const char* error;  // part of the error text of a bad game
};

using E = GameEnd;

// clang-format off
constexpr GameCase GameCases[] = {
    {"[Result \"0-1\"] 1. f3 e5 2. g4 Qh4# {Black mates} 0-1", true, E::Checkmate, 4, ""},
    {"1. f3 e5 2. g4 Qh4# 1-0",                  false, E::Checkmate, 4, "checkmate but the result is 1-0"},
    {"[Result \"1-0\"] 1. f3 e5 2. g4 Qh4# 0-1", false, E::Checkmate, 4, "Result tag 1-0"},
    {"1. e4 e5 2. Ke3 1-0",                      false, E::Other, 2, "move 2. Ke3 matches no legal move"},
    {"[FEN \"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1\"] 1. Nd2 1/2-1/2",
                                                 false, E::Other, 0, "1. Nd2 is ambiguous: "},
    {"1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7 1-0",
                                                 false, E::Other, 6, "4. Qxf7 should read Qxf7#"},
    {"1. e4 e5 2. e4-e5 1-0",                    false, E::Other, 2, "2. e4-e5 matches no legal move"},
    // Castling both ways, en passant and a promotion by capture, then adjudicated.
    {"[FEN \"r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1\"] "
     "1. exd6 O-O 2. bxa8=Q Rxa8 3. O-O-O {adjudication} 1/2-1/2", true, E::Other, 5, ""},
    {"[FEN \"k7/8/8/2Q5/8/8/8/7K w - - 0 1\"] 1. Qc7 1/2-1/2", true, E::Stalemate, 1, ""},
    {"[FEN \"k7/8/8/2Q5/8/8/8/7K w - - 0 1\"] 1. Qc7 1-0",     false, E::Stalemate, 1,
     "stalemate but the result is 1-0"},
    {"[FEN \"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1\"] 1. Kxd2 1/2-1/2", true, E::InsufficientMaterial, 1, ""},
    {"[FEN \"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1\"] 1. Kxd2 0-1",     false, E::InsufficientMaterial, 1,
     "insufficient material but the result is 0-1"},
    {"[FEN \"2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1\"] 1. Bd2 1/2-1/2", true, E::Other, 1, ""},
    {"[FEN \"3bk3/8/8/8/8/8/8/2B1K3 w - - 0 1\"] 1. Bd2 1/2-1/2",  true, E::InsufficientMaterial, 1, ""},
    {"1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 1/2-1/2",          true, E::Repetition, 8, ""},
    {"1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 {White resigns} 0-1", true, E::Other, 8, ""},
    // The double step leaves an en-passant square that no pawn can use, so the
    // position after 1. e4 comes back the same at 3. Ng1 and 5. Ng1.
    {"1. e4 Nf6 2. Nf3 Ng8 3. Ng1 Nf6 4. Nf3 Ng8 5. Ng1 1/2-1/2", true, E::Repetition, 9, ""},
    {"[FEN \"4k3/8/8/8/8/8/8/R3K3 w - - 99 80\"] 80. Ra2 1/2-1/2", true, E::FiftyMoves, 1, ""},
    {"[FEN \"4k3/8/8/8/8/8/8/R3K3 w - - 98 80\"] 80. Ra2 1/2-1/2", true, E::Other, 1, ""},
    {"[FEN \"4k3/8/8/8/8/8/8/R3K3 b - - 0 80\"] 80... Kd7 81. Ra9 1-0", false, E::Other, 1,
     "move 81. Ra9 is not SAN"},
    {"[FEN \"4k3/8/8/8/8/8/8/8 w - - 0 1\"] 1. Kd2 1-0", false, E::Other, 0, "unreadable FEN"},
    // Chess960: castling from a king on b1, which the standard game has no right for.
    {"[Variant \"Chess960\"] [FEN \"4k3/8/8/8/8/8/8/RK6 w A - 0 1\"] 1. O-O-O Ke7 1/2-1/2",
                                                 true, E::Other, 2, ""},
    {"[FEN \"4k3/8/8/8/8/8/8/RK6 w A - 0 1\"] 1. O-O-O Ke7 1/2-1/2",
                                                 false, E::Other, 0, "1. O-O-O matches no legal move"},
    {"1. e4 e5 *",                                false, E::Other, 2, "unfinished game"},
    {"1. e4 e5 2. Nf3",                           false, E::Other, 0, "no result"},
};
// clang-format on

TEST(Pgn, ReplaysGamesAndClassifiesTheirEnd) {
  for (const GameCase& c : GameCases) {
    const std::vector<PgnGame> games = readPgn(c.pgn);
    ASSERT_EQ(games.size(), 1u) << c.pgn;
    const GameReplay replay = replayGame(games[0]);
    EXPECT_EQ(replay.ok, c.ok) << c.pgn << "\n" << replay.error;
    EXPECT_EQ(replay.plies, c.plies) << c.pgn;
    // The ends are compared by name so that a mismatch prints words. A bad row needs only a
    // fragment of the message, which keeps the table free of the full wording.
    if (c.ok)
      EXPECT_EQ(gameEndName(replay.end), std::string(gameEndName(c.end))) << c.pgn;
    else
      EXPECT_NE(replay.error.find(c.error), std::string::npos) << c.pgn << "\n" << replay.error;
  }
}

// A game that goes on after the rules drew it by themselves (the fifth time a
// position stands, the seventy-fifth move without a capture or a pawn move), or
// that ends decisively there, is replayed with a warning: its moves are legal.
TEST(Pgn, WarnsOfAGamePlayedOnAfterTheRulesDrewIt) {
  const std::string shuffle = "Nf3 Nf6 Ng1 Ng8 ";
  struct Case {
    std::string pgn;
    const char* warning;  // empty for none
  };
  const Case cases[] = {
      {"1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 Nf6 6. Ng1 Ng8 7. Nf3 Nf6 8. Ng1 Ng8 "
       "1/2-1/2",
       ""},  // the start position stands for the fifth time as the game ends
      {"1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 Nf6 6. Ng1 Ng8 7. Nf3 Nf6 8. Ng1 Ng8 "
       "9. e4 1/2-1/2",
       "fivefold repetition after 8... Ng8, yet the game goes on"},
      {"1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 Nf6 6. Ng1 Ng8 7. Nf3 Nf6 8. Ng1 Ng8 "
       "{White resigns} 0-1",
       "fivefold repetition after 8... Ng8, yet the result is 0-1"},
      {"[FEN \"4k3/8/8/8/8/8/8/R3K3 w - - 148 80\"] 80. Ra2 Kd7 1/2-1/2", ""},
      {"[FEN \"4k3/8/8/8/8/8/8/R3K3 w - - 148 80\"] 80. Ra2 Kd7 81. Ra3 1/2-1/2",
       "seventy-five moves without a capture or a pawn move after 80... Kd7, yet the game goes on"},
      {"[FEN \"4k3/8/8/8/8/8/8/R3K3 w - - 148 80\"] 80. Ra2 Kd7 {time} 1-0",
       "seventy-five moves without a capture or a pawn move after 80... Kd7, yet the result is 1-0"},
  };
  for (const Case& c : cases) {
    const std::vector<PgnGame> games = readPgn(c.pgn);
    ASSERT_EQ(games.size(), 1u) << c.pgn;
    const GameReplay replay = replayGame(games[0]);
    EXPECT_TRUE(replay.ok) << c.pgn << "\n" << replay.error;
    EXPECT_EQ(replay.warning, c.warning) << c.pgn;
  }
}

// Numbers and texts beyond all reason are held where nothing overflows or
// floods a message: a full-move number near the int's end, a 50 MB move.
TEST(Pgn, HoldsHugeNumbersAndTextsWithinBounds) {
  EXPECT_EQ(fullMoveNumber("4k3/8/8/8/8/8/8/4K3 w - - 0 2147483647"), MaxFullMoveNumber);
  EXPECT_EQ(fullMoveNumber("4k3/8/8/8/8/8/8/4K3 w - - 0 99999999999999999999"), MaxFullMoveNumber);
  EXPECT_EQ(fullMoveNumber("4k3/8/8/8/8/8/8/4K3 w - - 0 -5"), 1);
  const std::vector<PgnGame> far =
      readPgn("[FEN \"4k3/8/8/8/8/8/8/R3K3 w - - 0 2147483647\"] 1. Ra2 Kd7 2. Ke2 Kxe3 *");
  ASSERT_EQ(far.size(), 1u);
  EXPECT_EQ(replayGame(far[0]).error, "move 1000000001... Kxe3 matches no legal move");

  const std::string token(50 << 20, 'x');
  const std::vector<PgnGame> long_ = readPgn("1. e4 " + token + " 1-0");
  ASSERT_EQ(long_.size(), 1u);
  const std::string error = replayGame(long_[0]).error;
  EXPECT_EQ(error, "move 1... " + token.substr(0, 77) + "... is not SAN");
  const std::vector<PgnGame> tagged = readPgn("[Result \"" + token + "\"] 1. e4 1-0");
  ASSERT_EQ(tagged.size(), 1u);
  EXPECT_EQ(replayGame(tagged[0]).error,
            "Result tag " + token.substr(0, 77) + "... but the game ends 1-0");
  const std::vector<GameLoad> loads = loadGames("[Variant \"" + token + "\"] 1. e4 *");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].error, "the variant " + token.substr(0, 77) + "... is not chess");
  EXPECT_EQ(excerpt("\xC3\xA9" + std::string(100, 'e')).size(), 80u);
  EXPECT_EQ(excerpt(std::string(76, 'a') + "\xC3\xA9" + std::string(10, 'b')),
            std::string(76, 'a') + "...");
}

// A tag read again is found at once, not by a walk over the tags before it:
// a game of 200,000 tags reads in a moment, the later value of a tag given twice
// counting.
TEST(Pgn, ReadsAGameOfManyTags) {
  std::string text;
  constexpr int Tags = 200000;
  for (int i = 0; i < Tags; ++i) text += "[T" + std::to_string(i) + " \"" + std::to_string(i) + "\"]\n";
  text += "[T7 \"again\"]\n\n1. e4 *\n";
  const std::vector<PgnGame> games = readPgn(text);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].tags.size(), size_t(Tags));
  EXPECT_EQ(tagValue(games[0], "T7"), "again");
  EXPECT_EQ(tagValue(games[0], "T199999"), "199999");
}

// A result marker inside a variation that is never closed ends nothing: the
// fault is the variation, where it opens.
TEST(Pgn, NamesAnUnclosedVariationWhereItOpens) {
  const std::vector<PgnGame> games = readPgn("[Event \"x\"]\n\n1. e4 e5\n2. Nf3 (2. d4 *\n\n");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].syntaxError, "unclosed variation");
  EXPECT_EQ(games[0].errorLine, 4);
  EXPECT_FALSE(games[0].onlyResultMissing);
}

// ---------------------------------------------------------------------------
// Files as people paste them, each read to the games it holds

std::string dataFile(const std::string& name) {
  std::ifstream file(std::string(VELL_TEST_DATA_DIR) + "/pgn/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A load as one line: "game 2: 8 plies", with "; warning line 5: ..." for a
// result in doubt, or "game 1, line 3: ..." for a game that cannot be read.
std::string loadSummary(const GameLoad& load) {
  const std::string game = "game " + std::to_string(load.number);
  if (!load.ok) return game + ", line " + std::to_string(load.line) + ": " + load.error;
  std::string text = game + ": " + std::to_string(load.game.moves.size()) + " plies";
  if (!load.warning.empty())
    text += "; warning line " + std::to_string(load.warningLine) + ": " + load.warning;
  return text;
}

struct ReaderCase {
  const char* file;
  std::vector<std::string> loads;
};

const ReaderCase ReaderCases[] = {
    // A "%" line right after the byte-order mark is escaped, not a move.
    {"byte-order-mark.pgn", {"game 1: 7 plies"}},
    // Files joined together: the second one's mark is no game's text.
    {"joined-files.pgn", {"game 1: 2 plies", "game 2: 1 plies"}},
    // A comment and a DOS end-of-file byte after the last game make no game.
    {"trailing-text.pgn", {"game 1: 4 plies"}},
    // A header without moves is a game of its own; the next keeps its tags.
    {"tags-without-moves.pgn", {"game 1, line 1: tags without moves", "game 2: 2 plies"}},
    {"en-passant.pgn", {"game 1: 8 plies"}},
    // A null move stops the main line where it stands; in a variation it is read past.
    {"null-move.pgn",
     {"game 1, line 5: move 3. -- is a null move, which the rules do not allow",
      "game 2: 4 plies"}},
    // CR LF line ends, escaped quotes and backslashes, glyphs apart, "%" lines,
    // blank lines inside a header.
    {"pasted.pgn", {"game 1: 5 plies", "game 2: 4 plies"}},
    // Long algebraic and coordinate moves, castling as the king's move, and a tag
    // given twice in one header, whose later value counts.
    {"long-algebraic.pgn", {"game 1: 18 plies", "game 2: 3 plies"}},
    {"contradicting-result.pgn",
     {"game 1: 4 plies; warning line 5: checkmate but the result is 1-0"}},
};

TEST(Pgn, ReadsEachGameOfWhatPeoplePaste) {
  for (const ReaderCase& c : ReaderCases) {
    std::vector<std::string> summaries;
    for (const GameLoad& load : loadGames(dataFile(c.file))) summaries.push_back(loadSummary(load));
    EXPECT_EQ(summaries, c.loads) << c.file;
  }
}

// Each game's own piece of the text (from where the one before ends to its
// endByte) reads alone as the same game, so that a page can keep one game of
// a large text without the rest.
TEST(Pgn, EachGamesOwnTextReadsAloneAsThatGame) {
  for (const ReaderCase& c : ReaderCases) {
    const std::string text = dataFile(c.file);
    const std::vector<PgnGame> games = readPgn(text);
    size_t begin = 0;
    for (size_t k = 0; k < games.size(); ++k) {
      const PgnGame& game = games[k];
      const std::vector<PgnGame> alone = readPgn(text.substr(begin, game.endByte - begin));
      ASSERT_EQ(alone.size(), 1u) << c.file << " game " << k + 1;
      EXPECT_EQ(alone[0].moves, game.moves) << c.file << " game " << k + 1;
      EXPECT_EQ(alone[0].comments, game.comments) << c.file << " game " << k + 1;
      EXPECT_EQ(alone[0].nags, game.nags) << c.file << " game " << k + 1;
      EXPECT_EQ(alone[0].variations, game.variations) << c.file << " game " << k + 1;
      EXPECT_EQ(alone[0].result, game.result) << c.file << " game " << k + 1;
      EXPECT_EQ(alone[0].tags.size(), game.tags.size()) << c.file << " game " << k + 1;
      begin = game.endByte;
    }
  }
}

// Everything readPgn gives of a game, its lines counted on by lineOffset and its
// end by byteOffset: two games that read alike read alike in every field.
std::string everyField(const PgnGame& g, int lineOffset, size_t byteOffset) {
  std::ostringstream text;
  for (const PgnTag& tag : g.tags) text << "[" << tag.name << "=" << tag.value << "]";
  for (size_t k = 0; k < g.moves.size(); ++k) text << " " << g.moves[k] << "@" << g.moveLines[k] + lineOffset;
  for (const std::string& comment : g.comments) text << " {" << comment << "}";
  for (const auto& nags : g.nags) {
    text << " $";
    for (int nag : nags) text << nag << ",";
  }
  for (const auto& variations : g.variations)
    for (const PgnVariation& words : variations)
      for (const std::string& word : words) text << " " << word;
  auto line = [lineOffset](int at) { return at ? at + lineOffset : 0; };
  text << " result " << g.result << " final {" << g.finalComment << "} error " << g.syntaxError
       << " first " << line(g.firstLine) << " error " << line(g.errorLine) << " result "
       << line(g.resultLine) << " end " << g.endByte + byteOffset << " only "
       << g.onlyResultMissing;
  return text.str();
}

// The games of text as the stream hands them out, reading readSize bytes at a
// time, each game's text read alone; "too long" or "failed" when it stops.
std::vector<std::string> streamedGames(const std::string& text, size_t readSize) {
  FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  PgnStream stream;
  stream.file = file;
  stream.readSize = readSize;
  std::vector<std::string> games;
  std::string piece;
  int firstLine = 0;
  size_t start = 0;
  PgnRead read;
  while ((read = nextGameText(stream, piece, firstLine)) == PgnRead::Game) {
    const std::vector<PgnGame> alone = readPgn(piece);
    EXPECT_EQ(alone.size(), 1u) << piece;
    for (const PgnGame& game : alone) games.push_back(everyField(game, firstLine - 1, start));
    start += piece.size();
  }
  if (read == PgnRead::TooLong) games.push_back("too long");
  if (read == PgnRead::Failed) games.push_back("failed");
  std::fclose(file);
  return games;
}

// Texts whose games end in every way a game ends: by its result, by the next
// game's tags, by a tag that comes again after an empty line, by the end of the
// text in a variation, a comment, a tag block or the moves; with comments, a
// byte-order mark and escaped lines between games.
const char* const EndingTexts[] = {
    "[Event \"a\"]\n\n1. e4 e5 1-0 {between} [Event \"b\"]\n1. d4 *\n% escaped\n\x1A",
    "1. e4 e5\n\n[Event \"b\"]\n1. c4 1/2-1/2",
    "[Event \"a\"]\n[Site \"x\"]\n\n[Event \"b\"]\n\n1. e4 0-1\n[Event \"c\"]\n",
    "1. e4 (1. d4 * 2. Nf3 1-0\n\n[Event \"d\"] 1. e4 1-0",
    "1. e4 {open comment 1-0\n\n[Event \"d\"] 1. e4 1-0",
    "\xEF\xBB\xBF% line\n1. e4 e5 2. Nf3 ; to the end\n Nc6 *\xEF\xBB\xBF[Event \"e\"] 1. e4 *",
    "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 1-0 1.d4 d5 0-1 1.c4 c5 1/2-1/2 {trailing}\n",
};

// Read a game at a time, the stream gives each game's text so that it reads
// alone as the game readPgn finds in the whole, in every field; whatever the
// size of the reads, so also where a read ends inside a word.
TEST(PgnStream, EachGameReadsAloneAsInTheWhole) {
  std::vector<std::string> texts(std::begin(EndingTexts), std::end(EndingTexts));
  for (const ReaderCase& c : ReaderCases) texts.push_back(dataFile(c.file));
  for (const std::string& text : texts) {
    std::vector<std::string> whole;
    for (const PgnGame& game : readPgn(text)) whole.push_back(everyField(game, 0, 0));
    for (size_t readSize : {size_t(1), size_t(3), size_t(64), size_t(1) << 20})
      EXPECT_EQ(streamedGames(text, readSize), whole) << text << "\nread size " << readSize;
  }
}

// A game's text is read up to MaxGameTextBytes and refused beyond, and so is
// the rest of the file; a directory cannot be read at all.
TEST(PgnStream, RefusesAGamePastItsLimitAndAFileThatCannotBeRead) {
  const std::string comment(MaxGameTextBytes - 100, 'c');
  EXPECT_EQ(streamedGames("1. e4 {" + comment + "} 1-0 1. d4 *", size_t(1) << 20).size(), 2u);
  const std::vector<std::string> refused =
      streamedGames("1. e4 *\n1. e4 {" + comment + std::string(200, 'c') + "} 1-0 1. d4 *",
                    size_t(1) << 20);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[1], "too long");

  PgnStream stream;
  stream.file = std::fopen(testing::TempDir().c_str(), "rb");
  ASSERT_NE(stream.file, nullptr);
  std::string text;
  int line = 0;
  EXPECT_EQ(nextGameText(stream, text, line), PgnRead::Failed);
  EXPECT_EQ(stream.error, EISDIR);
  std::fclose(stream.file);
}

// A game as pgn-extract writes it with moves in UCI: its tags and main line.
struct ExtractedGame {
  std::vector<PgnTag> tags;
  std::vector<std::string> moves;
};

std::vector<ExtractedGame> parseExtracted(const std::string& output) {
  std::vector<ExtractedGame> games;
  bool inMoves = false;  // the last game's movetext has begun
  for (const std::string& line : splitLines(output)) {
    if (startsWith(line, "[")) {
      if (games.empty() || inMoves) games.emplace_back();
      inMoves = false;
      const std::vector<PgnGame> tag = readPgn(line + " *");
      if (!tag.empty() && !tag[0].tags.empty()) games.back().tags.push_back(tag[0].tags[0]);
      continue;
    }
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      if (games.empty()) games.emplace_back();
      inMoves = true;
      // It writes a promotion's piece in capitals ("e7e8Q"), UCI in small letters.
      for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (word != "1-0" && word != "0-1" && word != "1/2-1/2" && word != "*")
        games.back().moves.push_back(word);
    }
  }
  return games;
}

// Every game that pgn-extract, a reader of long standing, finds in each file is
// read here too, with the same tags and main line, and no other game is:
// those it refuses or drops are the ones named as unreadable here.
TEST(PgnReaderTool, ReadsTheGamesPgnExtractReads) {
  const std::string extractor =
      commandOutput("command -v pgn-extract || ls /usr/games/pgn-extract 2>/dev/null");
  ASSERT_FALSE(extractor.empty())
      << "pgn-extract is missing: bash scripts/setup.sh test installs it";
  for (const ReaderCase& c : ReaderCases) {
    const std::string path = std::string(VELL_TEST_DATA_DIR) + "/pgn/" + c.file;
    const std::vector<ExtractedGame> extracted = parseExtracted(commandOutput(
        splitLines(extractor)[0] + " -s -Wuci --nocomments --novars --nonags " + path));
    std::vector<const GameLoad*> read;
    const std::vector<GameLoad> loads = loadGames(dataFile(c.file));
    for (const GameLoad& load : loads)
      if (load.ok) read.push_back(&load);
    ASSERT_EQ(read.size(), extracted.size()) << c.file;
    for (size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i]->game.uci, extracted[i].moves) << c.file << " game " << i + 1;
      for (const PgnTag& tag : read[i]->game.tags) {
        std::string theirs = "(none)";
        for (const PgnTag& other : extracted[i].tags)
          if (other.name == tag.name) theirs = other.value;
        EXPECT_EQ(tag.value, theirs) << c.file << " game " << i + 1 << " tag " << tag.name;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// vell-tool pgncheck

std::string writeTempFile(const char* name, const std::string& text) {
  const std::string path = testing::TempDir() + name;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the caller hands its path to the tool. An existing file of that name is
  // overwritten.
  std::ofstream(path) << text;
  return path;
}

TEST(PgncheckTool, PrintsALinePerGameAndFailsOnAnyBadGame) {
  // The comment after f3 must not show up in the printed line, which quotes only the final one.
  const std::string good =
      "[White \"Vell A\"]\n[Black \"Vell B\"]\n[Result \"0-1\"]\n\n"
      "1. f3 {+0.10/3 0.1s} e5 2. g4 Qh4# {Black mates} 0-1\n\n";
  const std::string bad = "[White \"Vell B\"]\n[Black \"Vell A\"]\n\n1. e4 e5 2. Ke3 {oops} 1-0\n";

  const ToolRun pass = runTool("pgncheck " + writeTempFile("pgncheck-good.pgn", good));
  EXPECT_EQ(pass.exitCode, 0);
  EXPECT_EQ(pass.lines, (std::vector<std::string>{
                            "game 1: Vell A - Vell B, 0-1, 4 plies, checkmate {Black mates}",
                            "1 games, 0 with errors"}));

  // The good game comes first, so this also shows that one bad game sets the exit code while the
  // others are still reported.
  const ToolRun fail = runTool("pgncheck " + writeTempFile("pgncheck-bad.pgn", good + bad));
  EXPECT_EQ(fail.exitCode, 1);
  ASSERT_EQ(fail.lines.size(), 3u);
  // The 2 plies are those before the refused king move, and the final comment is printed after the
  // error as it is for a good game.
  EXPECT_EQ(fail.lines[1],
            "game 2: Vell B - Vell A, 1-0, 2 plies, ERROR: move 2. Ke3 matches no legal move {oops}");
  EXPECT_EQ(fail.lines[2], "2 games, 1 with errors");

  // A file without any game counts as a failure, not as zero errors.
  EXPECT_EQ(runTool("pgncheck " + writeTempFile("pgncheck-empty.pgn", "\n")).exitCode, 1);
}

// Exit code 2 keeps a wrong call apart from the 1 given for bad games. A file that cannot be
// opened belongs to the first kind.
TEST(PgncheckTool, BadArgumentsExitWithUsage) {
  for (const char* arguments : {"pgncheck", "pgncheck a.pgn b.pgn", "pgncheck /nonexistent/x.pgn"}) {
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_TRUE(run.lines.empty()) << arguments;
  }
}

}  // namespace

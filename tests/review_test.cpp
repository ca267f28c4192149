// The game review: a hung queen found and marked with the move that keeps it,
// the best move and a prolonged mate left unmarked, moves judged from their
// weighing, the same review whatever the order of its steps, a move tried
// instead, and vell-tool review on a file of games of every kind, one of them
// broken, in one process and in several.
#include "tools/review/review.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "processes.h"
#include "search/wdl.h"

namespace {

constexpr ReviewLimit TestLimit = {ReviewLimit::Kind::Depth, 8};

// The start position without castling rights: the book knows none of its
// positions, so that every move is judged.
const std::string OutOfBook = "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1\"]\n\n";

// A record of a searched position with nothing in it yet: each test sets what it needs.
PositionRecord blankRecord() {
  PositionRecord record{};
  record.depth = 1;
  return record;
}

std::vector<PositionRecord> analyseAll(const ReviewGame& game,
                                       const ReviewLimit& limit = TestLimit) {
  std::vector<PositionRecord> records(game.moves.size() + 1);
  for (int i = 0; i <= int(game.moves.size()); ++i)
    records[size_t(i)] = analysePosition(game, i, limit);
  return records;
}

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// True when text holds part, with line breaks read as blanks (movetext wraps).
bool contains(const std::string& text, const std::string& part) {
  std::string flat = text;
  for (char& c : flat)
    if (c == '\n') c = ' ';
  return flat.find(part) != std::string::npos;
}

// 4. Qxd4 leaves the queen to the knight on c6; 4. Nxd4 takes back as it should.
TEST(Review, MarksAHungQueenAsABlunderWithTheMoveThatKeepsIt) {
  const std::vector<GameLoad> loads = loadGames(
      "[Event \"Club game\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"0-1\"]\n\n"
      "1. e4 e5 2. Nf3 Nc6 3. d4 exd4 4. Qxd4 Nxd4 0-1\n");
  ASSERT_EQ(loads.size(), 1u);
  ASSERT_TRUE(loads[0].ok) << loads[0].error;
  const ReviewGame& game = loads[0].game;
  const Annotation annotation = annotateGame(game, analyseAll(game));

  ASSERT_EQ(annotation.moves.size(), 8u);
  const MoveReview& hung = annotation.moves[6];
  EXPECT_EQ(hung.mark, Mark::Blunder);
  EXPECT_EQ(hung.better, "Nxd4");
  EXPECT_GE(hung.drop, BlunderDrop);
  EXPECT_GE(hung.centipawnLoss, 500);
  // Taking the queen is the best move: it loses nothing.
  EXPECT_EQ(annotation.moves[7].mark, Mark::None);
  EXPECT_EQ(annotation.moves[7].drop, 0.0);
  EXPECT_EQ(annotation.sides[White].blunders, 1);
  EXPECT_EQ(annotation.sides[Black].blunders, 0);
  EXPECT_EQ(annotation.sides[Black].mistakes, 0);
  // 1. e4 e5 2. Nf3 Nc6 3. d4 exd4 are the Scotch Game's: book moves, not counted.
  for (size_t k = 0; k < 8; ++k) EXPECT_EQ(annotation.moves[k].book, k < 6) << k;
  EXPECT_EQ(annotation.sides[White].moves, 1);
  EXPECT_EQ(annotation.sides[White].bookMoves, 3);
  EXPECT_LT(annotation.sides[White].accuracy, annotation.sides[Black].accuracy);

  const std::string& pgn = annotation.pgn;
  EXPECT_TRUE(contains(pgn, "White: 0 inaccuracies, 0 mistakes, 1 blunder,")) << pgn;
  EXPECT_TRUE(contains(pgn, "4. Qxd4 $4 {[%eval -")) << pgn;
  // The reason follows the mark's words, read from the line after the move.
  EXPECT_TRUE(contains(pgn, "Blunder. Nxd4 was best. Loses the queen on d4 for ")) << pgn;
  EXPECT_TRUE(contains(pgn, " to 4... Nxd4.}")) << pgn;
  EXPECT_TRUE(contains(pgn, "(4. Nxd4 ")) << pgn;
  EXPECT_TRUE(contains(annotation.json, "\"san\":\"Qxd4\",\"colour\":\"white\""))
      << annotation.json;
  EXPECT_TRUE(contains(annotation.json, "\"mark\":\"blunder\",\"nag\":4,\"better\":\"Nxd4\""))
      << annotation.json;
  EXPECT_TRUE(contains(annotation.json,
                       "\"reason\":\"losesMaterial\",\"tactic\":null,\"mateIn\":null,"
                       "\"piece\":\"queen\",\"square\":\"d4\",\"move\":\"4... Nxd4\","))
      << annotation.json;

  const std::vector<PgnGame> again = readPgn(pgn);
  ASSERT_EQ(again.size(), 1u);
  const GameReplay replay = replayGame(again[0]);
  EXPECT_TRUE(replay.ok) << replay.error << "\n" << pgn;
  EXPECT_EQ(replay.plies, 8);
}

// Paris 1858, 11...Nbd7: the best move. A search of the position before it
// prefers Kd8, not seeing White's attack after Nbd7 that a search of the
// position after it sees; weighed against Kd8 in one search, Nbd7 keeps its
// value and is not marked.
TEST(Review, LeavesTheBestMoveUnmarkedWhereTheSearchBeforeItMissesTheReply) {
  const std::vector<GameLoad> loads = loadGames(
      "1. e4 e5 2. Nf3 d6 3. d4 Bg4 4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6 7. Qb3 Qe7 "
      "8. Nc3 c6 9. Bg5 b5 10. Nxb5 cxb5 11. Bxb5+ Nbd7 *");
  ASSERT_TRUE(loads.size() == 1 && loads[0].ok) << loads[0].error;
  const ReviewGame& game = loads[0].game;
  const PositionRecord before = analysePosition(game, 21, DefaultReviewLimit);
  ASSERT_TRUE(before.weighed);
  EXPECT_NE(before.bestMove, game.moves[21]) << "the search before no longer misses it";
  EXPECT_LT(chancesDrop(-before.bestScore, -before.playedScore, before.materialGone),
            InaccuracyDrop)
      << before.bestScore << " " << before.playedScore;
}

// Aronian-Anand, Wijk aan Zee 2013, 19... f5: Black gives up the rook on f8
// for an attack. Weighed against Kxf8 at 8 plies, and again at 10 and 12, it
// loses the game; only at 14 plies does the attack show, and the move keeps
// what Kxf8 keeps. The mark comes from the deepest look: none.
TEST(Review, NoMarkThatADeeperLookOverturns) {
  const std::vector<GameLoad> loads = loadGames(
      "[FEN \"2rq1Nk1/pb3pp1/4p3/1p6/3b1Pn1/P1N5/1PQ3PP/R1B2R1K b - - 0 19\"]\n\n"
      "19... f5 20. Ng6 *");
  ASSERT_TRUE(loads.size() == 1 && loads[0].ok) << loads[0].error;
  const ReviewGame& game = loads[0].game;
  const std::vector<PositionRecord> records = analyseAll(game);
  ASSERT_TRUE(records[0].weighed);
  EXPECT_EQ(records[0].lineSan.front(), "Kxf8");
  EXPECT_EQ(records[0].looks, 1 + int(std::size(ConfirmationLooks)));
  const MoveReview move = annotateGame(game, records).moves[0];
  EXPECT_EQ(move.mark, Mark::None) << move.drop;
}

// A move that keeps a forced mate is not marked, however much longer the mate;
// one that throws the mate away into a lost position is a blunder.
struct MateCase {
  const char* pgn;
  Mark mark;
};

constexpr MateCase MateCases[] = {
    // Qg7# was there; Qg2 mates a move later.
    {"[FEN \"7k/8/5K2/8/8/8/8/6Q1 w - - 0 1\"]\n\n1. Qg2 Kh7 2. Qg7# 1-0", Mark::None},
    // Qg7# was there; Qg8+ gives the queen away and leaves White lost.
    {"[FEN \"7k/8/5K2/8/8/8/qr6/6Q1 w - - 0 1\"]\n\n1. Qg8+ Kxg8 *", Mark::Blunder},
};

TEST(Review, KeepingAMateIsNeverMarkedAndThrowingItAwayIs) {
  for (const MateCase& c : MateCases) {
    const std::vector<GameLoad> loads = loadGames(c.pgn);
    ASSERT_TRUE(loads.size() == 1 && loads[0].ok) << c.pgn;
    const Annotation annotation = annotateGame(loads[0].game, analyseAll(loads[0].game));
    ASSERT_FALSE(annotation.moves.empty()) << c.pgn;
    EXPECT_EQ(annotation.moves[0].mark, c.mark) << c.pgn << "\n" << annotation.pgn;
  }
}

// Paulsen-Morphy, New York 1857, 23... Bh3+: Be4+ mates in four, Bh3+ in six.
// Weighed against Be4+ in one search of the position before, Bh3+ shows no
// mate, but the search of the position after it finds one: the record weighs
// the move with that mate, and the mate kept is not marked.
TEST(Review, AMoveThatKeepsAMateOnlyTheSearchAfterItSeesIsNotMarked) {
  const std::vector<GameLoad> loads = loadGames(
      "[FEN \"4r1k1/p1p2ppp/Qbp3r1/8/1P6/2P5/R2P1PbP/2BR2K1 b - - 3 23\"]\n\n"
      "23... Bh3+ 24. Kh1 *");
  ASSERT_TRUE(loads.size() == 1 && loads[0].ok) << loads[0].error;
  const ReviewGame& game = loads[0].game;
  const std::vector<PositionRecord> records =
      analyseAll(game, {ReviewLimit::Kind::Nodes, 200000});
  ASSERT_TRUE(records[0].weighed);
  EXPECT_TRUE(isMateScore(records[1].score) && records[1].score < 0) << records[1].score;
  EXPECT_TRUE(isMateScore(records[0].playedScore) && records[0].playedScore < 0)
      << records[0].playedScore;
  EXPECT_EQ(records[0].looks, 0);
  EXPECT_EQ(annotateGame(game, records).moves[0].mark, Mark::None);
}

// A position that came up once before is no draw when it comes again: the
// game goes on. Only a third time ends it, so a move that lets the opponent
// bring it about throws the win away. Kh8 and Kg8 are White's moves' only
// answers that repeat.
struct RepetitionCase {
  const char* moves;
  std::vector<Mark> marks;  // of every move
};

const RepetitionCase RepetitionCases[] = {
    // 3... Kh8 would repeat the position after 1... Kh8 for the second time.
    {"1. Kh1 Kh8 2. Kg1 Kg8 3. Kh1 Kf8 *", std::vector<Mark>(6, Mark::None)},
    // After 4. Kg1, 4... Kg8 brings the start position for the third time.
    {"1. Kh1 Kh8 2. Kg1 Kg8 3. Kh1 Kh8 4. Kg1 *",
     {Mark::None, Mark::None, Mark::None, Mark::None, Mark::None, Mark::None, Mark::Blunder}},
};

TEST(Review, OnlyAThirdOccurrenceOfAPositionIsADraw) {
  for (const RepetitionCase& c : RepetitionCases) {
    const std::string pgn = std::string("[FEN \"6k1/8/8/8/8/8/5PPP/3Q2K1 w - - 0 1\"]\n\n") + c.moves;
    const std::vector<GameLoad> loads = loadGames(pgn);
    ASSERT_TRUE(loads.size() == 1 && loads[0].ok) << pgn;
    const Annotation annotation = annotateGame(loads[0].game, analyseAll(loads[0].game));
    std::vector<Mark> marks;
    for (const MoveReview& move : annotation.moves) marks.push_back(move.mark);
    EXPECT_EQ(marks, c.marks) << annotation.pgn;
  }
}

// Each step is a function of the game, its index and the limit: analysed from
// the last position back, in a process that searched other games before, the
// records are those of the forward walk.
TEST(Review, GivesTheSameRecordsWhateverTheOrderOfItsSteps) {
  const std::vector<GameLoad> loads =
      loadGames("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 *");
  ASSERT_TRUE(loads.size() == 1 && loads[0].ok);
  const ReviewGame& game = loads[0].game;
  const ReviewLimit limit = {ReviewLimit::Kind::Nodes, 20000};
  const std::vector<PositionRecord> forward = analyseAll(game, limit);
  for (int i = int(game.moves.size()); i >= 0; --i) {
    const PositionRecord record = analysePosition(game, i, limit);
    const PositionRecord& same = forward[size_t(i)];
    EXPECT_EQ(record.score, same.score) << i;
    EXPECT_EQ(record.nodes, same.nodes) << i;
    EXPECT_EQ(record.lineUci, same.lineUci) << i;
    EXPECT_EQ(record.bestScore, same.bestScore) << i;
    EXPECT_EQ(record.playedScore, same.playedScore) << i;
  }
}

// A move tried instead of 4. Qxd4: the hung queen again, as the review judges
// it, a good move, and text that is no legal move there.
TEST(Review, JudgesAMoveTriedInsteadAsAPlayedMove) {
  const std::vector<GameLoad> loads = loadGames("1. e4 e5 2. Nf3 Nc6 3. d4 exd4 4. Nxd4 *");
  ASSERT_TRUE(loads.size() == 1 && loads[0].ok);
  const ReviewGame& game = loads[0].game;
  const CandidateVerdict hung = judgeCandidate(game, 6, "d1d4", TestLimit);
  EXPECT_TRUE(hung.legal);
  EXPECT_EQ(hung.san, "Qxd4");
  EXPECT_EQ(hung.mark, Mark::Blunder);
  EXPECT_LT(hung.score, -300);
  ASSERT_FALSE(hung.replyLineSan.empty());
  EXPECT_EQ(hung.replyLineSan.front(), "Nxd4");
  ASSERT_FALSE(hung.bestLineSan.empty());
  EXPECT_EQ(hung.bestLineSan.front(), "Nxd4");
  EXPECT_GT(hung.bestScore, hung.score);
  const std::string json = candidateJson(hung);
  EXPECT_TRUE(contains(json, "{\"legal\":true,\"san\":\"Qxd4\",\"mark\":\"blunder\",")) << json;
  EXPECT_TRUE(contains(json, "\"replyLine\":[\"Nxd4\"")) << json;

  const CandidateVerdict good = judgeCandidate(game, 6, "f3d4", TestLimit);
  EXPECT_TRUE(good.legal);
  EXPECT_EQ(good.mark, Mark::None);
  EXPECT_EQ(good.drop, 0.0);

  for (const char* text : {"d1d5", "e2e4", "", "d1d4q"}) {
    const CandidateVerdict wrong = judgeCandidate(game, 6, text, TestLimit);
    EXPECT_FALSE(wrong.legal) << text;
    EXPECT_EQ(candidateJson(wrong), "{\"legal\":false,\"san\":\"\"}") << text;
  }
  EXPECT_FALSE(judgeCandidate(game, 8, "e2e4", TestLimit).legal);
  EXPECT_FALSE(judgeCandidate(game, -1, "e2e4", TestLimit).legal);
}

// Records made up around 1. e4 e5 2. Nf3, to judge moves against known values.
struct JudgementCase {
  int best, played;  // the weighing's scores of the best move and the one played, White's view
  bool playedBest;   // the move played is the best move of the position before
  int ply;            // 1 (White's 1. e4), 2 (Black's 1... e5) or 3
  Mark mark;
  int centipawnLoss;
};

// Winning chances at the start of a game of 36, 38, 75, 77, 117, 119 and 900
// cp: 0.120, 0.127, 0.247, 0.253, 0.374, 0.380 and 0.996.
// clang-format off
constexpr JudgementCase JudgementCases[] = {
    {0,    -36,   false, 1, Mark::None,       36},
    {0,    -38,   false, 1, Mark::Inaccuracy, 38},
    {0,    -75,   false, 1, Mark::Inaccuracy, 75},
    {0,    -77,   false, 1, Mark::Mistake,    77},
    {0,    -117,  false, 1, Mark::Mistake,    117},
    {0,    -119,  false, 1, Mark::Blunder,    119},
    {0,    119,   false, 2, Mark::Blunder,    119},   // Black's drop is White's rise
    {0,    -300,  true,  1, Mark::None,       0},     // the best move loses nothing
    {0,    60,    false, 1, Mark::None,       0},     // the move scores above the best
    {-77,  0,     false, 2, Mark::Mistake,    77},    // Black threw away 77 cp
    {MateScore - 3, 900, false, 3, Mark::None, 100},  // a mate missed, still clearly winning
    {MateScore - 3, 0, false, 3, Mark::Blunder, 1000}, // a mate thrown away
};
// clang-format on

TEST(Review, JudgesAMoveByTheDropInTheMoversWinningChances) {
  const std::vector<GameLoad> loads = loadGames(OutOfBook + "1. e4 e5 2. Nf3 *");
  ASSERT_TRUE(loads.size() == 1 && loads[0].ok);
  const ReviewGame& game = loads[0].game;
  for (const JudgementCase& c : JudgementCases) {
    std::vector<PositionRecord> records(size_t(c.ply) + 1,
                                        blankRecord());
    PositionRecord& before = records[size_t(c.ply) - 1];
    before.score = c.best;
    before.bestMove = c.playedBest ? game.moves[size_t(c.ply) - 1] : NoMove;
    before.lineSan = {c.playedBest ? game.san[size_t(c.ply) - 1] : "a3"};
    before.weighed = true;
    before.bestScore = c.playedBest ? c.played : c.best;
    before.playedScore = c.played;
    records[size_t(c.ply)].score = c.played;
    const Annotation annotation = annotateGame(game, records);
    ASSERT_EQ(annotation.moves.size(), size_t(c.ply));
    const MoveReview& move = annotation.moves.back();
    const std::string label = std::to_string(c.best) + " -> " + std::to_string(c.played) +
                              " at ply " + std::to_string(c.ply);
    EXPECT_EQ(move.mark, c.mark) << label;
    EXPECT_EQ(move.centipawnLoss, c.centipawnLoss) << label;
    EXPECT_EQ(move.better, c.mark == Mark::None ? "" : "a3") << label;
    EXPECT_LE(move.accuracy, 100.0) << label;
    if (move.drop == 0) {
      EXPECT_NEAR(move.accuracy, 100.0, 0.01) << label;
    }
    // A stopped review writes the moves after the last record without evaluations.
    if (c.ply < 3) {
      EXPECT_TRUE(contains(annotation.pgn, "2. Nf3 *")) << label << "\n" << annotation.pgn;
    }
  }
}

// A mate that one look found and the weighing did not stands (White's move,
// White's view): the first search's for the best move, the search of the
// position after the move for the move played.
struct FoundMateCase {
  int before;        // the first search of the position before
  int best, played;  // the weighing
  int after;         // the search of the position after
  Mark mark;
};

// clang-format off
constexpr FoundMateCase FoundMateCases[] = {
    {MateScore - 7, MateScore - 7, 177, MateScore - 10, Mark::None},     // a longer mate kept
    {0,             0,             -50, -(MateScore - 8), Mark::Blunder}, // walks into a mate
    {MateScore - 7, 300,           150, 150,              Mark::Blunder}, // lets a mate go for +1.50
    {MateScore - 7, 300,           900, 900,              Mark::None},    // for +9, still won
    {-(MateScore - 9), -(MateScore - 9), -700, -(MateScore - 8), Mark::None}, // lost either way
};
// clang-format on

TEST(Review, AMateFoundByAnyLookStands) {
  const std::vector<GameLoad> loads = loadGames(OutOfBook + "1. e4 e5 2. Nf3 *");
  ASSERT_TRUE(loads.size() == 1 && loads[0].ok);
  const ReviewGame& game = loads[0].game;
  for (const FoundMateCase& c : FoundMateCases) {
    std::vector<PositionRecord> records(2, blankRecord());
    records[0].score = c.before;
    records[0].lineSan = {"a3"};
    records[0].weighed = true;
    records[0].bestScore = c.best;
    records[0].playedScore = c.played;
    records[1].score = c.after;
    const MoveReview move = annotateGame(game, records).moves[0];
    EXPECT_EQ(move.mark, c.mark) << c.before << " " << c.best << " " << c.played << " " << c.after;
  }
}

// Records for every position of game: scores as given (White's view), the
// first move of lines[k] as the better move of position k.
std::vector<PositionRecord> madeUpRecords(const ReviewGame& game, const std::vector<int>& scores,
                                          const std::vector<std::vector<std::string>>& lines) {
  std::vector<PositionRecord> records(game.moves.size() + 1,
                                     blankRecord());
  for (size_t k = 0; k < records.size(); ++k) {
    records[k].score = k < scores.size() ? scores[k] : 0;
    if (k < lines.size()) records[k].lineSan = lines[k];
  }
  // Each move weighed as if its best alternative kept the score before it.
  for (size_t k = 0; k + 1 < records.size(); ++k) {
    records[k].weighed = true;
    records[k].bestScore = records[k].score;
    records[k].playedScore = records[k + 1].score;
  }
  return records;
}

// The player's "?" and the review's mistake are one NAG; the player's "$1" and
// the review's blunder are both kept, the player's first. The review's better
// line comes before the player's variations, and the player's comment after
// the review's words.
TEST(Review, KeepsThePlayersNagsAndVariationsNextToTheReviews) {
  const std::vector<GameLoad> loads =
      loadGames(OutOfBook + "1. e4 e5? 2. Nf3 $1 {good} (2. Bc4 Nf6) (2. d4 {the centre}) Nc6 *");
  ASSERT_TRUE(loads.size() == 1 && loads[0].ok);
  const ReviewGame& game = loads[0].game;
  const Annotation annotation =
      annotateGame(game, madeUpRecords(game, {0, 0, 77, -119, -119}, {{}, {"c5"}, {"a3"}}));
  ASSERT_EQ(annotation.moves[1].mark, Mark::Mistake);
  ASSERT_EQ(annotation.moves[2].mark, Mark::Blunder);
  EXPECT_TRUE(contains(annotation.pgn,
                       "1... e5 $2 {[%eval 0.77] Mistake. c5 was best.} (1... c5) 2. Nf3 $1 $4 "
                       "{[%eval -1.19] Blunder. a3 was best. good} (2. a3) (2. Bc4 Nf6) "
                       "(2. d4 {the centre}) 2... Nc6"))
      << annotation.pgn;

  const std::vector<PgnGame> again = readPgn(annotation.pgn);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].nags, (std::vector<std::vector<int>>{{}, {}, {2}, {1, 4}, {}}));
  EXPECT_EQ(again[0].variations[3].size(), 3u);
}

// A side's accuracy is the mean of its moves' accuracies weighted by how much
// the game swung around each, and of their harmonic mean: one blunder that
// throws an even game away into a mate costs White a third of its accuracy,
// where a plain mean of its twenty moves would still give 95%. The game is 40
// plies, so the windows hold 4 positions; figures worked out by hand.
TEST(Review, AccuracyWeighsAMoveByHowMuchTheGameSwungAroundIt) {
  std::string moves;
  for (int i = 0; i < 10; ++i)
    moves += std::to_string(2 * i + 1) + ". Nf3 Nf6 " + std::to_string(2 * i + 2) + ". Ng1 Ng8 ";
  const std::vector<GameLoad> loads = loadGames(OutOfBook + moves + "*");
  ASSERT_TRUE(loads.size() == 1 && loads[0].ok);
  const ReviewGame& game = loads[0].game;
  ASSERT_EQ(game.moves.size(), 40u);
  // Even until White's 21st ply, then Black mates.
  std::vector<int> scores(41, 0);
  for (size_t k = 21; k < scores.size(); ++k) scores[k] = -(MateScore - 40);
  const Annotation annotation = annotateGame(game, madeUpRecords(game, scores, {}));
  EXPECT_EQ(annotation.moves[20].mark, Mark::Blunder);
  EXPECT_NEAR(annotation.moves[20].accuracy, 9.528, 0.001);
  EXPECT_NEAR(annotation.sides[White].accuracy, 67.454, 0.001);
  EXPECT_NEAR(annotation.sides[Black].accuracy, 100.0, 1e-9);  // x87 may round the means
  EXPECT_TRUE(contains(annotation.pgn, "accuracy 67%")) << annotation.pgn;
}

// Every line of the book's files, replayed, reaches a position with its name.
TEST(Review, TheBookNamesThePositionOfEveryLineOfItsFiles) {
  int lines = 0;
  for (const char* volume : {"a", "b", "c", "d", "e"}) {
    const std::string path =
        std::string(VELL_TEST_DATA_DIR) + "/../../tools/review/book/" + volume + ".tsv";
    std::stringstream text(fileText(path));
    std::string row;
    std::getline(text, row);  // the header
    while (std::getline(text, row)) {
      const size_t first = row.find('\t'), second = row.find('\t', first + 1);
      ASSERT_NE(second, std::string::npos) << row;
      const std::vector<GameLoad> loads = loadGames(row.substr(second + 1) + " *");
      ASSERT_TRUE(loads.size() == 1 && loads[0].ok) << row;
      const OpeningName* name = loads[0].game.book.back();
      ASSERT_NE(name, nullptr) << row;
      EXPECT_EQ(name->eco + "\t" + name->name, row.substr(0, second)) << row;
      ++lines;
    }
  }
  EXPECT_EQ(lines, 3807);
}

// The Najdorf's English Attack is in the book to 8. f3; its moves up to there
// are book moves: not marked, whatever the records say, and not counted. The
// opening's name goes into the tags, the summary and the JSON; a game's own
// ECO and Opening tags stay. The same position reached with the moves in
// another order, the last a double push that gives no capture en passant, has
// the same name.
TEST(Review, NamesTheOpeningAndLeavesItsBookMovesUnjudged) {
  const std::vector<GameLoad> loads = loadGames(
      "1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 5. Nc3 a6 6. Be3 e5 7. Nb3 Be6 8. f3 Be7 "
      "9. Qd2 *");
  ASSERT_TRUE(loads.size() == 1 && loads[0].ok);
  const ReviewGame& game = loads[0].game;
  ASSERT_NE(game.opening, nullptr);
  EXPECT_EQ(game.opening->eco, "B90");
  EXPECT_EQ(game.opening->name, "Sicilian Defense: Najdorf Variation, English Attack");
  // 6... e5 would lose three pawns, 8... Be7 four more.
  std::vector<int> scores(18, 0);
  for (size_t k = 12; k < scores.size(); ++k) scores[k] = k < 16 ? 300 : 700;
  const Annotation annotation = annotateGame(game, madeUpRecords(game, scores, {}));
  for (size_t k = 1; k <= 17; ++k) {
    EXPECT_EQ(annotation.moves[k - 1].book, k <= 15) << k;
    if (k <= 15) {
      EXPECT_EQ(annotation.moves[k - 1].mark, Mark::None) << k;
    }
  }
  EXPECT_NE(annotation.moves[15].mark, Mark::None);
  EXPECT_EQ(annotation.sides[White].bookMoves, 8);
  EXPECT_EQ(annotation.sides[Black].bookMoves, 7);
  EXPECT_EQ(annotation.sides[White].moves, 1);
  EXPECT_EQ(annotation.sides[Black].moves, 1);
  const std::string& pgn = annotation.pgn;
  EXPECT_TRUE(contains(pgn, "[ECO \"B90\"] [Opening \"Sicilian Defense: Najdorf Variation, "
                            "English Attack\"] "))
      << pgn;
  EXPECT_TRUE(contains(pgn, "{Reviewed by Vell. Opening: B90 Sicilian Defense: Najdorf Variation, "
                            "English Attack. White:"))
      << pgn;
  EXPECT_TRUE(contains(pgn, "6... e5 {[%eval 3.00] Book move.} 7. Nb3")) << pgn;
  const std::string name = "{\"eco\":\"B90\",\"name\":\"Sicilian Defense: Najdorf Variation, "
                           "English Attack\"}";
  const std::string& json = annotation.json;
  EXPECT_TRUE(contains(json, "{\"opening\":" + name + ",\"positions\":")) << json;
  EXPECT_TRUE(contains(json, "\"san\":\"e5\",")) << json;
  EXPECT_TRUE(contains(json, "\"goodText\":null,\"book\":" + name + "}")) << json;
  EXPECT_TRUE(contains(json, "\"book\":null}")) << json;
  EXPECT_TRUE(contains(json, "\"accuracy\":100.0,\"bookMoves\":8}")) << json;
  EXPECT_TRUE(contains(gameJson(loads[0]), "\"opening\":" + name)) << gameJson(loads[0]);

  const std::vector<GameLoad> own =
      loadGames("[ECO \"X00\"]\n[Opening \"My own\"]\n\n1. e4 c5 *");
  ASSERT_TRUE(own.size() == 1 && own[0].ok);
  const std::string ownPgn = annotateGame(own[0].game, madeUpRecords(own[0].game, {}, {})).pgn;
  EXPECT_TRUE(contains(ownPgn, "[ECO \"X00\"] [Opening \"My own\"] [Annotator")) << ownPgn;

  const std::vector<GameLoad> straight = loadGames("1. d4 d5 2. Nf3 *");
  const std::vector<GameLoad> turned = loadGames("1. Nf3 d5 2. d4 *");
  ASSERT_TRUE(straight[0].ok && turned[0].ok);
  ASSERT_NE(straight[0].game.opening, nullptr);
  EXPECT_EQ(straight[0].game.opening, turned[0].game.opening);
  EXPECT_EQ(turned[0].game.opening->name, "Queen's Pawn Game: Zukertort Variation");
}

// A game that lichess, chess.com or an earlier review analysed: their verdicts
// ("(0.95 → -2.10) Blunder. c3 was best.", "Inaccuracy. Nf6 was best."), their
// $2/$4/$6 and their line of the better move go; the player's own NAGs,
// comments and variations stay, a "Blunder." of the player's own too.
struct OtherVerdictCase {
  size_t move;
  std::string comment;
  std::vector<int> nags;
  std::vector<std::string> variationsStartingWith;
};

TEST(Review, ReplacesAnotherAnalysersVerdictsAndKeepsThePlayers) {
  const std::vector<GameLoad> loads = loadGames(
      "[Event \"Rated blitz game\"]\n[Site \"https://lichess.org/abcdefgh\"]\n\n"
      "1. e4 {[%eval 0.2]} 1... e5 2. Nf3 Nc6 3. Bc4 Nd4 $6 "
      "{(0.30 \u2192 0.95) Inaccuracy. Nf6 was best.} (3... Nf6 4. Ng5) "
      "4. Nxe5 $4 $5 {[%eval -2.1] [%clk 0:02:30] (0.95 \u2192 -2.10) Blunder. c3 was best.} "
      "(4. c3 Nxf3+) (4. O-O {castles}) 4... Qg5 "
      "5. Nxf7 ? {Blunder. I missed the queen.} (5. Bxf7+ Kd8) 5... Qxg2 "
      "6. Rf1 {(-5.00 \u2192 Mate in 2) Checkmate is now unavoidable. Qe2 was best.} "
      "6... Qxe4+ $6 {Inaccuracy. Nf3+ was best. but it wins anyway} (6... Nf3+ 7. Qxf3) "
      "7. Be2 Nf3# 0-1\n");
  ASSERT_TRUE(loads.size() == 1 && loads[0].ok) << loads[0].error;
  const ReviewGame& game = loads[0].game;
  const OtherVerdictCase cases[] = {
      {6, "", {}, {}},
      {7, "[%clk 0:02:30]", {5}, {"4."}},
      {9, "Blunder. I missed the queen.", {2}, {"5."}},
      {11, "", {}, {}},
      {12, "but it wins anyway", {}, {}},
  };
  for (const OtherVerdictCase& c : cases) {
    EXPECT_EQ(game.comments[c.move], c.comment) << "move " << c.move;
    EXPECT_EQ(game.nags[c.move], c.nags) << "move " << c.move;
    ASSERT_EQ(game.variations[c.move].size(), c.variationsStartingWith.size()) << "move " << c.move;
    for (size_t v = 0; v < c.variationsStartingWith.size(); ++v)
      EXPECT_EQ(game.variations[c.move][v][1], c.variationsStartingWith[v]) << "move " << c.move;
  }
  EXPECT_EQ(game.variations[7][0][2], "O-O");
  EXPECT_EQ(game.variations[9][0][2], "Bxf7+");

  const std::string pgn = annotateGame(game, madeUpRecords(game, {}, {})).pgn;
  for (const char* gone : {"\u2192", "c3 was best", "Nf6 was best", "Qe2", "Nxf3+"})
    EXPECT_FALSE(contains(pgn, gone)) << gone << "\n" << pgn;
}

// PGN export keeps lines within 79 characters: a long comment breaks at its
// blanks even after a '[' that no ']' closes, and a '{' inside a comment keeps
// the blanks around it. Both read back as written.
TEST(Review, WritesLongCommentsWithinTheLineWidth) {
  std::string note = "[see";
  for (int i = 0; i < 60; ++i) note += " word" + std::to_string(i);
  const std::string brace = "a { b";
  const std::vector<GameLoad> loads =
      loadGames(OutOfBook + "1. e4 {" + note + "} e5 {" + brace + "} 2. Nf3 {[%clk 0:01:00] " + note + "} *");
  ASSERT_TRUE(loads.size() == 1 && loads[0].ok);
  const ReviewGame& game = loads[0].game;
  const std::string pgn = annotateGame(game, madeUpRecords(game, {}, {})).pgn;
  for (const std::string& line : splitLines(pgn)) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_TRUE(contains(pgn, "[%clk 0:01:00]")) << pgn;

  const std::vector<PgnGame> again = readPgn(pgn);
  ASSERT_EQ(again.size(), 1u);
  std::vector<std::string> comments = again[0].comments;
  for (std::string& comment : comments)
    for (char& c : comment)
      if (c == '\n') c = ' ';
  EXPECT_EQ(comments[1], "[%eval 0.00] " + note);
  EXPECT_EQ(comments[2], "[%eval 0.00] " + brace);
  EXPECT_EQ(comments[3], "[%eval 0.00] [%clk 0:01:00] " + note);
}

// Every prefix of each file of games, as a paste cut short would hold: it reads
// without fault, and each game that loads is written so that it reads back
// with the same moves, NAGs and variations.
TEST(Review, WritesEveryGameOfACutTextSoThatItReadsBack) {
  const char* files[] = {"pgn/pasted.pgn", "pgn/null-move.pgn", "pgn/tags-without-moves.pgn",
                         "pgn/trailing-text.pgn", "review/mixed.pgn"};
  for (const char* file : files) {
    const std::string text = fileText(std::string(VELL_TEST_DATA_DIR) + "/" + file);
    for (size_t length = 0; length <= text.size(); ++length) {
      for (const GameLoad& load : loadGames(text.substr(0, length))) {
        if (!load.ok) continue;
        const ReviewGame& game = load.game;
        const std::string pgn = annotateGame(game, madeUpRecords(game, {}, {})).pgn;
        const std::vector<GameLoad> again = loadGames(pgn);
        const std::string where = std::string(file) + " cut at " + std::to_string(length);
        ASSERT_EQ(again.size(), 1u) << where << "\n" << pgn;
        ASSERT_TRUE(again[0].ok) << where << ": " << again[0].error << "\n" << pgn;
        EXPECT_EQ(again[0].game.san, game.san) << where;
        EXPECT_EQ(again[0].game.nags, game.nags) << where;
        EXPECT_EQ(again[0].game.variations, game.variations) << where;
      }
    }
  }
}

struct EvalCase {
  int score;
  const char* text;
  int mate;
};

constexpr EvalCase EvalCases[] = {
    {35, "0.35", 0},
    {-120, "-1.20", 0},
    {-3, "-0.03", 0},
    {0, "0.00", 0},
    {MateScore - 1, "#1", 1},
    {MateScore - 5, "#3", 3},
    {-(MateScore - 2), "#-1", -1},
    {-(MateScore - 6), "#-3", -3},
    {-MateScore, "#0", 0},
};

TEST(Review, WritesScoresAsPgnEvaluations) {
  for (const EvalCase& c : EvalCases) {
    EXPECT_EQ(evalText(c.score), c.text) << c.score;
    EXPECT_EQ(isMateScore(c.score) ? mateMoves(c.score) : 0, c.mate) << c.score;
  }
}

// The review's winning chances are the engine's own model, as UCI_ShowWDL
// prints it: the win less the loss, a mate a certain win or loss.
TEST(Review, WinningChancesAreTheWinLessTheLossOfTheEnginesModel) {
  for (const int gone : {0, 30, 60}) {
    EXPECT_EQ(winningChances(MateScore - 9, gone), 1.0);
    EXPECT_EQ(winningChances(-(MateScore - 9), gone), -1.0);
    EXPECT_EQ(winningChances(0, gone), 0.0);
    for (const int score : {-350, -100, 25, 100, 600}) {
      const WinDrawLoss wdl = winDrawLoss(score, gone);
      EXPECT_NEAR(winningChances(score, gone), (wdl.win - wdl.loss) / 1000.0, 0.0015)
          << score << " with " << gone << " gone";
      EXPECT_DOUBLE_EQ(winningChances(-score, gone), -winningChances(score, gone));
    }
  }
}

// ---------------------------------------------------------------------------
// vell-tool review

std::string toolCommand(const std::string& arguments) {
  return std::string(VELL_TOOL_PATH) + " " + arguments;
}

// A Chess960 game that castles queen-side with the king moving right, a game
// from a FEN with Black to move, a broken game, and a game with comments, clock
// commands, NAGs, variations and an escaped line: every good game comes out
// whole and annotated, and the broken one is named with its line.
TEST(ReviewTool, AnnotatesEveryGoodGameOfAFileAndSkipsTheBrokenOne) {
  const std::string input = std::string(VELL_TEST_DATA_DIR) + "/review/mixed.pgn";
  const std::string output = testing::TempDir() + "review-mixed.pgn";
  int exitCode = -1;
  const std::string errors = commandOutput(
      toolCommand("review --depth 6 -o " + output + " - < " + input + " 2>&1 >/dev/null"),
      &exitCode);
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(errors,
            "vell-tool review: game 3, line 36: move 2. Ke3 matches no legal move; skipped\n");

  const std::string annotated = fileText(output);
  const ToolRun check = runTool("pgncheck " + output);
  EXPECT_EQ(check.exitCode, 0) << annotated;
  ASSERT_FALSE(check.lines.empty());
  EXPECT_EQ(check.lines.back(), "3 games, 0 with errors") << annotated;

  const std::vector<GameLoad> before = loadGames(fileText(input));
  const std::vector<GameLoad> after = loadGames(annotated);
  ASSERT_EQ(before.size(), 4u);
  ASSERT_EQ(after.size(), 3u);
  const int good[] = {0, 1, 3};
  for (int i = 0; i < 3; ++i) {
    const ReviewGame& original = before[size_t(good[i])].game;
    const ReviewGame& reviewed = after[size_t(i)].game;
    ASSERT_TRUE(after[size_t(i)].ok) << after[size_t(i)].error;
    EXPECT_EQ(reviewed.san, original.san) << i;
    EXPECT_EQ(reviewed.startFen, original.startFen) << i;
    EXPECT_EQ(reviewed.chess960, original.chess960) << i;
    EXPECT_EQ(reviewed.result, original.result) << i;
  }
  EXPECT_TRUE(contains(annotated, "4. O-O-O")) << annotated;
  EXPECT_TRUE(contains(annotated, "[Variant \"Chess960\"]")) << annotated;
  EXPECT_TRUE(contains(annotated, "29... Rxf2 $4 {[%eval #1] Blunder.")) << annotated;
  EXPECT_TRUE(contains(annotated, "[%clk 0:02:57]")) << annotated;
  EXPECT_FALSE(contains(annotated, "[%eval 0.25]")) << annotated;  // the game's own
  EXPECT_TRUE(contains(annotated, "{Black mates} 0-1")) << annotated;
}

// Black mates but the game says 1-0: the game is reviewed as written, and
// standard error says where its result is in doubt.
TEST(ReviewTool, WarnsOfAResultTheFinalPositionContradicts) {
  const std::string input = std::string(VELL_TEST_DATA_DIR) + "/pgn/contradicting-result.pgn";
  const std::string output = testing::TempDir() + "review-contradicting.pgn";
  int exitCode = -1;
  const std::string errors = commandOutput(
      toolCommand("review --depth 1 -o " + output + " " + input + " 2>&1 >/dev/null"), &exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(errors,
            "vell-tool review: game 1, line 5: checkmate but the result is 1-0; "
            "reviewed as written\n");
  // Fool's Mate is in the book; the mating move gets no evaluation.
  EXPECT_TRUE(contains(fileText(output), "Qh4# {Book move.} 1-0")) << fileText(output);
  const std::vector<GameLoad> loads = loadGames(fileText(input));
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_TRUE(contains(gameJson(loads[0]), "\"warning\":\"checkmate but the result is 1-0\""));
}

// Two runs at the default limit give the same bytes.
TEST(ReviewTool, RepeatsItselfByteForByteAtTheDefault) {
  const std::string input = testing::TempDir() + "review-short.pgn";
  std::ofstream(input) << "1. f3 e5 2. g4 Qh4# 0-1\n";
  const ToolRun first = runTool("review " + input);
  const ToolRun second = runTool("review " + input);
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.lines, second.lines);
  EXPECT_FALSE(first.lines.empty());
}

// --jobs 2, and GNU parallel splitting the file at [Event as the README shows,
// write the games of --jobs 1, in the same order, the broken game named as
// before.
TEST(ReviewTool, WritesTheSameGamesInTheSameOrderWithJobsAndWithParallel) {
  const std::string input = std::string(VELL_TEST_DATA_DIR) + "/review/mixed.pgn";
  const std::string limit = "--nodes 3000 ";
  int exitCode = -1;
  const std::string one =
      commandOutput(toolCommand("review " + limit + input + " 2>/dev/null"), &exitCode);
  EXPECT_EQ(exitCode, 1);
  const std::string errors = commandOutput(
      toolCommand("review --jobs 2 " + limit + input + " 2>&1 >/dev/null"), &exitCode);
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(errors,
            "vell-tool review: game 3, line 36: move 2. Ke3 matches no legal move; skipped\n");
  EXPECT_EQ(commandOutput(toolCommand("review --jobs 2 " + limit + input + " 2>/dev/null")), one);
  EXPECT_EQ(commandOutput("parallel --pipe --recstart '[Event ' -N 1 --keep-order -j 2 " +
                          toolCommand("review " + limit + "-") + " < " + input + " 2>/dev/null"),
            one);
}

// --json writes each reviewed game as one line of JSON, on standard output or
// in -o's file, the reasons of its marked moves with it.
TEST(ReviewTool, WritesEachGameAsOneLineOfJson) {
  const std::string input = testing::TempDir() + "review-json.pgn";
  std::ofstream(input) << "[Event \"A\"]\n\n1. e4 e5 2. Nf3 Nc6 3. d4 exd4 4. Qxd4 Nxd4 0-1\n\n"
                          "[Event \"B\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n";
  const ToolRun run = runTool("review --depth 6 --json " + input);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.lines.size(), 2u);
  for (size_t i = 0; i < run.lines.size(); ++i) {
    const std::string& line = run.lines[i];
    EXPECT_TRUE(
        startsWith(line, "{\"game\":{\"number\":" + std::to_string(i + 1) + ",\"ok\":true,"))
        << line;
    EXPECT_NE(line.find("]},\"opening\":"), std::string::npos) << line;
    EXPECT_NE(line.find(",\"positions\":[{\"index\":0,"), std::string::npos) << line;
    EXPECT_EQ(line.back(), '}');
  }
  EXPECT_NE(run.lines[0].find("\"reason\":\"losesMaterial\""), std::string::npos);
  EXPECT_NE(run.lines[1].find("\"reason\":\"allowsMate\",\"tactic\":null,\"mateIn\":1,"),
            std::string::npos)
      << run.lines[1];
  const std::string output = testing::TempDir() + "review-json.jsonl";
  EXPECT_EQ(runTool("review --depth 6 --json -o " + output + " " + input).exitCode, 0);
  EXPECT_EQ(splitLines(fileText(output)), run.lines);
}

TEST(ReviewTool, HelpGoesToStandardOutput) {
  const ToolRun run = runTool("review --help");
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.front().rfind("usage: vell-tool review", 0), 0u);
}

TEST(ReviewTool, BadArgumentsExitWithUsage) {
  for (const char* arguments :
       {"review", "review a.pgn b.pgn", "review --depth 0 a.pgn", "review --nodes x a.pgn",
        "review -o", "review --fast a.pgn", "review --movetime 99999999999 a.pgn",
        "review --jobs 0 a.pgn", "review --threads x a.pgn", "review /nonexistent/x.pgn"}) {
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_TRUE(run.lines.empty()) << arguments;
  }
}

}  // namespace

// The game review: a hung queen found and marked with the move that keeps it,
// moves judged from the records around them, and vell-tool review on a file of
// games of every kind, one of them broken.
#include "tools/review/review.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "processes.h"

namespace {

constexpr ReviewLimit TestLimit = {ReviewLimit::Kind::Depth, 8};

std::vector<PositionRecord> analyseBackwards(const ReviewGame& game) {
  std::vector<PositionRecord> records(game.moves.size() + 1);
  for (int i = int(game.moves.size()); i >= 0; --i)
    records[size_t(i)] = analysePosition(game, i, TestLimit, i == int(game.moves.size()));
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
  const Annotation annotation = annotateGame(game, analyseBackwards(game));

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
  EXPECT_EQ(annotation.sides[White].moves, 4);
  EXPECT_LT(annotation.sides[White].accuracy, annotation.sides[Black].accuracy);

  const std::string& pgn = annotation.pgn;
  EXPECT_TRUE(contains(pgn, "White: 0 inaccuracies, 0 mistakes, 1 blunder,")) << pgn;
  EXPECT_TRUE(contains(pgn, "4. Qxd4 $4 {[%eval -")) << pgn;
  EXPECT_TRUE(contains(pgn, "Blunder. Nxd4 was best.}")) << pgn;
  EXPECT_TRUE(contains(pgn, "(4. Nxd4 ")) << pgn;
  EXPECT_TRUE(contains(annotation.json, "\"san\":\"Qxd4\",\"colour\":\"white\""))
      << annotation.json;
  EXPECT_TRUE(contains(annotation.json, "\"mark\":\"blunder\",\"nag\":4,\"better\":\"Nxd4\""))
      << annotation.json;

  const std::vector<PgnGame> again = readPgn(pgn);
  ASSERT_EQ(again.size(), 1u);
  const GameReplay replay = replayGame(again[0]);
  EXPECT_TRUE(replay.ok) << replay.error << "\n" << pgn;
  EXPECT_EQ(replay.plies, 8);
}

// Records made up around 1. e4 e5 2. Nf3, to judge moves against known values.
struct JudgementCase {
  int before, after;  // the positions' scores, White's view
  bool playedBest;    // the move played is the best move of the position before
  int ply;            // 1 (White's 1. e4), 2 (Black's 1... e5) or 3
  Mark mark;
  int centipawnLoss;
};

// Winning chances of 31, 32, 64, 80, 97 and 900 cp:
// 0.0976, 0.1007, 0.2005, 0.2497, 0.3012 and 0.9983.
// clang-format off
constexpr JudgementCase JudgementCases[] = {
    {0,    -31,   false, 1, Mark::None,       31},
    {0,    -32,   false, 1, Mark::Inaccuracy, 32},
    {0,    -64,   false, 1, Mark::Mistake,    64},
    {0,    -97,  false, 1, Mark::Blunder,    97},
    {0,    97,   false, 2, Mark::Blunder,    97},   // Black's drop is White's rise
    {0,    -300,  true,  1, Mark::None,       0},     // the best move loses nothing
    {0,    60,    false, 1, Mark::None,       0},     // the move scores above the best
    {-80, 0,     false, 2, Mark::Mistake,    80},   // Black threw away 80 cp
    {MateScore - 3, 900, false, 3, Mark::None, 100},  // a mate missed, still clearly winning
    {MateScore - 3, 0, false, 3, Mark::Blunder, 1000}, // a mate thrown away
};
// clang-format on

TEST(Review, JudgesAMoveByTheDropInTheMoversWinningChances) {
  const std::vector<GameLoad> loads = loadGames("1. e4 e5 2. Nf3 *");
  ASSERT_TRUE(loads.size() == 1 && loads[0].ok);
  const ReviewGame& game = loads[0].game;
  for (const JudgementCase& c : JudgementCases) {
    std::vector<PositionRecord> records(size_t(c.ply) + 1, PositionRecord{0, 1, 0, NoMove, {}, {}});
    PositionRecord& before = records[size_t(c.ply) - 1];
    before.score = c.before;
    before.bestMove = c.playedBest ? game.moves[size_t(c.ply) - 1] : NoMove;
    before.lineSan = {c.playedBest ? game.san[size_t(c.ply) - 1] : "a3"};
    records[size_t(c.ply)].score = c.after;
    const Annotation annotation = annotateGame(game, records);
    ASSERT_EQ(annotation.moves.size(), size_t(c.ply));
    const MoveReview& move = annotation.moves.back();
    const std::string label = std::to_string(c.before) + " -> " + std::to_string(c.after) +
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
  EXPECT_EQ(winningChances(MateScore - 9), 1.0);
  EXPECT_EQ(winningChances(-(MateScore - 9)), -1.0);
  EXPECT_NEAR(winningChances(100), 0.3102, 0.0001);
  EXPECT_NEAR(winningChances(-100), -0.3102, 0.0001);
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

TEST(ReviewTool, BadArgumentsExitWithUsage) {
  for (const char* arguments :
       {"review", "review a.pgn b.pgn", "review --depth 0 a.pgn", "review --nodes x a.pgn",
        "review -o", "review --fast a.pgn", "review --movetime 99999999999 a.pgn",
        "review /nonexistent/x.pgn"}) {
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_TRUE(run.lines.empty()) << arguments;
  }
}

}  // namespace

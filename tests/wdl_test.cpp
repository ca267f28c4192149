// The win/draw/loss model: per-mille chances that add up and move the right way
// with the score, and the fitting program, which reads only the player's scored
// moves and recovers a model from outcomes drawn from it.
#include "search/wdl.h"

#include <gtest/gtest.h>

#include <random>

#include "tools/wdl/fit.h"
#include "tools/wdl/samples.h"

namespace {

TEST(WinDrawLoss, SumsToAThousandAndFollowsTheScore) {
  for (int gone = -8; gone <= 78; gone += 2) {
    WinDrawLoss before = winDrawLoss(-3000, gone);
    EXPECT_EQ(before.loss, 1000 - before.draw - before.win);
    for (int score = -2999; score <= 3000; ++score) {
      const WinDrawLoss now = winDrawLoss(score, gone);
      ASSERT_TRUE(now.win >= 0 && now.draw >= 0 && now.loss >= 0) << score << " " << gone;
      ASSERT_EQ(now.win + now.draw + now.loss, 1000) << score << " " << gone;
      ASSERT_GE(now.win, before.win) << score << " " << gone;
      ASSERT_LE(now.loss, before.loss) << score << " " << gone;
      before = now;
    }
    const WinDrawLoss level = winDrawLoss(0, gone);
    EXPECT_EQ(level.win, level.loss);
  }
  const WinDrawLoss mating = winDrawLoss(MateScore - 3, 20),
                    mated = winDrawLoss(-MateScore + 2, 20);
  EXPECT_EQ(mating.win, 1000);
  EXPECT_EQ(mated.loss, 1000);
}

// Two games of the match runner's kind. Only Vell's scored moves count: the
// opening moves (no comment), the mate score and the other engine's moves are
// left out, and so is the unfinished game.
constexpr const char* Games = R"pgn([White "Vell"]
[Black "Other"]
[Result "0-1"]

1. e4 e5 2. Nf3 {+0.31/9 0.10s} 2... Nc6 {-0.20/9 0.10s} 3. Bb5 {-1.05/9 0.10s}
3... a6 {+1.00/9 0.10s} 4. Bxc6 {-M3/9 0.10s} 4... dxc6 {+M3/9 0.10s} 0-1

[White "Other"]
[Black "Vell (2)"]
[Result "*"]

1. d4 {+0.10/5 0.01s} 1... d5 {+0.12/5 0.01s} *
)pgn";

// Only a plain decimal is a score: "+nan", "+inf", "+1e308", hexadecimal and a
// score past any engine's are none, and leave the fit untouched.
TEST(WdlSamples, ReadsOnlyPlainScores) {
  const std::string games = R"pgn([White "Vell"]
[Black "Other"]
[Result "1-0"]

1. e4 {+nan/9 0.10s} e5 2. Nf3 {+inf/9 0.10s} Nc6 3. Bb5 {+1e308/9 0.10s} a6
4. Ba4 {+0x10/9 0.10s} Nf6 5. O-O {+99999.00/9 0.10s} Be7 6. Re1 {-0.25/9 0.10s} 1-0
)pgn";
  SampleCounts counts;
  const std::vector<WdlSample> samples = readSamples(games, "Vell", counts);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0].score, -25);
  EXPECT_EQ(counts.unscored, 5);
}

TEST(WdlSamples, ReadsOnlyThePlayersScoredMoves) {
  SampleCounts counts;
  const std::vector<WdlSample> samples = readSamples(Games, "Vell", counts);
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].score, 31);
  EXPECT_EQ(samples[0].outcome, Outcome::Loss);
  EXPECT_EQ(samples[0].moveNumber, 2);
  EXPECT_EQ(samples[1].score, -105);
  EXPECT_EQ(samples[1].materialGone, 0);
  EXPECT_EQ(counts.games, 2);
  EXPECT_EQ(counts.gamesUsed, 1);
  EXPECT_EQ(counts.unfinished, 1);
  EXPECT_EQ(counts.unscored, 1);
  EXPECT_EQ(counts.mates, 1);
}

// Outcomes drawn from a known model: the fit finds its centre and scale again,
// and the model that follows the material finds the slope it was drawn with.
TEST(WdlFit, RecoversTheModelItWasDrawnFrom) {
  const WdlModel truth = {60.0, 1.5, 150.0, -0.8};
  std::mt19937 random(7);
  std::uniform_int_distribution<int> scores(-600, 600), gone(0, 70);
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  std::vector<WdlSample> samples;
  for (int i = 0; i < 40000; ++i) {
    WdlSample s{scores(random), gone(random), 1, Outcome::Draw, i};
    const WdlShape shape = wdlShape(truth, s.materialGone);
    const double u = draw(random);
    if (u < winChance(shape, s.score))
      s.outcome = Outcome::Win;
    else if (u > 1.0 - winChance(shape, -s.score))
      s.outcome = Outcome::Loss;
    samples.push_back(s);
  }
  const WdlModel fitted = fitModel(samples, Progress::MaterialGone);
  EXPECT_NEAR(fitted.centre, truth.centre, 10.0);
  EXPECT_NEAR(fitted.centreSlope, truth.centreSlope, 0.3);
  EXPECT_NEAR(fitted.scale, truth.scale, 10.0);
  EXPECT_NEAR(fitted.scaleSlope, truth.scaleSlope, 0.3);
  const WdlModel flat = fitModel(samples, Progress::None);
  EXPECT_EQ(flat.centreSlope, 0.0);
  EXPECT_LT(meanLogLoss(fitted, Progress::MaterialGone, samples),
            meanLogLoss(flat, Progress::None, samples));
}

}  // namespace

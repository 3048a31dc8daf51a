#include "results/audiogram_svg.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/fixed_clock.hpp"
#include "common/golden.hpp"
#include "results/audiogram_layout.hpp"
#include "results/known_results.hpp"

namespace {

using ORVHearingHelpers::EarSide;
using results::AudiogramLayout;
using results::LayoutAudiogram;

const results::AudiogramMark* MarkAt(const AudiogramLayout& layout, EarSide ear, int frequency) {
  for (const auto& m : layout.marks) {
    if (m.ear == ear && m.frequency == frequency) return &m;
  }
  return nullptr;
}

TEST(AudiogramLayoutTest, FrequencyIsLogarithmicAndLevelGrowsDownwards) {
  const results::UnitRect plot{0, 0, 1, 1};
  // Four octaves from 500 to 8000 Hz, one quarter each.
  EXPECT_DOUBLE_EQ(results::FrequencyToX(plot, 500), 0.0);
  EXPECT_DOUBLE_EQ(results::FrequencyToX(plot, 1000), 0.25);
  EXPECT_DOUBLE_EQ(results::FrequencyToX(plot, 4000), 0.75);
  EXPECT_DOUBLE_EQ(results::FrequencyToX(plot, 8000), 1.0);
  EXPECT_NEAR(results::FrequencyToX(plot, 3000), 0.25 + 0.25 * 1.5849625, 1e-6);
  EXPECT_DOUBLE_EQ(results::LevelToY(plot, -10), 0.0);
  EXPECT_DOUBLE_EQ(results::LevelToY(plot, 80), 1.0);
  EXPECT_LT(results::LevelToY(plot, 20), results::LevelToY(plot, 40));
  // Off the axes: on its edge, never outside.
  EXPECT_DOUBLE_EQ(results::FrequencyToX(plot, 250), 0.0);
  EXPECT_DOUBLE_EQ(results::LevelToY(plot, 2147483647), 1.0);
}

TEST(AudiogramLayoutTest, UnansweredTonesAreNoResponseMarksThatBreakTheLine) {
  const auto layout = LayoutAudiogram(*testing_support::KnownMixedResults());
  ASSERT_EQ(layout.marks.size(), 14u);
  const auto* noAnswer = MarkAt(layout, EarSide::Left, 4000);
  ASSERT_NE(noAnswer, nullptr);
  EXPECT_TRUE(noAnswer->noResponse);
  EXPECT_EQ(noAnswer->level, 50);
  EXPECT_GT(noAnswer->arrowTip.y, noAnswer->at.y);
  EXPECT_GT(noAnswer->arrowTip.x, noAnswer->at.x) << "the left ear's arrow points right";
  EXPECT_FALSE(MarkAt(layout, EarSide::Left, 3000)->noResponse);
  // Right: 6 segments through 7 answered marks; left: the 4000 Hz mark
  // takes the two segments on either side of it.
  int right = 0, left = 0;
  for (const auto& line : layout.lines) (line.ear == EarSide::Right ? right : left)++;
  EXPECT_EQ(right, 6);
  EXPECT_EQ(left, 4);
  // With a higher tested level the 55 is an ordinary threshold.
  const auto higher = LayoutAudiogram(*testing_support::KnownMixedResults(), 60);
  EXPECT_FALSE(MarkAt(higher, EarSide::Left, 4000)->noResponse);
  EXPECT_EQ(MarkAt(higher, EarSide::Left, 4000)->level, 55);
}

// The engine writes a tone heard at the softest level played (20 dB HL) as
// 15 ("<20"): the mark goes at 20, where the answer was; a threshold between
// two levels (25: heard at 30, not at 20) stays where it is.
TEST(AudiogramLayoutTest, AnAnswerAtTheSoftestLevelIsMarkedAtIt) {
  const auto layout = LayoutAudiogram(*testing_support::MakeResults(
      8, {{500, 15, 15}, {1000, 25, 15}, {2000, 15, 35}, {4000, 15, 15}}));
  const struct {
    EarSide ear;
    int frequency;
    int level;
  } cases[] = {{EarSide::Left, 500, 20},   {EarSide::Right, 500, 20},  {EarSide::Left, 1000, 25},
               {EarSide::Right, 1000, 20}, {EarSide::Right, 2000, 35}, {EarSide::Left, 4000, 20}};
  for (const auto& c : cases) {
    const auto* mark = MarkAt(layout, c.ear, c.frequency);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->level, c.level) << c.frequency;
    EXPECT_DOUBLE_EQ(mark->at.y, results::LevelToY(layout.plot, c.level)) << c.frequency;
    EXPECT_FALSE(mark->noResponse);
  }
}

// Where both ears have the same thresholds their lines lie on each other:
// the left one is dashed, so that the right one shows through.
TEST(AudiogramSvgTest, TheLeftEarsLineIsDashedSoThatBothShow) {
  const std::string svg = results::AudiogramSvg(*testing_support::MakeResults(
      8, {{500, 30, 30}, {1000, 30, 30}, {2000, 30, 30}, {4000, 30, 30}}));
  int right = 0, dashedLeft = 0, solidLeft = 0;
  for (std::size_t at = svg.find("<line"); at != std::string::npos;
       at = svg.find("<line", at + 1)) {
    const std::string line = svg.substr(at, svg.find('\n', at) - at);
    if (line.find("stroke-width=\"2\"") == std::string::npos) continue;  // marks and grid
    if (line.find("#c62828") != std::string::npos) ++right;
    if (line.find("#1f4fbf") != std::string::npos) {
      (line.find("stroke-dasharray") != std::string::npos ? dashedLeft : solidLeft)++;
    }
  }
  EXPECT_EQ(right, 3);
  EXPECT_EQ(dashedLeft, 3);
  EXPECT_EQ(solidLeft, 0);
}

TEST(AudiogramLayoutTest, AgeAdjustedBandOnlyWhereTheAdjustmentApplied) {
  const struct {
    int age;
    int left;
    int right;
    int bandTo;  // 0: no band
  } cases[] = {
      {4, 25, 25, 30},
      {6, 20, 25, 25},
      {0, 15, 15, 0},
      {8, 15, 15, 0},
      // A loss in the worse ear takes the allowance away.
      {4, 25, 45, 0},
  };
  for (const auto& c : cases) {
    const auto layout =
        LayoutAudiogram(*testing_support::MakeResults(c.age, {{500, c.left, c.right},
                                                              {1000, c.left, c.right},
                                                              {2000, c.left, c.right},
                                                              {4000, c.left, c.right}}));
    EXPECT_EQ(layout.passBand.toLevel, 20);
    EXPECT_EQ(layout.ageAdjustedBand.has_value(), c.bandTo != 0) << "age " << c.age;
    if (layout.ageAdjustedBand) {
      EXPECT_EQ(layout.ageAdjustedBand->toLevel, c.bandTo);
    }
  }
}

TEST(AudiogramLayoutTest, VerdictsNameEachEar) {
  const auto layout = LayoutAudiogram(*testing_support::KnownMixedResults());
  ASSERT_EQ(layout.verdicts.size(), 2u);
  EXPECT_EQ(layout.verdicts[0].text, "Right ear: passed");
  EXPECT_TRUE(layout.verdicts[0].passed);
  EXPECT_EQ(layout.verdicts[1].text, "Left ear: did not pass");
  EXPECT_FALSE(layout.verdicts[1].passed);
}

TEST(AudiogramSvgTest, KnownResultMatchesGolden) {
  testing_support::ExpectMatchesGolden(results::AudiogramSvg(*testing_support::KnownMixedResults()),
                                       "results/golden/audiogram_mixed.svg");
  testing_support::ExpectMatchesGolden(
      results::AudiogramSvg(*testing_support::KnownAgeAdjustedResults()),
      "results/golden/audiogram_age_adjusted.svg");
}

TEST(AudiogramSvgTest, ResultsWithoutThresholdsDrawAnEmptyGrid) {
  const std::string svg = results::AudiogramSvg(*testing_support::MakeResults(8, {}));
  // The key's circle only.
  EXPECT_EQ(svg.find("<circle"), svg.rfind("<circle"));
  EXPECT_NE(svg.find("Right ear: not tested"), std::string::npos);
  EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
}

}  // namespace

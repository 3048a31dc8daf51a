#include "results/plain_words.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/text/localization.hpp"
#include "results/known_results.hpp"
#include "results/results_screens.hpp"

namespace {

using ORVHearingHelpers::EarSide;
using ORVHearingHelpers::FreqLeftRightThresholds;
using testing_support::MakeResults;

std::vector<FreqLeftRightThresholds> Flat(int left, int right) {
  return {{500, left, right}, {1000, left, right}, {2000, left, right}, {4000, left, right}};
}

TEST(PlainWordsTest, OneLineSaysWhichEarDidNotPass) {
  const struct {
    int age;
    int left;
    int right;
    const char* expected;
  } cases[] = {
      {8, 15, 20, "Both ears passed the screening."},
      // Passing only with the allowance for a four-year-old still passes.
      {4, 25, 30, "Both ears passed the screening."},
      {8, 40, 15, "The left ear did not pass: please see a hearing specialist."},
      {8, 15, 25, "The right ear did not pass: please see a hearing specialist."},
      {8, 35, 50, "Both ears did not pass: please see a hearing specialist."},
      // The allowance is gone once the worse ear is a loss: 25 fails at 4.
      {4, 25, 40, "Both ears did not pass: please see a hearing specialist."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(results::PlainOutcome(MakeResults(c.age, Flat(c.left, c.right))), c.expected)
        << "age " << c.age << " left " << c.left << " right " << c.right;
  }
}

TEST(PlainWordsTest, NoResultsOrNoThresholdsMeanTheTestWasNotFinished) {
  EXPECT_EQ(results::PlainOutcome(nullptr), "The test could not be finished.");
  auto empty = MakeResults(8, {});
  EXPECT_EQ(results::PlainOutcome(empty), "The test could not be finished.");
  EXPECT_EQ(results::EarOutcomeLine(*empty, EarSide::Left), "Left ear: not tested");
  auto unset = MakeResults(8, Flat(15, 15));
  unset->HLCategoryOverall = ORVHearingHelpers::ORVResults::ORVHearingLossCategory::not_set;
  EXPECT_EQ(results::PlainOutcome(unset), "The test could not be finished.");
}

TEST(PlainWordsTest, EarLinesFollowTheEarCategories) {
  const auto mixed = testing_support::KnownMixedResults();
  EXPECT_EQ(results::EarOutcomeLine(*mixed, EarSide::Right), "Right ear: passed");
  EXPECT_EQ(results::EarOutcomeLine(*mixed, EarSide::Left), "Left ear: did not pass");
}

TEST(PlainWordsTest, AverageCoverageNamesTheTestedAveragedFrequencies) {
  const struct {
    std::vector<FreqLeftRightThresholds> entries;
    const char* expected;
  } cases[] = {
      {Flat(15, 15), "The averages are taken over 500, 1000, 2000 and 4000 Hz."},
      // The functional mode tests two frequencies; 3000 Hz never counts.
      {{{2000, 20, 20}, {3000, 20, 20}, {4000, 20, 20}},
       "The averages are taken over 2000 and 4000 Hz."},
      {{{1000, 20, 20}}, "The averages are taken over 1000 Hz."},
      {{{3000, 20, 20}, {6000, 20, 20}},
       "No average could be taken: none of 500, 1000, 2000 and 4000 Hz was tested."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(results::AverageCoverage(*MakeResults(8, c.entries)), c.expected);
  }
}

// The screens say it in the language shown; a term its table lacks stays English.
TEST(PlainWordsTest, TheNoiseLineNamesTheFrequenciesTheRoomMayHaveAffected) {
  auto results = MakeResults(8, Flat(15, 15));
  EXPECT_EQ(results::NoiseLine(*results), "");
  EXPECT_EQ(results::PlainWordsText(results, nullptr).find("noise"), std::string::npos);
  results->NoiseAffectedFreqs = {500, 1000};
  EXPECT_EQ(results::NoiseLine(*results),
            "Room noise may have affected the result at 500 and 1000 Hz.");
  // Both results screens show it under the plain words.
  EXPECT_EQ(results::PlainWordsText(results, nullptr),
            "Pass: thresholds within 20 dB HL at 1000, 2000 and 4000 Hz in both ears.\nThe "
            "averages are taken over 500, 1000, 2000 and 4000 Hz.\nRoom noise may have affected "
            "the result at 500 and 1000 Hz.");
  EXPECT_EQ(results::PlainWordsText(results, nullptr, results::VerdictRule::method),
            "Both ears passed the screening.\nThe averages are taken over 500, 1000, 2000 and "
            "4000 Hz.\nRoom noise may have affected the result at 500 and 1000 Hz.");
  platform::Localization words;
  words.SetTerm("Chinese", "NoiseMayHaveAffected", "环境噪声可能影响了 {0} 的结果。");
  words.SetTerm("Chinese", "ListLastSeparator", " 和 ");
  ASSERT_TRUE(words.SetLanguage("Chinese"));
  EXPECT_EQ(results::NoiseLine(*results, &words), "环境噪声可能影响了 500 和 1000 Hz 的结果。");
}

TEST(PlainWordsTest, TheLanguageShownGivesTheWords) {
  platform::Localization words;
  words.SetTerm("Chinese", "PlainLeftNotPassed", "左耳未通过筛查：请咨询听力专科医生。");
  words.SetTerm("Chinese", "PlainCoverage", "平均值取自 {0}。");
  words.SetTerm("Chinese", "ListSeparator", "、");
  words.SetTerm("Chinese", "ListLastSeparator", " 和 ");
  ASSERT_TRUE(words.SetLanguage("Chinese"));
  const auto mixed = testing_support::KnownMixedResults();
  EXPECT_EQ(results::PlainOutcome(mixed, &words), "左耳未通过筛查：请咨询听力专科医生。");
  EXPECT_EQ(results::AverageCoverage(*MakeResults(8, Flat(15, 15)), &words),
            "平均值取自 500、1000、2000 和 4000 Hz。");
  EXPECT_EQ(results::EarOutcomeLine(*mixed, EarSide::Right, &words), "Right ear: passed");
  EXPECT_EQ(results::PlainOutcome(nullptr, &words), "The test could not be finished.");
}

}  // namespace

#include "audiometry/frequency_pass_marks.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "audiometry/tone_list.hpp"

namespace {

using ORVHearingHelpers::FreqLeftRightThresholds;
using ORVHearingHelpers::FrequencyPassMark;
using ORVHearingHelpers::FrequencyPassMarks;
using ORVHearingHelpers::ORVAudioToneList;
using ORVHearingHelpers::ORVResults;

ORVResults Results(int age, std::vector<FreqLeftRightThresholds> entries) {
  ORVAudioToneList list;
  list.Age = age;
  return ORVResults(list, std::move(entries));
}

TEST(FrequencyPassMarks, ShowTheLossThatANormalAverageHides) {
  // Average 17 on both ears: overall normal, yet 4000 Hz lies at 45 dB.
  const ORVResults r =
      Results(8, {{4000, 45, 20}, {500, 5, 10}, {1000, 5, 15}, {2000, 15, 25}, {8000, 60, 5}});
  ASSERT_EQ(r.HLCategoryOverall, ORVResults::ORVHearingLossCategory::normal);
  const std::vector<FrequencyPassMark> marks = FrequencyPassMarks(r);
  ASSERT_EQ(marks.size(), 5u);
  const int freqs[] = {500, 1000, 2000, 4000, 8000};
  const bool left[] = {true, true, true, false, false};
  const bool right[] = {true, true, false, true, true};
  for (size_t i = 0; i < marks.size(); ++i) {
    EXPECT_EQ(marks[i].freqHz, freqs[i]);
    EXPECT_EQ(marks[i].leftPasses, left[i]) << freqs[i];
    EXPECT_EQ(marks[i].rightPasses, right[i]) << freqs[i];
  }
}

TEST(FrequencyPassMarks, FollowTheAgeAdjustmentOfTheCategoriesAndSkipMissingThresholds) {
  // At age 4 a 30 dB threshold passes while the overall result is normal.
  const auto young = FrequencyPassMarks(Results(4, {{1000, 30, INT_MAX}, {2000, 10, 10}}));
  ASSERT_EQ(young.size(), 2u);
  EXPECT_EQ(young[0].leftPasses, true);
  EXPECT_TRUE(young[0].leftPassesByAgeAllowance);
  EXPECT_FALSE(young[1].leftPassesByAgeAllowance) << "10 dB passes without it";
  EXPECT_EQ(young[0].rightPasses, std::nullopt) << "no threshold, no mark";
  EXPECT_FALSE(young[0].rightPassesByAgeAllowance);
  // Once the overall result is a loss the plain pass level holds.
  const auto loss = FrequencyPassMarks(Results(4, {{1000, 30, 50}, {2000, 25, 50}}));
  EXPECT_EQ(loss[0].leftPasses, false);
  EXPECT_TRUE(FrequencyPassMarks(Results(8, {})).empty());
}

// The level the marks are judged against: the age's while the overall
// result passes, the plain 20 dB once it is a loss.
TEST(FrequencyPassMarks, PassLevelThatApplies) {
  const struct {
    int age, left, right, level;
  } cases[] = {
      {0, 10, 10, 20}, {4, 10, 30, 30}, {4, 10, 31, 20},  {6, 25, 10, 25},
      {6, 26, 10, 20}, {9, 10, 10, 20}, {-1, 10, 10, 30},
  };
  for (const auto& c : cases) {
    const ORVResults r = Results(c.age, {{1000, c.left, c.right}});
    EXPECT_EQ(r.AgeAdjustedPassLevel(), c.level)
        << "age " << c.age << ", " << c.left << "/" << c.right;
  }
}

}  // namespace

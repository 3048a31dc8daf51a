#include "audiometry/results.hpp"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audiometry/log_item.hpp"
#include "audiometry/orv_value.hpp"
#include "audiometry/tone_list.hpp"
#include "base/date_time.hpp"
#include "base/guid.hpp"
#include "common/fixed_clock.hpp"

namespace {

using ORVHearingHelpers::EarSide;
using ORVHearingHelpers::FreqLeftRightThresholds;
using ORVHearingHelpers::LogItemName;
using ORVHearingHelpers::ORVAudioToneList;
using ORVHearingHelpers::ORVResults;
using ORVHearingHelpers::ORVResultsError;
using ORVHearingHelpers::ORVType;
using ORVUtilities::DateTime;
using ORVUtilities::DateTimeKind;
using ORVUtilities::Guid;
using Category = ORVResults::ORVHearingLossCategory;
using PTAType = ORVResults::PTAType;

constexpr int kNone = INT_MAX;

DateTime TestStartUtc() {
  return DateTime::FromParts(2019, 10, 8, 14, 23, 5, 1234567, DateTimeKind::Utc);
}

Guid GuidOf(uint8_t first) {
  std::array<uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return Guid(bytes);
}

// A tone list whose metadata the results copy; the clock is fixed so that the
// list's creation time and the results' creation time are known.
class ResultsTest : public ::testing::Test {
 protected:
  ResultsTest() { list_ = std::make_shared<ORVAudioToneList>(); }

  std::shared_ptr<ORVResults> Make(int age, std::vector<FreqLeftRightThresholds> entries) {
    list_->Age = age;
    return std::make_shared<ORVResults>(*list_, std::move(entries));
  }

  // Thresholds at 500, 1000, 2000 and 4000 Hz whose average is `left` and
  // `right` for each ear (the same value at every frequency).
  std::shared_ptr<ORVResults> WithPTAs(int age, int left, int right) {
    return Make(
        age, {{500, left, right}, {1000, left, right}, {2000, left, right}, {4000, left, right}});
  }

  testing_support::FixedClock clock_{TestStartUtc()};
  std::shared_ptr<ORVAudioToneList> list_;
};

TEST(FreqLeftRightThresholdsTest, TextNamesFrequencyThenLeftThenRight) {
  EXPECT_EQ(FreqLeftRightThresholds(1000, 25, -5).ToString(), "f:1000, l:25, r:-5");
}

TEST_F(ResultsTest, ParallelListsKeepIndexOrder) {
  const auto list = ORVResults::ConvertToListFLRThresholds({4000, 500}, {40, 5}, {45, 10});
  EXPECT_EQ(list, (std::vector<FreqLeftRightThresholds>{{4000, 40, 45}, {500, 5, 10}}));
}

TEST_F(ResultsTest, UnequalListCountsAreRefused) {
  const struct {
    std::vector<int> freqs, left, right;
  } cases[] = {
      {{500, 1000}, {20}, {20, 25}},
      {{500}, {20}, {20, 25}},
      {{}, {20}, {}},
  };
  for (const auto& c : cases) {
    try {
      (void)ORVResults(*list_, c.freqs, c.left, c.right);
      ADD_FAILURE() << "no error for counts " << c.freqs.size() << ", " << c.left.size() << ", "
                    << c.right.size();
    } catch (const ORVResultsError& e) {
      EXPECT_STREQ(e.what(), "All lists must have the same count of members.");
    }
  }
}

TEST_F(ResultsTest, ThresholdsAreSortedByFrequencyWithTheirParallelLists) {
  const auto r = std::make_shared<ORVResults>(*list_, std::vector<int>{4000, 500, 2000, 1000},
                                              std::vector<int>{40, 5, 20, 10},
                                              std::vector<int>{45, 50, 25, 15});
  EXPECT_EQ(r->ThresholdsFreq, (std::vector<int>{500, 1000, 2000, 4000}));
  EXPECT_EQ(r->ThresholdsLeft, (std::vector<int>{5, 10, 20, 40}));
  EXPECT_EQ(r->ThresholdsRight, (std::vector<int>{50, 15, 25, 45}));
  ASSERT_EQ(r->ThresholdsFreqLeftRight.size(), 4u);
  EXPECT_EQ(r->ThresholdsFreqLeftRight[0], FreqLeftRightThresholds(500, 5, 50));
  EXPECT_EQ(r->HLCategoryLeftThresholds.size(), 4u);
  EXPECT_EQ(r->HLCategoryRightThresholds.size(), 4u);
}

TEST_F(ResultsTest, MetadataComesFromTheToneList) {
  list_->SetMetaData("S-17", 8, "f", GuidOf(0x10), "Tablet X", "ModelPad", "Phones 2");
  list_->MyToneListType = ORVAudioToneList::ToneListType::DynamicList;
  const DateTime listCreated = list_->CreationDateTimeStamp;
  clock_.SetNext(TestStartUtc().AddSeconds(90));

  const ORVResults r(*list_, std::vector<FreqLeftRightThresholds>{});

  EXPECT_EQ(r.Version, 2);
  EXPECT_EQ(r.SessionID, "S-17");
  EXPECT_EQ(r.Age, 8);
  EXPECT_EQ(r.Gender, "f");
  EXPECT_EQ(r.ArchiveGuid, GuidOf(0x10));
  EXPECT_EQ(r.SessionGuid, list_->SessionGuid);
  EXPECT_EQ(r.PlatformDeviceType, "Tablet X");
  EXPECT_EQ(r.ORVDeviceType, "ModelPad");
  EXPECT_EQ(r.HeadphoneType, "Phones 2");
  EXPECT_EQ(r.GameMode, ORVAudioToneList::ToneListType::DynamicList);
  EXPECT_EQ(r.AmbientNoise, ORVHearingHelpers::AmbientNoiseCategory::NA);
  EXPECT_EQ(r.StartTestDateTime, listCreated);
  EXPECT_EQ(r.CreationDateTime.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(r.CreationDateTime, TestStartUtc().AddSeconds(90));
  EXPECT_EQ(r.AudiometryLibraryVersion, "3.191008");
}

TEST_F(ResultsTest, PureToneAverages) {
  const struct {
    const char* what;
    std::vector<FreqLeftRightThresholds> entries;
    PTAType type;
    int left;
  } cases[] = {
      {"3000 Hz is not in the set; 125 / 4 truncates",
       {{500, 25, 0}, {1000, 35, 0}, {2000, 20, 0}, {3000, 60, 0}, {4000, 45, 0}},
       PTAType::four,
       31},
      {"untested frequencies do not contribute (speech mode)",
       {{2000, 25, 0}, {4000, 40, 0}},
       PTAType::four,
       32},
      {"nothing in the set", {{3000, 25, 0}, {6000, 30, 0}, {8000, 35, 0}}, PTAType::four, kNone},
      {"no thresholds at all", {}, PTAType::four, kNone},
      {"a missing threshold is left out: the average of those measured",
       {{500, 20, 0}, {1000, kNone, 0}, {2000, 30, 0}, {4000, 45, 0}},
       PTAType::four,
       31},
      {"only missing thresholds in the set: no average",
       {{500, kNone, 0}, {1000, kNone, 0}, {3000, 25, 0}},
       PTAType::four,
       kNone},
      {"a missing threshold outside the set does not matter",
       {{500, 20, 0}, {3000, kNone, 0}, {4000, 30, 0}},
       PTAType::four,
       25},
      {"huge thresholds do not overflow",
       {{500, INT_MAX - 1, 0},
        {1000, INT_MAX - 1, 0},
        {2000, INT_MAX - 1, 0},
        {4000, INT_MAX - 1, 0}},
       PTAType::four,
       INT_MAX - 1},
      {"negative averages truncate toward zero", {{1000, -5, 0}, {2000, -4, 0}}, PTAType::two, -4},
      {"two is 1000 and 2000",
       {{500, 90, 0}, {1000, 10, 0}, {2000, 20, 0}, {4000, 90, 0}},
       PTAType::two,
       15},
      {"three is 1000, 2000, 4000",
       {{500, 90, 0}, {1000, 10, 0}, {2000, 20, 0}, {4000, 30, 0}},
       PTAType::three,
       20},
      {"threeLow is 500, 1000, 2000",
       {{500, 30, 0}, {1000, 10, 0}, {2000, 20, 0}, {4000, 90, 0}},
       PTAType::threeLow,
       20},
      {"five adds 8000 and leaves out 3000 and 6000",
       {{500, 10, 0},
        {1000, 10, 0},
        {2000, 10, 0},
        {3000, 90, 0},
        {4000, 10, 0},
        {6000, 90, 0},
        {8000, 60, 0}},
       PTAType::five,
       20},
      {"a type outside the enumeration takes the set of five",
       {{500, 10, 0}, {1000, 10, 0}, {2000, 10, 0}, {4000, 10, 0}, {8000, 60, 0}},
       static_cast<PTAType>(9),
       20},
  };
  for (const auto& c : cases) {
    const auto r = Make(10, c.entries);
    EXPECT_EQ(r->ComputePureToneAverage(EarSide::Left, c.type), c.left) << c.what;
  }
}

TEST_F(ResultsTest, AveragesAreTakenPerEar) {
  const auto r = Make(10, {{500, 10, kNone}, {1000, 20, kNone}, {2000, 30, kNone}, {4000, 40, 15}});
  EXPECT_EQ(r->PTA4_Left, 25);
  EXPECT_EQ(r->PTA4_Right, 15) << "the one threshold measured";
  EXPECT_EQ(r->HLCategoryRightEar, Category::normal);
  const auto none = Make(10, {{500, 10, kNone}, {1000, 20, kNone}});
  EXPECT_EQ(none->PTA4_Right, kNone);
  EXPECT_EQ(none->HLCategoryRightEar, Category::severe) << "a missing average is severe";
  EXPECT_EQ(none->HLCategoryOverall, Category::severe);
}

// Overall from the worse ear first, then each ear: the age adjustment reaches
// the ears only while the overall result is normal.
TEST_F(ResultsTest, CategoriesOverallAndPerEar) {
  const struct {
    int age, left, right;
    Category overall, leftEar, rightEar;
  } cases[] = {
      // Age 0 (not entered) and 7 or more: plain pass level 20.
      {0, 20, 21, Category::mild, Category::normal, Category::mild},
      {0, 30, 31, Category::moderate, Category::mild, Category::moderate},
      {7, 44, 45, Category::severe, Category::moderate, Category::severe},
      {7, 20, 20, Category::normal, Category::normal, Category::normal},
      {12, 19, 25, Category::mild, Category::normal, Category::mild},
      // Age 4 and under, negative included: pass at 30 after adjustment.
      {4, 25, 28, Category::normal_age_adjusted, Category::normal_age_adjusted,
       Category::normal_age_adjusted},
      {4, 20, 30, Category::normal_age_adjusted, Category::normal, Category::normal_age_adjusted},
      {4, 25, 31, Category::moderate, Category::mild, Category::moderate},
      {4, 25, 40, Category::moderate, Category::mild, Category::moderate},
      {1, 20, 30, Category::normal_age_adjusted, Category::normal, Category::normal_age_adjusted},
      {-1, 25, 30, Category::normal_age_adjusted, Category::normal_age_adjusted,
       Category::normal_age_adjusted},
      {INT_MIN, 30, 31, Category::moderate, Category::mild, Category::moderate},
      // Ages 5 and 6: pass at 25 after adjustment.
      {5, 25, 25, Category::normal_age_adjusted, Category::normal_age_adjusted,
       Category::normal_age_adjusted},
      {6, 25, 28, Category::mild, Category::mild, Category::mild},
      {6, 20, 26, Category::mild, Category::normal, Category::mild},
      {6, 44, 45, Category::severe, Category::moderate, Category::severe},
  };
  for (const auto& c : cases) {
    const auto r = WithPTAs(c.age, c.left, c.right);
    ASSERT_EQ(r->PTA4_Left, c.left);
    ASSERT_EQ(r->PTA4_Right, c.right);
    const std::string where = "age " + std::to_string(c.age) + ", PTAs " + std::to_string(c.left) +
                              "/" + std::to_string(c.right);
    EXPECT_EQ(r->HLCategoryOverall, c.overall) << where;
    EXPECT_EQ(r->HLCategoryLeftEar, c.leftEar) << where;
    EXPECT_EQ(r->HLCategoryRightEar, c.rightEar) << where;
  }
}

TEST_F(ResultsTest, CategoryOfOneThresholdAtEachAge) {
  const struct {
    int age, threshold;
    Category expected;
  } cases[] = {
      {0, 20, Category::normal},
      {0, 21, Category::mild},
      {0, 30, Category::mild},
      {0, 31, Category::moderate},
      {0, 44, Category::moderate},
      {0, 45, Category::severe},
      {0, kNone, Category::severe},
      {0, -10, Category::normal},
      {4, 21, Category::normal_age_adjusted},
      {4, 30, Category::normal_age_adjusted},
      {4, 31, Category::moderate},
      {5, 25, Category::normal_age_adjusted},
      {5, 26, Category::mild},
      {6, 25, Category::normal_age_adjusted},
      {7, 21, Category::mild},
      {-3, 30, Category::normal_age_adjusted},
      {13, 44, Category::moderate},
  };
  for (const auto& c : cases) {
    auto r = Make(c.age, {});
    r->HLCategoryOverall = Category::normal;
    EXPECT_EQ(r->ComputeHLCategory(c.threshold), c.expected)
        << "age " << c.age << ", threshold " << c.threshold;
  }
}

TEST_F(ResultsTest, ThresholdCategoriesFollowTheOverallResult) {
  // Age 4, overall normal after adjustment: single thresholds get the
  // adjusted pass level too.
  auto r = Make(4, {{500, 20, 30}, {1000, 25, 25}, {2000, 25, 25}, {4000, 30, 35}});
  EXPECT_EQ(r->HLCategoryOverall, Category::normal_age_adjusted);
  EXPECT_EQ(r->HLCategoryLeftThresholds,
            (std::vector<Category>{Category::normal, Category::normal_age_adjusted,
                                   Category::normal_age_adjusted, Category::normal_age_adjusted}));
  EXPECT_EQ(r->HLCategoryRightThresholds,
            (std::vector<Category>{Category::normal_age_adjusted, Category::normal_age_adjusted,
                                   Category::normal_age_adjusted, Category::moderate}));

  // Same child with a loss overall: the same 25 dB threshold now fails.
  r = Make(4, {{500, 25, 50}, {1000, 25, 50}, {2000, 25, 50}, {4000, 25, 50}});
  EXPECT_EQ(r->HLCategoryOverall, Category::severe);
  EXPECT_EQ(r->HLCategoryLeftThresholds, std::vector<Category>(4, Category::mild));
  EXPECT_EQ(r->HLCategoryRightThresholds, std::vector<Category>(4, Category::severe));
}

TEST(AgeAdjustedPassLevelTest, LevelsByAgeAndRefusalOfABrokenTable) {
  using ORVHearingHelpers::detail::AgeAdjustedPassLevel;
  const ORVHearingHelpers::detail::PassLevels levels{20, 30, 25};
  const std::pair<int, int> cases[] = {{0, 20}, {1, 30}, {4, 30}, {-1, 30}, {INT_MIN, 30},
                                       {5, 25}, {6, 25}, {7, 20}, {119, 20}};
  for (const auto& [age, level] : cases) EXPECT_EQ(AgeAdjustedPassLevel(age, levels), level) << age;

  const ORVHearingHelpers::detail::PassLevels broken{20, 30, 15};
  EXPECT_EQ(AgeAdjustedPassLevel(4, broken), 30) << "only the level actually chosen is checked";
  try {
    (void)AgeAdjustedPassLevel(5, broken);
    ADD_FAILURE() << "a pass level below the plain one was accepted";
  } catch (const ORVResultsError& e) {
    EXPECT_STREQ(e.what(), "ComputeHearingLossPassFail has in incorrect static parameter.");
  }
}

TEST_F(ResultsTest, ThresholdString) {
  const struct {
    const char* what;
    std::vector<FreqLeftRightThresholds> entries;
    const char* expected;
  } cases[] = {
      {"seven frequencies: fourteen numbers",
       {{8000, 50, 55},
        {500, 10, 15},
        {1000, 20, 25},
        {2000, 30, 35},
        {3000, 40, 45},
        {4000, 5, 0},
        {6000, kNone, 60}},
       "10,20,30,40,5,2147483647,50,15,25,35,45,0,60,55"},
      {"five frequencies: no 6000 and 8000 fields",
       {{500, 25, 20}, {1000, 25, 25}, {2000, 35, 30}, {3000, 30, 35}, {4000, 40, 45}},
       "25,25,35,30,40,,,20,25,30,35,45,,"},
      {"speech mode", {{2000, 25, 30}, {4000, 40, 45}}, ",,25,,40,,,,,30,,45,,"},
      {"nothing tested", {}, ",,,,,,,,,,,,,"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Make(10, c.entries)->MkThresholdString(), c.expected) << c.what;
}

TEST_F(ResultsTest, OneThresholdAsText) {
  const auto r = Make(10, {{1000, 25, 30}, {2000, 35, 40}});
  EXPECT_EQ(r->GetThreshold(EarSide::Left, 1000, false), "25");
  EXPECT_EQ(r->GetThreshold(EarSide::Right, 2000, true), ",40");
  EXPECT_EQ(r->GetThreshold(EarSide::Right, 3000, true), ",");
  EXPECT_EQ(r->GetThreshold(EarSide::Left, 3000, false), "");
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST_F(ResultsTest, ReportParametersWithEveryField) {
  testing_support::ScopedTimeZone zone("Asia/Kolkata");
  auto list = std::make_shared<ORVAudioToneList>();  // created at 19:53:05.1234567 local time
  list->SetMetaData("Zoë 7", 7, "f", GuidOf(0x20), "Tablet X", "ModelPad", "Phones 2");
  list->SessionGuid = GuidOf(0xa0);
  const ORVResults r(*list, {500, 1000, 2000, 4000}, {25, 25, 35, 40}, {20, 25, 30, 45});

  EXPECT_EQ(r.MakeDetailedReportParameterCollection(),
            (Pairs{{"ver", "2"},
                   {"SessionGuid", "a0a1a2a3-a4a5-a6a7-a8a9-aaabacadaeaf"},
                   {"guid", "20212223-2425-2627-2829-2a2b2c2d2e2f"},
                   {"sessionid", "Zoë 7"},
                   {"gender", "f"},
                   {"age", "7"},
                   {"platformdevicetype", "Tablet X"},
                   {"orvdevicetype", "ModelPad"},
                   {"headphonetype", "Phones 2"},
                   {"mode", "StaticRandomList"},
                   {"thresholds", "25,25,35,,40,,,20,25,30,,45,,"},
                   {"hearingPrediction", "moderate"},
                   {"pta", "31,30"},
                   {"DateTime", "2019-10-08T19:53:05.1234567+05:30"},
                   {"AmbNoise", "NA"},
                   {"Verdict", "refer"},
                   {"VerdictLevel", "20"},
                   {"VerdictFreqs", "1000,2000,4000"},
                   {"VerdictLeft", "1000,2000,4000"},
                   {"VerdictRight", "1000,2000,4000"},
                   {"FalseTouches", "0,0"},
                   {"Reliable", "yes"},
                   {"AudiometryLibraryVersion", "3.191008"}}));
}

TEST_F(ResultsTest, ReportParametersLeaveOutEmptyOptionalFields) {
  testing_support::ScopedTimeZone zone("UTC");
  auto list = std::make_shared<ORVAudioToneList>();
  list->SessionGuid = Guid::Empty();
  list->MyToneListType = ORVAudioToneList::ToneListType::DynamicList;
  // The metadata was never set: the age is negative and is left out.
  const ORVResults unset(*list, std::vector<FreqLeftRightThresholds>{});
  EXPECT_EQ(unset.MakeDetailedReportParameterCollection(),
            (Pairs{{"ver", "2"},
                   {"mode", "DynamicList"},
                   {"thresholds", ",,,,,,,,,,,,,"},
                   {"hearingPrediction", "severe"},
                   {"pta", "2147483647,2147483647"},
                   {"DateTime", "2019-10-08T14:23:05.1234567+00:00"},
                   {"AmbNoise", "NA"},
                   {"Verdict", "unfinished"},
                   {"VerdictLevel", "20"},
                   {"VerdictNotTested", "1000,2000,4000"},
                   {"FalseTouches", "0,0"},
                   {"Reliable", "yes"},
                   {"AudiometryLibraryVersion", "3.191008"}}));

  list->Age = 0;
  const auto withAgeZero = ORVResults(*list, std::vector<FreqLeftRightThresholds>{})
                               .MakeDetailedReportParameterCollection();
  ASSERT_GT(withAgeZero.size(), 1u);
  EXPECT_EQ(withAgeZero[1], (std::pair<std::string, std::string>{"age", "0"})) << "age 0 is sent";
}

TEST_F(ResultsTest, LogRecordKeysAndTypesInOrder) {
  list_->SetMetaData("S-1", 9, "m", GuidOf(0x20), "Tablet X", "ModelPad", "Phones 2");
  const auto r = Make(9, {{1000, 25, 50}, {500, 20, kNone}});
  const auto log = r->ToLog();

  const std::vector<std::pair<std::string, ORVType>> expected{
      {"Version", ORVType::Int},
      {"CreationDateTimeStamp", ORVType::DateTime},
      {"SessionGUID", ORVType::Guid},
      {"ArchiveGUID", ORVType::Guid},
      {"SessionID", ORVType::String},
      {"Age", ORVType::Int},
      {"Gender", ORVType::String},
      {"PlatformDeviceType", ORVType::String},
      {"ORVDeviceType", ORVType::String},
      {"HeadphoneType", ORVType::String},
      {"MyToneListType", ORVType::ToneListType},
      {"StartTestDateTimeStamp", ORVType::DateTime},
      {"AmbientNoise", ORVType::AmbientNoise},
      {"ThresholdsFreq", ORVType::ArrayInt},
      {"ThresholdsLeft", ORVType::ArrayInt},
      {"ThresholdsRight", ORVType::ArrayInt},
      {"PTA4Left", ORVType::Int},
      {"PTA4Right", ORVType::Int},
      {"HLStateOverall", ORVType::HearingLossCategory},
      {"HLStateLeftEar", ORVType::HearingLossCategory},
      {"HLStateRightEar", ORVType::HearingLossCategory},
      {"HLStateLeftThresholds", ORVType::ArrayHearingLossCategory},
      {"HLStateRightThresholds", ORVType::ArrayHearingLossCategory},
      {"ORVOverallHearingLossCategory", ORVType::HearingLossCategory},
      {"AudiometryLibraryVersion", ORVType::String},
  };
  std::vector<std::pair<std::string, ORVType>> actual;
  for (const auto& [key, value] : log.Entries()) {
    const auto* object = value.As<std::shared_ptr<ORVUtilities::JsonObject>>();
    const auto* typed =
        object ? dynamic_cast<const ORVHearingHelpers::ORVValue*>(object->get()) : nullptr;
    actual.emplace_back(key, typed ? typed->GetORVType() : ORVType::Null);
  }
  EXPECT_EQ(actual, expected);

  const std::string json = log.ToString();
  EXPECT_NE(json.find(R"("ThresholdsFreq":{"Type":"ArrayInt","Value":[500,1000]})"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("ThresholdsRight":{"Type":"ArrayInt","Value":[2147483647,50]})"),
            std::string::npos);
  EXPECT_NE(
      json.find(
          R"("HLStateRightThresholds":{"Type":"ArrayHearingLossCategory","Value":["severe","severe"]})"),
      std::string::npos);
  EXPECT_NE(json.find(R"("HLStateOverall":{"Type":"HearingLossCategory","Value":"severe"})"),
            std::string::npos);
  EXPECT_NE(json.find(R"("MyToneListType":{"Type":"ToneListType","Value":"StaticRandomList"})"),
            std::string::npos);
  EXPECT_NE(json.find(R"("AudiometryLibraryVersion":{"Type":"String","Value":"3.191008"})"),
            std::string::npos);
}

TEST_F(ResultsTest, ToneListCacheHoldsRealResultsUntilTheNextEntry) {
  auto r = Make(9, {{1000, 25, 30}});
  list_->CachedORVResults = r;
  list_->ListLog.Add(ORVHearingHelpers::ORVLogItem(LogItemName::ORVResults,
                                                   ORVHearingHelpers::ORVValue(r->ToLog())));
  EXPECT_EQ(list_->GetResults(), r);
  list_->LogTouch(TestStartUtc());
  EXPECT_EQ(list_->GetResults(), nullptr);
}

}  // namespace

#include "audiometry/tone_list_static.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audiometry/audiogram.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/orv_const.hpp"
#include "audiometry/orv_strings.hpp"
#include "audiometry/results.hpp"
#include "base/date_time.hpp"
#include "base/string_ext.hpp"
#include "base/thread_safe_random.hpp"
#include "common/fixed_clock.hpp"
#include "common/golden.hpp"
#include "common/session_driver.hpp"

namespace {

using ORVHearingHelpers::EarSide;
using ORVHearingHelpers::LogItemName;
using ORVHearingHelpers::ORVAudiogram;
using ORVHearingHelpers::ORVAudioTone;
using ORVHearingHelpers::ORVResults;
using ORVHearingHelpersStatic::ORVAudioToneListStatic;
using ORVHearingHelpersStatic::StaticResultsError;
using ORVUtilities::DateTime;
using ORVUtilities::DateTimeKind;
using ORVUtilities::ORVConst;
using testing_support::FixedClock;
using testing_support::RoundOutcome;
using testing_support::SessionDriver;
using testing_support::ThresholdListener;

const std::vector<int> kAllFreqs = {500, 1000, 2000, 3000, 4000, 6000, 8000};

DateTime SessionStart() {
  return DateTime::FromParts(2024, 3, 5, 9, 30, 0, 0, DateTimeKind::Utc);
}

std::string InsufficientDataMsg() {
  return ORVUtilities::StringExt::Wrap(ORVHearingHelpers::ORVStrings::insufficientData, 34, "");
}

int CountEntries(const ORVAudioToneListStatic& list, LogItemName name) {
  const auto& items = list.ListLog.Items();
  return static_cast<int>(std::count_if(items.begin(), items.end(),
                                        [&](const auto& item) { return item->Name() == name; }));
}

// Planned lists and shuffles come from fixed seeds, so a run is repeatable.
class StaticListTest : public ::testing::Test {
 protected:
  void SetUp() override { ORVUtilities::ThreadSafeRandom::ThisThreadsRandom().Seed(20240305); }

  std::unique_ptr<ORVAudioToneListStatic> MakeList(int age = INT_MIN) {
    auto list = std::make_unique<ORVAudioToneListStatic>();
    list->rand.Seed(77);
    list->SetMetaData("Pupil-0042", age, "F", ORVUtilities::Guid::Empty(), "Tablet", "Tab A",
                      "Studio Cans");
    return list;
  }
};

// A listener's thresholds per ear and frequency (none at 3000 Hz left and
// 4000 Hz right), and the thresholds the session must find: halfway between
// the last level missed and the first heard, 15 when 20 dB is heard, 65 when
// 60 dB is not.
ThresholdListener MixedListener() {
  ThresholdListener listener;
  const std::map<int, int> left = {{500, 35},  {1000, 10}, {2000, 40},
                                   {4000, 20}, {6000, 50}, {8000, 60}};
  const std::map<int, int> right = {{500, 10},  {1000, 35}, {2000, 25},
                                    {3000, 30}, {6000, 45}, {8000, 20}};
  for (const auto& [freq, db] : left) listener.Set(EarSide::Left, freq, db);
  for (const auto& [freq, db] : right) listener.Set(EarSide::Right, freq, db);
  return listener;
}
const std::vector<int> kMixedLeft = {35, 15, 35, 65, 15, 45, 55};
const std::vector<int> kMixedRight = {15, 35, 25, 25, 65, 45, 15};

TEST_F(StaticListTest, AgeDecidesWhetherTheHighFrequenciesArePlanned) {
  struct Case {
    std::optional<int> age;
    std::vector<int> freqs;
  };
  const std::vector<int> young = {500, 1000, 2000, 3000, 4000};
  const std::vector<Case> cases = {
      {8, young},
      {1, young},
      {12, young},
      {13, kAllFreqs},
      {0, kAllFreqs},
      {-3, kAllFreqs},
      {std::nullopt, kAllFreqs},
  };
  for (const Case& c : cases) {
    auto list = MakeList(c.age.value_or(INT_MIN));
    list->InitSession();
    const std::string what = c.age ? std::to_string(*c.age) : std::string("unset");
    EXPECT_EQ(list->FreqList, c.freqs) << "age " << what;
    const int expectedTones = 2 * static_cast<int>(c.freqs.size()) * 5 * 3;
    EXPECT_EQ(list->TotalNumberOfTones(), expectedTones) << "age " << what;
    EXPECT_EQ(static_cast<int>(list->ListOfTones.size()), expectedTones) << "age " << what;
  }
}

TEST_F(StaticListTest, AgeRuleAppliesOnlyToListsOfTheVersionThatHasIt) {
  auto list = MakeList(8);
  list->AppVersion = {3, 190728};
  list->InitSession();
  EXPECT_EQ(list->FreqList, kAllFreqs);
}

TEST_F(StaticListTest, PlanHoldsEachEarFrequencyAndLevelTheRepeatedNumberOfTimes) {
  auto list = MakeList();
  list->FreqList = {4000, 500, 1000};
  list->SoundLevelList = {40, 20, 60};
  list->NumTimesForEachFreqLevelPair = 2;
  list->InitSession();

  EXPECT_EQ(list->FreqList, (std::vector<int>{500, 1000, 4000}));
  EXPECT_EQ(list->SoundLevelList, (std::vector<int>{20, 40, 60}));
  std::map<std::string, int> perKey;
  for (const auto& tone : list->ListOfTones) {
    ++perKey[tone->Key()];
    EXPECT_GE(tone->ToneDurationMS, 500);
    EXPECT_LT(tone->ToneDurationMS, 1500);
    EXPECT_GE(tone->TimeToNextToneMS, 2000);
    EXPECT_LT(tone->TimeToNextToneMS, 3000);
    EXPECT_EQ(tone->TimeOfPresentation, DateTime::MinValue());
  }
  EXPECT_EQ(perKey.size(), 2u * 3u * 3u);
  for (const auto& [key, count] : perKey) EXPECT_EQ(count, 2) << key;

  // The logged settings are the planned ones.
  const std::string logged = list->ListLog.Last()->ToString();
  EXPECT_NE(logged.find(R"("FreqList":{"Type":"ArrayInt","Value":[500,1000,4000]})"),
            std::string::npos);

  // Equal bounds give the bound itself.
  auto fixed = MakeList();
  fixed->MinToneDurationMS = fixed->MaxToneDurationMS = 800;
  fixed->MinTimeToNextToneMS = fixed->MaxTimeToNextToneMS = 2500;
  fixed->InitSession();
  for (const auto& tone : fixed->ListOfTones) {
    EXPECT_EQ(tone->ToneDurationMS, 800);
    EXPECT_EQ(tone->TimeToNextToneMS, 2500);
  }
}

TEST_F(StaticListTest, PlanIsShuffled) {
  auto list = MakeList();
  list->InitSession();
  // Unshuffled, the first 30 tones would all be 500 Hz.
  const auto& tones = list->ListOfTones;
  EXPECT_FALSE(std::all_of(tones.begin(), tones.begin() + 30,
                           [](const auto& t) { return t->FreqHz == 500; }));
}

TEST_F(StaticListTest, RoundsHandOutConsecutiveSlicesOfThePlan) {
  auto list = MakeList();
  list->InitSession();
  const auto plan = list->ListOfTones;
  plan[3]->LogTouch(SessionStart());  // a stale touch from an earlier hand-out

  for (int round : {0, 1}) {
    ASSERT_TRUE(list->InitTonesForRound(round));
    for (int i = 35 * round; i < 35 * (round + 1); ++i) {
      const auto tone = list->GetNextToneForRound(nullptr);
      ASSERT_EQ(tone, plan[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(tone->IndexOfTone, i);
      EXPECT_TRUE(tone->ListOfTouches.empty());
    }
    const std::size_t entries = list->ListLog.Count();
    EXPECT_EQ(list->GetNextToneForRound(nullptr), nullptr);
    EXPECT_EQ(list->ListLog.Count(), entries);
    EXPECT_EQ(list->ListLog.Last()->Name(), LogItemName::GetNextToneForRound);
  }

  // A tone given in place of the planned one takes its slot.
  ASSERT_TRUE(list->InitTonesForRound(2));
  const auto own = std::make_shared<ORVAudioTone>(EarSide::Right, 2000, 40, 600, 2400);
  EXPECT_EQ(list->GetNextToneForRound(own), own);
  EXPECT_EQ(list->ListOfTones[70], own);
  EXPECT_EQ(own->IndexOfTone, 70);
}

TEST_F(StaticListTest, TouchesBelongToTheTonePlayedLast) {
  FixedClock clock(SessionStart());
  auto list = MakeList();
  list->InitSession();
  const auto at = [&](double ms) { return SessionStart().ToLocalTime().AddMilliseconds(ms); };

  list->LogTouch(at(0));  // before any play: the first planned tone
  EXPECT_EQ(list->ListOfTones[0]->ListOfTouches.size(), 1u);

  list->InitTonesForRound(0);
  const auto first = list->GetNextToneForRound(nullptr);
  list->LogTonePlay(first, at(1000));
  list->LogTouch(at(1400));
  const auto second = list->GetNextToneForRound(nullptr);
  list->LogTouch(at(4000));  // handed out, not yet played: still the first tone
  list->LogTonePlay(second, at(5000));
  list->LogTouch(at(5300));

  EXPECT_EQ(first->ListOfTouches, (std::vector<DateTime>{at(1400), at(4000)}));
  EXPECT_EQ(second->ListOfTouches, (std::vector<DateTime>{at(5300)}));
  EXPECT_EQ(list->IndexOfLastTonePresented, 1);
  EXPECT_EQ(CountEntries(*list, LogItemName::LogTouch), 4);
}

TEST_F(StaticListTest, ProtocolCallsOutsideAPlanNeitherCrashNorMisattribute) {
  FixedClock clock(SessionStart());
  auto list = MakeList();
  // No plan yet: the touch is only logged, and a round has no tone to give.
  list->LogTouch(DateTime::Now());
  EXPECT_EQ(CountEntries(*list, LogItemName::LogTouch), 1);
  ASSERT_TRUE(list->InitTonesForRound(0));
  EXPECT_EQ(list->GetNextToneForRound(nullptr), nullptr);

  // A tone this list did not hand out: later touches are not pinned on the
  // tone played before it.
  list->InitSession();
  list->InitTonesForRound(0);
  const auto planned = list->GetNextToneForRound(nullptr);
  list->LogTonePlay(planned, DateTime::Now());
  const auto foreign = std::make_shared<ORVAudioTone>(EarSide::Left, 1000, 30, 500, 2000);
  list->LogTonePlay(foreign, DateTime::Now());
  list->LogTouch(DateTime::Now());
  EXPECT_TRUE(planned->ListOfTouches.empty());
  EXPECT_EQ(CountEntries(*list, LogItemName::LogTouch), 2);
}

TEST_F(StaticListTest, WholeClassicSessionGivesTheListenersThresholds) {
  auto list = MakeList(13);
  SessionDriver driver(*list, MixedListener(), SessionStart());
  std::map<int, bool> availableAfter;
  driver.afterTone = [&](const ORVAudioTone&, int played) {
    if (played == 199 || played == 200) availableAfter[played] = list->ResultsAvailable();
    if (played == 199) {
      EXPECT_EQ(list->GetResults(), nullptr);
    }
  };

  const std::vector<RoundOutcome> rounds = driver.PlaySession();
  ASSERT_EQ(rounds.size(), 6u);
  for (const RoundOutcome& r : rounds) {
    EXPECT_TRUE(r.valid) << "round " << r.round << ": " << r.msg;
    EXPECT_EQ(r.tonesPlayed, 35);
  }
  EXPECT_EQ(list->NumTonesPresentedToUser(), 210);
  EXPECT_FALSE(availableAfter[199]);
  EXPECT_TRUE(availableAfter[200]);

  const std::string log = list->SessionLog();
  const auto results = list->GetResults();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->ThresholdsFreq, kAllFreqs);
  EXPECT_EQ(results->ThresholdsLeft, kMixedLeft);
  EXPECT_EQ(results->ThresholdsRight, kMixedRight);
  EXPECT_EQ(results->SessionID, "Pupil-0042");
  EXPECT_EQ(results->GameMode, ORVResults::ToneListType::StaticRandomList);

  // The log ends with the results record, after the last round's check.
  const auto& items = list->ListLog.Items();
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[items.size() - 2]->Name(), LogItemName::ValidateRound);
  EXPECT_EQ(items.back()->Name(), LogItemName::ORVResults);
  const std::string record = items.back()->ToString();
  EXPECT_NE(record.find(R"("ThresholdsLeft":{"Type":"ArrayInt","Value":[35,15,35,65,15,45,55]})"),
            std::string::npos)
      << record;
  EXPECT_NE(record.find(R"("ThresholdsRight":{"Type":"ArrayInt","Value":[15,35,25,25,65,45,15]})"),
            std::string::npos)
      << record;
  // The text of that log: summary first, the results entry last in the JSON.
  EXPECT_EQ(log.rfind(list->SummarizeSessionScoreString(false), 0), 0u);
  EXPECT_GT(log.rfind(R"("Name": "ORVResults")"), log.rfind(R"("Name": "ValidateRound")"));
  EXPECT_EQ(CountEntries(*list, LogItemName::ORVResults), 1);

  testing_support::ExpectMatchesGolden(list->SummarizeSessionScoreString(true),
                                       "audiometry/golden/static_session_summary.txt");
}

TEST_F(StaticListTest, UniformListenersGetTheMidpointBelowTheirFirstHeardLevel) {
  struct Case {
    std::optional<int> thresholdDb;  // none: never hears
    int expected;
  };
  const std::vector<Case> cases = {{35, 35}, {10, 15}, {20, 15},
                                   {40, 35}, {60, 55}, {std::nullopt, 65}};
  for (const Case& c : cases) {
    auto list = MakeList();
    ThresholdListener listener =
        c.thresholdDb ? ThresholdListener::Uniform(kAllFreqs, *c.thresholdDb) : ThresholdListener();
    SessionDriver driver(*list, listener, SessionStart());
    driver.PlaySession();
    const auto results = list->GetResults();
    ASSERT_NE(results, nullptr);
    const std::vector<int> expected(kAllFreqs.size(), c.expected);
    EXPECT_EQ(results->ThresholdsLeft, expected) << c.thresholdDb.value_or(-1);
    EXPECT_EQ(results->ThresholdsRight, expected) << c.thresholdDb.value_or(-1);
  }
}

TEST_F(StaticListTest, TwoRepetitionsNeedBothHeardToPass) {
  FixedClock clock(SessionStart());
  auto list = MakeList();
  list->NumTimesForEachFreqLevelPair = 2;
  list->FreqList = {1000};
  list->NumRounds = 1;
  list->InitSession();
  list->InitTonesForRound(0);
  // Hears from 30 dB, and one of the two left 20 dB tones.
  bool leftQuietHeard = false;
  DateTime t = DateTime::Now();
  while (const auto tone = list->GetNextToneForRound(nullptr)) {
    list->LogTonePlay(tone, t);
    const bool quietLeft = tone->Ear == EarSide::Left && tone->LevelDB == 20;
    if (tone->LevelDB >= 30 || (quietLeft && !leftQuietHeard))
      list->LogTouch(t.AddMilliseconds(500));
    leftQuietHeard = leftQuietHeard || quietLeft;
    t = t.AddMilliseconds(4000);
  }
  ASSERT_TRUE(list->ScoreSession());
  EXPECT_EQ(list->m_dScore->at(ORVAudioTone::Key(EarSide::Left, 1000, 20)).Pass(),
            ORVHearingHelpersStatic::ToneScore::TonePass::NA);
  const auto results = list->GetResults();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->ThresholdsLeft, (std::vector<int>{25}));
  EXPECT_EQ(results->ThresholdsRight, (std::vector<int>{25}));
}

TEST_F(StaticListTest, ResultsAreCachedUntilTheLogGrows) {
  auto list = MakeList();
  SessionDriver driver(*list, ThresholdListener::Uniform(kAllFreqs, 30), SessionStart());
  driver.PlaySession();

  const std::string first = list->SessionLog();
  const auto cached = list->CachedORVResults;
  const std::string second = list->SessionLog();
  EXPECT_EQ(CountEntries(*list, LogItemName::ORVResults), 1);
  EXPECT_EQ(first, second);
  EXPECT_EQ(list->GetResults(), cached);

  driver.TouchNow();
  list->SessionLog();
  EXPECT_EQ(CountEntries(*list, LogItemName::ORVResults), 2);
  EXPECT_NE(list->CachedORVResults, cached);
  EXPECT_EQ(list->ListLog.Last()->Name(), LogItemName::ORVResults);
}

TEST_F(StaticListTest, BeforeNinetyFivePercentThereAreNoResults) {
  auto list = MakeList();
  SessionDriver driver(*list, ThresholdListener::Uniform(kAllFreqs, 30), SessionStart());
  list->InitSession();
  for (int round = 0; round < 5; ++round) driver.PlayRound(round);

  EXPECT_EQ(list->NumTonesPresentedToUser(), 175);
  EXPECT_FALSE(list->ResultsAvailable());
  EXPECT_TRUE(list->DetectSufficientSamples(0.8));    // 168 needed
  EXPECT_FALSE(list->DetectSufficientSamples(0.85));  // 178.5 needed
  EXPECT_EQ(list->GetResults(), nullptr);
  const std::string header = ORVAudiogram::ReportHeader("Pupil-0042", INT_MIN, "F", 5);
  // Five of six rounds: a test that stopped, and says so.
  EXPECT_TRUE(list->IsUnfinished());
  EXPECT_EQ(list->SummarizeSessionScoreString(false),
            header + "Test not finished: 5 of 6 rounds\nplayed.\n" + ORVConst::newline);
  EXPECT_EQ(list->PlottedSessionScoreString2(false), InsufficientDataMsg());
  list->SessionLog();
  EXPECT_EQ(CountEntries(*list, LogItemName::ORVResults), 0);
}

TEST_F(StaticListTest, OneEarSessionsNeverGetResults) {
  for (EarSide ear : {EarSide::Left, EarSide::Right}) {
    auto list = MakeList();
    list->EarList = {ear};
    SessionDriver driver(*list, ThresholdListener::Uniform(kAllFreqs, 20), SessionStart());
    for (const RoundOutcome& r : driver.PlaySession()) EXPECT_TRUE(r.valid);
    EXPECT_EQ(list->NumTonesPresentedToUser(), 105);
    EXPECT_TRUE(list->ResultsAvailable());

    try {
      (void)list->GetResults();
      ADD_FAILURE() << "results for one ear";
    } catch (const StaticResultsError& e) {
      EXPECT_EQ(e.what(), InsufficientDataMsg());
    }
    EXPECT_EQ(list->PlottedSessionScoreString2(true), InsufficientDataMsg());
    const std::string header = ORVAudiogram::ReportHeader("Pupil-0042", INT_MIN, "F", 5);
    EXPECT_EQ(list->SummarizeSessionScoreString(false),
              header + InsufficientDataMsg() + ORVConst::newline);
    list->SessionLog();
    EXPECT_EQ(CountEntries(*list, LogItemName::ORVResults), 0);
  }
}

TEST_F(StaticListTest, AnEmptyPlanIsAnErrorThatTheReportTextShows) {
  const std::vector<std::function<void(ORVAudioToneListStatic&)>> emptyings = {
      [](auto& l) { l.FreqList.clear(); },
      [](auto& l) { l.SoundLevelList.clear(); },
      [](auto& l) { l.EarList.clear(); },
      [](auto& l) { l.NumTimesForEachFreqLevelPair = 0; },
  };
  for (std::size_t i = 0; i < emptyings.size(); ++i) {
    auto list = MakeList();
    emptyings[i](*list);
    list->InitSession();
    ASSERT_TRUE(list->ListOfTones.empty()) << i;
    EXPECT_TRUE(list->ResultsAvailable()) << i;  // nothing to present reaches 95%
    try {
      (void)list->GetResults();
      ADD_FAILURE() << "results without tones, case " << i;
    } catch (const StaticResultsError& e) {
      EXPECT_STREQ(e.what(), "Error: no static Tone data Available.") << i;
    }
    EXPECT_EQ(list->PlottedSessionScoreString2(false), "Error: no static Tone data Available.")
        << i;
    EXPECT_NE(list->SessionLog().find("Error: no static Tone data Available."), std::string::npos)
        << i;
  }
}

}  // namespace

// The adaptive tone list: band creation, the shuffled rotation, touches and
// plays, the enough-data and one-sided-loss rules, results, summary and log,
// and whole quick-mode sessions played by a simulated listener.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "audiometry/audio_tone.hpp"
#include "audiometry/freq_band.hpp"
#include "audiometry/frequency_pass_marks.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/orv_strings.hpp"
#include "audiometry/results.hpp"
#include "audiometry/tone_list_dynamic.hpp"
#include "base/date_time.hpp"
#include "base/guid.hpp"
#include "base/list_extensions.hpp"
#include "base/string_ext.hpp"
#include "base/thread_safe_random.hpp"
#include "common/fixed_clock.hpp"
#include "common/golden.hpp"
#include "common/session_driver.hpp"

namespace {

using ORVHearingHelpers::EarSide;
using ORVHearingHelpers::LogItemName;
using ORVHearingHelpers::ORVAudioTone;
using ORVHearingHelpers::ORVStrings;
using ORVHearingHelpersDynamic::ORVAudioToneListDynamic;
using ORVHearingHelpersDynamic::ORVFreqBand;
using ORVHearingHelpersDynamic::ThresholdType;
using ORVHearingHelpersDynamic::ThresholdTypeEnum;
using ORVUtilities::DateTime;
using ORVUtilities::DateTimeKind;
using BandPtr = std::shared_ptr<ORVFreqBand>;

DateTime SessionStart() {
  return DateTime::FromParts(2026, 5, 4, 8, 30, 0, 0, DateTimeKind::Utc);
}

void Seed(uint64_t seed) {
  ORVUtilities::ThreadSafeRandom::ThisThreadsRandom().Seed(seed);
}

// The quick mode's default settings.
void UseQuickModeSettings(ORVAudioToneListDynamic& list) {
  list.FreqList = {500, 1000, 2000, 4000, 6000, 8000};
  list.SoundLevelList = {20, 30, 40, 50};
  list.NumTimesForEachFreqLevelPair = 2;
  list.NumRounds = 4;
}

BandPtr Band(EarSide ear, int freq) {
  return std::make_shared<ORVFreqBand>(ear, freq, 20, 50, 10, 500, 1500, 2000, 3000);
}

BandPtr BandWith(EarSide ear, int freq, const ThresholdType& threshold) {
  auto band = Band(ear, freq);
  band->LastComputedThreshold = threshold;
  return band;
}

// A band that classifies as BelowMin 20 (three hits at 20 dB).
BandPtr ClassifiedBand(EarSide ear, int freq) {
  auto band = Band(ear, freq);
  for (int i = 0; i < 3; ++i) {
    auto tone = std::make_shared<ORVAudioTone>(ear, freq, 20, 500, 2000);
    const DateTime start = SessionStart().AddSeconds(4.0 * i);
    tone->LogTonePlay(start);
    tone->LogTouch(start.AddMilliseconds(300));
    band->LogCurrentTonePlay(tone);
  }
  band->ComputeThresholdType();
  return band;
}

size_t CountLogItems(const ORVAudioToneListDynamic& list, LogItemName name) {
  const auto& items = list.ListLog.Items();
  return static_cast<size_t>(std::count_if(
      items.begin(), items.end(), [name](const auto& item) { return item->Name() == name; }));
}

// ---------------------------------------------------------------------------
// Whole sessions

// Thresholds of the listener, per ear and frequency, chosen between the
// ladder levels 20..50, and the classification each band must reach.
struct BandExpectation {
  EarSide ear;
  int freq;
  std::optional<int> listenerThreshold;  // none: never hears this band
  ThresholdTypeEnum kind;
  int value;
  int asInt;
};

const std::vector<BandExpectation>& QuickModeExpectations() {
  static const std::vector<BandExpectation> expectations = {
      {EarSide::Left, 500, 35, ThresholdTypeEnum::Value, 35, 35},
      {EarSide::Left, 1000, 25, ThresholdTypeEnum::Value, 25, 25},
      {EarSide::Left, 2000, 15, ThresholdTypeEnum::BelowMin, 20, 15},
      {EarSide::Left, 4000, 45, ThresholdTypeEnum::Value, 45, 45},
      {EarSide::Left, 6000, std::nullopt, ThresholdTypeEnum::AboveMax, 50, 55},
      {EarSide::Left, 8000, 35, ThresholdTypeEnum::Value, 35, 35},
      {EarSide::Right, 500, 45, ThresholdTypeEnum::Value, 45, 45},
      {EarSide::Right, 1000, 35, ThresholdTypeEnum::Value, 35, 35},
      {EarSide::Right, 2000, 25, ThresholdTypeEnum::Value, 25, 25},
      {EarSide::Right, 4000, 55, ThresholdTypeEnum::AboveMax, 50, 55},
      {EarSide::Right, 6000, 15, ThresholdTypeEnum::BelowMin, 20, 15},
      {EarSide::Right, 8000, 45, ThresholdTypeEnum::Value, 45, 45},
  };
  return expectations;
}

testing_support::ThresholdListener QuickModeListener() {
  testing_support::ThresholdListener listener;
  for (const auto& e : QuickModeExpectations()) {
    if (e.listenerThreshold) listener.Set(e.ear, e.freq, *e.listenerThreshold);
  }
  return listener;
}

const ORVUtilities::Guid& FixedSessionGuid() {
  static const auto guid = *ORVUtilities::Guid::Parse("0f3c2a9e-5b71-4d2e-9a66-1c2b3d4e5f60");
  return guid;
}

// Plays a whole quick-mode session from a seeded generator on a fixed clock
// and gives its session log text; `inspect` sees the list before the driver
// gives the clock back.
template <typename Inspect>
std::string PlayQuickSession(uint64_t seed, Inspect inspect) {
  Seed(seed);
  testing_support::FixedClock constructionClock(SessionStart());
  ORVAudioToneListDynamic list;
  UseQuickModeSettings(list);
  list.SessionGuid = FixedSessionGuid();
  list.SetMetaData("QS-0042", 14, "F", ORVUtilities::Guid::Empty(), "test device", "", "");
  testing_support::SessionDriver driver(list, QuickModeListener(), SessionStart());
  const auto rounds = driver.PlaySession();
  EXPECT_EQ(rounds.size(), 4u);
  for (const auto& round : rounds) {
    // Every round runs its full count, whether or not the thresholds are known.
    EXPECT_EQ(round.tonesPlayed, 24) << "round " << round.round;
  }
  std::string log = list.SessionLog();
  inspect(list);
  return log;
}

TEST(ToneListDynamicSessionTest, QuickModeSessionFindsEachBandsThreshold) {
  PlayQuickSession(20261222, [](ORVAudioToneListDynamic& list) {
    EXPECT_EQ(list.TotalNumberOfTones(), 96);
    EXPECT_EQ(list.ListOfTones.size(), 96u);
    ASSERT_TRUE(list.FreqBandList.has_value());
    ASSERT_EQ(list.FreqBandList->size(), 12u);
    size_t tonesInBands = 0;
    for (const auto& e : QuickModeExpectations()) {
      const auto band = list.FindFreqBand(e.ear, e.freq);
      ASSERT_NE(band, nullptr);
      SCOPED_TRACE(to_string(e.ear) + " " + std::to_string(e.freq));
      tonesInBands += band->ToneList.size();
      EXPECT_EQ(band->LastComputedThreshold.tType, e.kind);
      EXPECT_EQ(band->LastComputedThreshold.value, e.value);
      EXPECT_EQ(band->LastComputedThreshold.ToInt(), e.asInt);
    }
    EXPECT_EQ(tonesInBands, 96u) << "every played tone lands in its own band";

    EXPECT_TRUE(list.ResultsAvailable());
    const auto results = list.GetResults();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->ThresholdsFreq, (std::vector<int>{500, 1000, 2000, 4000, 6000, 8000}));
    EXPECT_EQ(results->ThresholdsLeft, (std::vector<int>{35, 25, 15, 45, 55, 35}));
    EXPECT_EQ(results->ThresholdsRight, (std::vector<int>{45, 35, 25, 55, 15, 45}));
    EXPECT_EQ(results->GameMode, ORVAudioToneListDynamic::ToneListType::DynamicList);
    EXPECT_EQ(results->SessionGuid, FixedSessionGuid());
    EXPECT_EQ(CountLogItems(list, LogItemName::ORVResults), 1u)
        << "the session log's results are reused";
  });
}

// A round that fails its check is played again, as the game offers it again,
// until the test is finished.
TEST(ToneListDynamicSessionTest, SummaryOfAQuickModeSessionMatchesGolden) {
  Seed(20261222);
  testing_support::FixedClock constructionClock(SessionStart());
  ORVAudioToneListDynamic list;
  UseQuickModeSettings(list);
  list.SessionGuid = FixedSessionGuid();
  list.SetMetaData("QS-0042", 14, "F", ORVUtilities::Guid::Empty(), "test device", "", "");
  testing_support::SessionDriver driver(list, QuickModeListener(), SessionStart());
  for (const auto& round : driver.PlaySession()) {
    for (int attempt = 0; attempt < 3 && !driver.PlayRound(round.round).valid; ++attempt) {
    }
  }
  ASSERT_FALSE(list.IsUnfinished());
  testing_support::ExpectMatchesGolden(list.SummarizeSessionScoreString(true),
                                       "audiometry/golden/dynamic_summary.txt");
}

// Stopped with a round that never passed: no thresholds, only what it is.
TEST(ToneListDynamicSessionTest, ASessionStoppedBeforeItsLastRoundSaysSoAndShowsNoOutcome) {
  PlayQuickSession(20261222, [](ORVAudioToneListDynamic& list) {
    EXPECT_TRUE(list.IsUnfinished());
    EXPECT_EQ(list.NumRoundsPassed(), 3);
    const std::string summary = list.SummarizeSessionScoreString(true);
    EXPECT_NE(summary.find("Test not finished: 3 of 4 rounds\nplayed."), std::string::npos)
        << summary;
    EXPECT_EQ(summary.find("PTA"), std::string::npos) << summary;
  });
}

TEST(ToneListDynamicSessionTest, SeededSessionsGiveTheSameLog) {
  const auto ignore = [](ORVAudioToneListDynamic&) {};
  const std::string first = PlayQuickSession(77, ignore);
  const std::string second = PlayQuickSession(77, ignore);
  const std::string other = PlayQuickSession(78, ignore);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other) << "the seed must reach the rotation and the tone times";
  EXPECT_NE(first.find("\"Name\": \"ORVResults\""), std::string::npos);
}

TEST(ToneListDynamicSessionTest, YoungChildIsTestedUpTo4000Hz) {
  Seed(3);
  ORVAudioToneListDynamic list;
  UseQuickModeSettings(list);
  list.SetMetaData("", 8, "", ORVUtilities::Guid::Empty(), "", "", "");
  testing_support::SessionDriver driver(list, QuickModeListener(), SessionStart());
  driver.PlaySession();
  for (const auto& tone : list.ListOfTones) EXPECT_LE(tone->FreqHz, 4000);
  const auto results = list.GetResults();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->ThresholdsFreq, (std::vector<int>{500, 1000, 2000, 4000}));
  EXPECT_EQ(results->ThresholdsLeft, (std::vector<int>{35, 25, 15, 45}));
  EXPECT_EQ(results->ThresholdsRight, (std::vector<int>{45, 35, 25, 55}));
}

// ---------------------------------------------------------------------------
// Bands and the rotation

TEST(ToneListDynamicTest, NewListHasNoBandsUntilTheFirstTone) {
  ORVAudioToneListDynamic list;
  EXPECT_EQ(list.MyToneListType, ORVAudioToneListDynamic::ToneListType::DynamicList);
  EXPECT_FALSE(list.FreqBandList.has_value());
  EXPECT_FALSE(list.DetectSufficientSamples());
  EXPECT_FALSE(list.ResultsAvailable());
  EXPECT_EQ(list.GetResults(), nullptr);
  EXPECT_EQ(list.PlotAudiogramString(true), "");
  EXPECT_EQ(list.FindFreqBand(EarSide::Left, 500), nullptr);
  EXPECT_EQ(list.FindFreqBand(ORVAudioTone(EarSide::Left, 500, 30, 500, 2000)), -1);
}

TEST(ToneListDynamicTest, BandsFollowTheAgeRule) {
  struct Case {
    int age;
    size_t bands;
  };
  const std::vector<Case> cases = {{8, 10},  {1, 10}, {12, 10}, {13, 14},
                                   {40, 14}, {0, 14}, {-1, 14}, {INT_MIN, 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE("age " + std::to_string(c.age));
    ORVAudioToneListDynamic list;
    list.Age = c.age;
    list.InitSession();
    list.InitTonesForRound(0);
    ASSERT_NE(list.GetNextToneForRound(nullptr), nullptr);
    ASSERT_TRUE(list.FreqBandList.has_value());
    EXPECT_EQ(list.FreqBandList->size(), c.bands);
    std::set<std::pair<EarSide, int>> seen;
    for (const auto& band : *list.FreqBandList) {
      seen.insert({band->Ear, band->FreqHz});
      EXPECT_EQ(band->SoundLevelList, (std::vector<int>{20, 30, 40, 50, 60}));
      if (c.bands == 10) {
        EXPECT_LE(band->FreqHz, 4000);
      }
    }
    EXPECT_EQ(seen.size(), c.bands) << "one band per ear and frequency";
  }
}

TEST(ToneListDynamicTest, LadderComesFromFirstTwoAndLastLevel) {
  ORVAudioToneListDynamic list;
  list.SoundLevelList = {20, 40, 50};
  list.InitSession();
  list.InitTonesForRound(0);
  const auto tone = list.GetNextToneForRound(nullptr);
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(tone->LevelDB, 40);
  EXPECT_EQ(list.FreqBandList->front()->SoundLevelList, (std::vector<int>{20, 40}));
}

TEST(ToneListDynamicTest, RefusesALadderOfOneLevel) {
  ORVAudioToneListDynamic list;
  list.SoundLevelList = {30};
  list.InitSession();
  list.InitTonesForRound(0);
  EXPECT_THROW((void)list.GetNextToneForRound(nullptr), std::runtime_error);
}

TEST(ToneListDynamicTest, NoBandToTestGivesNoTone) {
  ORVAudioToneListDynamic list;
  list.FreqList = {6000, 8000};
  list.Age = 8;
  list.InitSession();
  list.InitTonesForRound(0);
  EXPECT_EQ(list.GetNextToneForRound(nullptr), nullptr);
  EXPECT_TRUE(list.ListOfTones.empty());
  EXPECT_EQ(CountLogItems(list, LogItemName::GetNextToneForRound), 0u);
}

TEST(ToneListDynamicTest, FirstToneComesFromTheBandAtPositionZero) {
  Seed(1);
  ORVAudioToneListDynamic list;
  list.InitSession();
  list.InitTonesForRound(0);
  const auto tone = list.GetNextToneForRound(nullptr);
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(list.IndexOfCurFrequencyBand, 0);
  const auto& first = list.FreqBandList->front();
  EXPECT_TRUE(first->IsToneFromThisFreqBand(*tone));
  EXPECT_EQ(tone->LevelDB, 30) << "ladder position 1";
  EXPECT_EQ(first->CurLevelIndex, 1);
  EXPECT_EQ(list.CurrentToneOfCurrentRound, 1);
  EXPECT_EQ(list.ListOfTones.size(), 1u);
  EXPECT_EQ(list.ListOfTones.back(), tone);
  EXPECT_EQ(CountLogItems(list, LogItemName::GetNextToneForRound), 1u);
  EXPECT_TRUE(first->ToneList.empty()) << "not played yet";
}

// The order a shuffle of `bands` will give when the generator is seeded with
// `seed`; the generator is left seeded with `seed` again.
std::vector<BandPtr> PredictShuffle(std::vector<BandPtr> bands, uint64_t seed) {
  Seed(seed);
  ORVUtilities::MyListExtensions::Shuffle(bands);
  Seed(seed);
  return bands;
}

// Finds a seed whose shuffle of `bands` satisfies `wanted`, and seeds with it.
template <typename Wanted>
std::vector<BandPtr> SeedForShuffle(const std::vector<BandPtr>& bands, Wanted wanted) {
  for (uint64_t seed = 1; seed < 10000; ++seed) {
    auto order = PredictShuffle(bands, seed);
    if (wanted(order)) return order;
  }
  ADD_FAILURE() << "no seed gives the wanted order";
  return bands;
}

TEST(ToneListDynamicTest, AfterReshuffleAClassifiedBandAtZeroPassesOverPositionOne) {
  const std::vector<BandPtr> bands = {ClassifiedBand(EarSide::Left, 500), Band(EarSide::Left, 1000),
                                      Band(EarSide::Left, 2000), Band(EarSide::Left, 4000)};
  const auto order =
      SeedForShuffle(bands, [&](const std::vector<BandPtr>& o) { return o[0] == bands[0]; });
  ORVAudioToneListDynamic list;
  list.FreqBandList = bands;
  list.IndexOfCurFrequencyBand = 3;  // at the last band: the next request reshuffles
  const auto tone = list.GetNextTone(nullptr);
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(list.IndexOfCurFrequencyBand, 2);
  EXPECT_TRUE(order[2]->IsToneFromThisFreqBand(*tone))
      << "position 1 is passed over although it needs samples";
  EXPECT_EQ(*list.FreqBandList, order);
}

TEST(ToneListDynamicTest, WithEveryBandClassifiedTheRotationGoesOn) {
  const std::vector<BandPtr> bands = {
      ClassifiedBand(EarSide::Left, 500), ClassifiedBand(EarSide::Left, 1000),
      ClassifiedBand(EarSide::Right, 500), ClassifiedBand(EarSide::Right, 1000)};
  Seed(9);
  ORVAudioToneListDynamic list;
  list.FreqBandList = bands;
  std::vector<int> positions;
  for (int i = 0; i < 8; ++i) {
    const auto tone = list.GetNextTone(nullptr);
    ASSERT_NE(tone, nullptr);
    positions.push_back(list.IndexOfCurFrequencyBand);
    EXPECT_TRUE((*list.FreqBandList)[static_cast<size_t>(list.IndexOfCurFrequencyBand)]
                    ->IsToneFromThisFreqBand(*tone));
  }
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
}

TEST(ToneListDynamicTest, ReshuffleClassifiesOnlyUpToTheFirstBandLackingData) {
  // The first band lacks data; the second has a stale classification that
  // its tones no longer support and keeps it. The seed's shuffle keeps the
  // order, so the first tone comes from the band lacking data without a
  // second pass that would classify the shuffled list again.
  Seed(1);
  auto stale = BandWith(EarSide::Right, 500, ThresholdType::Value(35));
  const std::vector<BandPtr> bands = {Band(EarSide::Left, 500), stale};
  ORVAudioToneListDynamic list;
  list.FreqBandList = bands;
  (void)list.GetNextTone(nullptr);
  EXPECT_EQ(stale->LastComputedThreshold.tType, ThresholdTypeEnum::Value);
  list.UpdateThresholds();
  EXPECT_EQ(stale->LastComputedThreshold.tType, ThresholdTypeEnum::InsufficientData);
}

TEST(ToneListDynamicTest, SuppliedToneIsHandedOutAndPlayedInItsBand) {
  Seed(4);
  ORVAudioToneListDynamic list;
  list.InitSession();
  list.InitTonesForRound(0);
  (void)list.GetNextToneForRound(nullptr);  // makes the bands
  auto supplied = std::make_shared<ORVAudioTone>(EarSide::Right, 2000, 50, 700, 2200);
  EXPECT_EQ(list.GetNextToneForRound(supplied), supplied);
  EXPECT_EQ(list.IndexOfCurFrequencyBand, list.FindFreqBand(*supplied));
  EXPECT_EQ(list.ListOfTones.back(), supplied);
  list.LogTonePlay(supplied, SessionStart());
  const auto band = list.FindFreqBand(EarSide::Right, 2000);
  ASSERT_NE(band, nullptr);
  ASSERT_EQ(band->ToneList.size(), 1u);
  EXPECT_EQ(band->ToneList.front(), supplied);
}

TEST(ToneListDynamicTest, PlayedToneStaysInItsOwnBandAfterTheBandsWereSorted) {
  Seed(6);
  ORVAudioToneListDynamic list;
  list.InitSession();
  list.InitTonesForRound(0);
  const auto tone = list.GetNextToneForRound(nullptr);
  ASSERT_NE(tone, nullptr);
  // Results between handing a tone out and its play re-sort the bands under
  // the rotation position.
  (void)list.GetResults();
  const auto& atPosition = (*list.FreqBandList)[static_cast<size_t>(list.IndexOfCurFrequencyBand)];
  ASSERT_FALSE(atPosition->IsToneFromThisFreqBand(*tone))
      << "the sort must move another band under the position";
  list.LogTonePlay(tone, SessionStart());
  size_t holders = 0;
  for (const auto& band : *list.FreqBandList) {
    for (const auto& played : band->ToneList) {
      EXPECT_TRUE(band->IsToneFromThisFreqBand(*played));
      ++holders;
    }
  }
  EXPECT_EQ(holders, 1u);
}

TEST(ToneListDynamicTest, FindFreqBandByEarAndFrequencyOrByTone) {
  const std::vector<BandPtr> bands = {Band(EarSide::Left, 500), Band(EarSide::Right, 500),
                                      Band(EarSide::Left, 1000)};
  ORVAudioToneListDynamic list;
  list.FreqBandList = bands;
  EXPECT_EQ(list.FindFreqBand(EarSide::Right, 500), bands[1]);
  EXPECT_EQ(list.FindFreqBand(EarSide::Right, 1000), nullptr);
  EXPECT_EQ(list.FindFreqBand(ORVAudioTone(EarSide::Left, 1000, 40, 500, 2000)), 2);
  EXPECT_EQ(list.FindFreqBand(ORVAudioTone(EarSide::Right, 1000, 40, 500, 2000)), -1);
}

// ---------------------------------------------------------------------------
// Round protocol, plays and touches

TEST(ToneListDynamicTest, RoundEndsAtItsCountAndARestartedRoundHandsItOutAgain) {
  ORVAudioToneListDynamic list;
  list.NumRounds = 6;  // 210 tones: 35 per round
  list.InitSession();
  ASSERT_TRUE(list.InitTonesForRound(0));
  int handedOut = 0;
  while (list.GetNextToneForRound(nullptr)) ++handedOut;
  EXPECT_EQ(handedOut, 35);
  const size_t entries = list.ListLog.Count();
  EXPECT_EQ(list.GetNextToneForRound(nullptr), nullptr);
  EXPECT_EQ(list.ListLog.Count(), entries) << "nothing handed out, nothing logged";

  ASSERT_TRUE(list.InitTonesForRound(0));
  int again = 0;
  while (list.GetNextToneForRound(nullptr)) ++again;
  EXPECT_EQ(again, 35) << "a round played again after a failed check";
  EXPECT_EQ(list.ListOfTones.size(), 35u);
  ASSERT_TRUE(list.InitTonesForRound(1));
  EXPECT_NE(list.GetNextToneForRound(nullptr), nullptr);
}

TEST(ToneListDynamicTest, TouchesGoToTheToneHandedOutLast) {
  ORVAudioToneListDynamic list;
  list.InitSession();
  list.LogTouch(SessionStart());  // no tone yet: only logged
  EXPECT_EQ(CountLogItems(list, LogItemName::LogTouch), 1u);
  list.InitTonesForRound(0);
  const auto first = list.GetNextToneForRound(nullptr);
  list.LogTonePlay(first, SessionStart().AddSeconds(1));
  const auto second = list.GetNextToneForRound(nullptr);
  list.LogTouch(SessionStart().AddSeconds(1.5));  // second handed out, not yet played
  EXPECT_TRUE(first->ListOfTouches.empty());
  ASSERT_EQ(second->ListOfTouches.size(), 1u);
  EXPECT_EQ(CountLogItems(list, LogItemName::LogTouch), 2u);
  EXPECT_EQ(CountLogItems(list, LogItemName::LogCurrentTonePlay), 1u);
}

TEST(ToneListDynamicTest, InitSessionDropsBandsAndTones) {
  ORVAudioToneListDynamic list;
  list.InitSession();
  list.InitTonesForRound(0);
  (void)list.GetNextToneForRound(nullptr);
  list.InitSession();
  EXPECT_FALSE(list.FreqBandList.has_value());
  EXPECT_TRUE(list.ListOfTones.empty());
  EXPECT_EQ(CountLogItems(list, LogItemName::InitSession), 2u);
}

// ---------------------------------------------------------------------------
// Enough data, one-sided loss, results

TEST(ToneListDynamicTest, SufficientSamplesWhenFewerThanThreeTonesRemain) {
  ORVAudioToneListDynamic list;  // 210 tones
  list.FreqBandList =
      std::vector<BandPtr>{ClassifiedBand(EarSide::Left, 500), Band(EarSide::Right, 500)};
  auto fill = [&](int count) {
    list.ListOfTones.assign(static_cast<size_t>(count), std::make_shared<ORVAudioTone>());
  };
  fill(207);
  EXPECT_FALSE(list.DetectSufficientSamples()) << "3 left and a band lacks data";
  fill(208);
  EXPECT_TRUE(list.DetectSufficientSamples()) << "2 left";
  EXPECT_TRUE(list.ResultsAvailable());
  fill(0);
  (*list.FreqBandList)[1] = ClassifiedBand(EarSide::Right, 500);
  EXPECT_TRUE(list.DetectSufficientSamples()) << "every band classified";
  (*list.FreqBandList)[1]->LastComputedThreshold = ThresholdType::InsufficientData();
  EXPECT_FALSE(list.DetectSufficientSamples())
      << "reads the last classification, classifies nothing";
}

// Differences left minus right by frequency index; none skips the frequency.
struct MonauralCase {
  std::vector<std::optional<int>> diffs;
  bool expected;
};

TEST(ToneListDynamicTest, MonauralPattern) {
  const std::vector<MonauralCase> cases = {
      {{15, std::nullopt, std::nullopt}, false},  // sum 15
      {{40, -5, 40}, true},                       // alternating signs, sum 75
      {{30, 30, 10}, false},                      // two equal-sign pairs
      {{std::nullopt, 60, std::nullopt},
       false},                                   // compared with the starting 0: an equal-sign pair
      {{60, std::nullopt, std::nullopt}, true},  // exactly the threshold
      {{70, -20, 10}, true},                     // sign changes are not counted
      {{-60, 40, -40}, false},                   // sum -60
      {{2000000000, -1, 2000000000}, true},      // a sum beyond the int range
  };
  for (const auto& c : cases) {
    ORVAudioToneListDynamic list;
    list.FreqList = {500, 1000, 2000};
    std::vector<BandPtr> bands;
    std::string trace;
    for (size_t i = 0; i < c.diffs.size(); ++i) {
      const int freq = list.FreqList[i];
      const auto& d = c.diffs[i];
      bands.push_back(
          BandWith(EarSide::Left, freq,
                   d ? ThresholdType::Value(40 + *d) : ThresholdType::InsufficientData()));
      bands.push_back(BandWith(EarSide::Right, freq, ThresholdType::Value(40)));
      trace += d ? std::to_string(*d) + " " : "- ";
    }
    list.FreqBandList = bands;
    SCOPED_TRACE(trace);
    const auto result = list.DetectMonauralHearingLoss(60);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.expected);
  }
}

TEST(ToneListDynamicTest, MonauralPatternUsesRawLevelsAndSkipsMissingBands) {
  ORVAudioToneListDynamic list;
  list.FreqList = {500, 1000};
  // Raw levels 50 - 20 = 30; the integer forms (55 - 15 = 40) would pass 35.
  list.FreqBandList =
      std::vector<BandPtr>{BandWith(EarSide::Left, 500, ThresholdType::AboveMax(50)),
                           BandWith(EarSide::Right, 500, ThresholdType::BelowMin(20)),
                           BandWith(EarSide::Left, 1000, ThresholdType::Value(50))};
  EXPECT_EQ(list.DetectMonauralHearingLoss(35), false);
  EXPECT_EQ(list.DetectMonauralHearingLoss(30), true);
}

TEST(ToneListDynamicTest, MonauralMessage) {
  using ORVUtilities::StringExt;
  EXPECT_EQ(ORVAudioToneListDynamic::MessageMonoralHearingLoss(std::nullopt),
            StringExt::Wrap(ORVStrings::insufficientData, 34, ""));
  EXPECT_EQ(ORVAudioToneListDynamic::MessageMonoralHearingLoss(true),
            StringExt::Wrap(ORVStrings::monauralHearingLoss, 34, ""));
  EXPECT_EQ(ORVAudioToneListDynamic::MessageMonoralHearingLoss(false), "");
}

TEST(ToneListDynamicTest, ResultsPairBandsInFrequencyOrder) {
  testing_support::FixedClock clock(SessionStart());
  ORVAudioToneListDynamic list;
  auto right1000 = Band(EarSide::Right, 1000);
  auto left1000 = Band(EarSide::Left, 1000);
  // Right never hears 50 dB on the ladder 20..50; left is bracketed at 35.
  const std::vector<std::pair<BandPtr, std::vector<std::pair<int, bool>>>> played = {
      {right1000, {{30, false}, {40, false}, {50, false}, {50, false}}},
      {left1000, {{30, false}, {40, true}, {30, false}, {40, true}}},
  };
  for (const auto& [band, tones] : played) {
    for (const auto& [level, heard] : tones) {
      auto tone = std::make_shared<ORVAudioTone>(band->Ear, band->FreqHz, level, 500, 2000);
      tone->LogTonePlay(SessionStart());
      if (heard) tone->LogTouch(SessionStart().AddMilliseconds(350));
      band->LogCurrentTonePlay(tone);
    }
  }
  list.FreqBandList = std::vector<BandPtr>{right1000, Band(EarSide::Right, 500), left1000,
                                           Band(EarSide::Left, 500)};
  const auto results = list.GetResults();
  ASSERT_NE(results, nullptr);
  ASSERT_EQ(results->ThresholdsFreqLeftRight.size(), 2u);
  EXPECT_EQ(results->ThresholdsFreqLeftRight[0],
            ORVHearingHelpers::FreqLeftRightThresholds(500, INT_MAX, INT_MAX));
  EXPECT_EQ(results->ThresholdsFreqLeftRight[1],
            ORVHearingHelpers::FreqLeftRightThresholds(1000, 35, 55));
  const auto& bands = *list.FreqBandList;
  EXPECT_EQ(bands[0]->FreqHz, 500);
  EXPECT_EQ(bands[0]->Ear, EarSide::Left);
  EXPECT_EQ(bands[3], right1000) << "sorted in place";

  EXPECT_EQ(list.GetResults(), results) << "cached while the results entry is the last";
  EXPECT_EQ(CountLogItems(list, LogItemName::ORVResults), 1u);
  list.LogTouch(SessionStart());
  const auto again = list.GetResults();
  EXPECT_NE(again, results);
  EXPECT_EQ(CountLogItems(list, LogItemName::ORVResults), 2u);
}

TEST(ToneListDynamicTest, ResultsRefuseBandsThatDoNotPairUp) {
  const std::vector<std::vector<BandPtr>> layouts = {
      {Band(EarSide::Left, 500), Band(EarSide::Right, 500),
       Band(EarSide::Left, 1000)},                            // odd count
      {Band(EarSide::Left, 500), Band(EarSide::Left, 1000)},  // one ear only
  };
  for (const auto& layout : layouts) {
    ORVAudioToneListDynamic list;
    list.FreqBandList = layout;
    try {
      (void)list.GetResults();
      ADD_FAILURE() << "expected an error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Frequencies do not match.");
    }
    EXPECT_EQ(CountLogItems(list, LogItemName::ORVResults), 0u);
  }
}

// A band with one hit and one miss just below its first heard level gets no
// threshold; the ear's average is then that of its measured bands, so one
// such band no longer labels a hearing child severe. Its own threshold
// category stays severe, and its pass mark says it has no threshold.
TEST(ToneListDynamicTest, AnEarsAverageLeavesOutItsBandsWithoutThreshold) {
  using Category = ORVHearingHelpers::ORVResults::ORVHearingLossCategory;
  using Plays = std::vector<std::pair<int, bool>>;                             // level, heard
  const Plays heardAt20 = {{30, true}, {20, true}, {20, true}};                // 15
  const Plays bracketed = {{30, false}, {40, true}, {30, false}, {40, true}};  // 35
  const Plays undecidedBelowFirstHit = {{30, true}, {20, true}, {20, false}, {30, true}};
  const int kNone = INT_MAX;
  const struct {
    const char* what;
    std::vector<Plays> left;  // 500, 1000, 2000, 4000 Hz
    int leftAverage;
    Category overall;
  } cases[] = {
      {"all measured", {heardAt20, bracketed, heardAt20, heardAt20}, 20, Category::normal},
      {"one band without threshold",
       {heardAt20, undecidedBelowFirstHit, heardAt20, heardAt20},
       15,
       Category::normal},
      {"a loss still shows through the band without threshold",
       {bracketed, undecidedBelowFirstHit, bracketed, bracketed},
       35,
       Category::moderate},
      {"every band without threshold",
       {undecidedBelowFirstHit, undecidedBelowFirstHit, undecidedBelowFirstHit,
        undecidedBelowFirstHit},
       kNone,
       Category::severe},
  };
  const std::vector<int> freqs = {500, 1000, 2000, 4000};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BandPtr> bands;
    for (size_t i = 0; i < freqs.size(); ++i) {
      for (const auto& [ear, plays] :
           {std::pair{EarSide::Left, c.left[i]}, std::pair{EarSide::Right, heardAt20}}) {
        auto band = Band(ear, freqs[i]);
        for (const auto& [level, heard] : plays) {
          auto tone = std::make_shared<ORVAudioTone>(ear, freqs[i], level, 500, 2000);
          tone->LogTonePlay(SessionStart());
          if (heard) tone->LogTouch(SessionStart().AddMilliseconds(350));
          band->LogCurrentTonePlay(tone);
        }
        bands.push_back(band);
      }
    }
    ORVAudioToneListDynamic list;
    list.FreqBandList = bands;
    const auto results = list.GetResults();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->PTA4_Left, c.leftAverage);
    EXPECT_EQ(results->PTA4_Right, 15);
    EXPECT_EQ(results->HLCategoryOverall, c.overall);
    EXPECT_EQ(results->HLCategoryLeftEar, c.overall);
    const auto marks = ORVHearingHelpers::FrequencyPassMarks(*results);
    ASSERT_EQ(marks.size(), freqs.size());
    for (size_t i = 0; i < freqs.size(); ++i) {
      if (c.left[i] != undecidedBelowFirstHit) continue;
      EXPECT_EQ(results->ThresholdsLeft[i], kNone);
      EXPECT_EQ(results->HLCategoryLeftThresholds[i], Category::severe);
      EXPECT_EQ(marks[i].leftPasses, std::nullopt);
      EXPECT_EQ(marks[i].rightPasses, true);
    }
  }
}

TEST(ToneListDynamicTest, SummaryBeforeTheFirstToneSaysInsufficientData) {
  ORVAudioToneListDynamic list;
  list.InitSession();
  const std::string summary = list.SummarizeSessionScoreString(false);
  const std::string tail =
      ORVUtilities::StringExt::Wrap(ORVStrings::insufficientData, 34, "") + "\n\n";
  ASSERT_GE(summary.size(), tail.size());
  EXPECT_EQ(summary.substr(summary.size() - tail.size()), tail);
  const std::string log = list.SessionLog();
  EXPECT_EQ(log.rfind(summary, 0), 0u) << "the log text starts with the summary";
  EXPECT_EQ(CountLogItems(list, LogItemName::ORVResults), 0u);
}

}  // namespace

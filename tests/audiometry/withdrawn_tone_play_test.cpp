// A tone cut off before its response period ended (the page paused, the
// sound stopped) is withdrawn: neither heard nor missed, in the list that
// played it and in its log played again, whether the test then stopped
// (an unfinished test archived at that moment) or the tone was played again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audiometry/freq_band.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/session_replay.hpp"
#include "audiometry/tone_list_dynamic.hpp"
#include "audiometry/tone_list_static.hpp"
#include "base/clock.hpp"
#include "base/date_time.hpp"
#include "base/guid.hpp"
#include "common/fixed_clock.hpp"

namespace {

using ORVHearingHelpers::ORVAudioToneList;
using ORVUtilities::DateTime;
using ORVUtilities::DateTimeKind;
using Kind = ORVAudioToneList::ToneListType;

DateTime At(double ms) {
  return DateTime::FromParts(2024, 3, 5, 9, 30, 0, 0, DateTimeKind::Utc)
      .ToLocalTime()
      .AddMilliseconds(ms);
}

// How the list counts its first tone: presented at all, and heard.
struct Count {
  int presented;  // times the tone stands in the scores (static plan or band)
  bool heard;
  bool operator==(const Count&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Count& c) {
  return os << "{presented " << c.presented << ", heard " << c.heard << "}";
}

Count FirstToneCount(ORVAudioToneList& list, Kind kind) {
  if (kind == Kind::StaticRandomList) {
    auto& s = dynamic_cast<ORVHearingHelpersStatic::ORVAudioToneListStatic&>(list);
    const auto& tone = s.ListOfTones.at(static_cast<std::size_t>(s.FirstToneOfCurrentRound));
    return {s.NumTonesPresentedToUser(),
            tone->TimeOfPresentation != DateTime::MinValue() && tone->Heard()};
  }
  auto& d = dynamic_cast<ORVHearingHelpersDynamic::ORVAudioToneListDynamic&>(list);
  const auto& tone = d.ListOfTones.front();
  const auto band = d.FindFreqBand(tone->Ear, tone->FreqHz);
  int inBand = 0;
  bool heard = false;
  for (const auto& played : band->ToneList) {
    ++inBand;
    heard = heard || played->Heard();
  }
  return {inBand, heard};
}

struct Story {
  const char* name;
  bool playedAgain;  // else the test stops right after the cut-off
  bool touchedAfter;
  Count expected;
};

class WithdrawnTonePlay : public testing::TestWithParam<std::tuple<Kind, Story>> {};

TEST_P(WithdrawnTonePlay, IsNeitherHeardNorMissedLiveOrReplayed) {
  const auto [kind, story] = GetParam();
  testing_support::FixedClock clock(At(0));
  auto list = ORVAudioToneList::ORVAudioToneListFactory(kind);
  list->SetMetaData("Pupil-7", 8, "F", ORVUtilities::Guid::Empty(), "Phone", "Phone", "Cans");
  list->InitSession();
  list->InitTonesForRound(0);
  const auto tone = list->GetNextToneForRound(nullptr);
  ASSERT_NE(tone, nullptr);
  list->LogTonePlay(tone, At(1000));
  list->WithdrawTonePlay(tone);  // paused 300 ms in, untouched
  list->WithdrawTonePlay(tone);  // a second call (pause, then the page going) adds nothing
  if (story.playedAgain) {
    list->LogTouch(At(4000));  // in the new wait: early, no answer
    list->LogTonePlay(tone, At(6000));
    if (story.touchedAfter) list->LogTouch(At(6600));
  }
  EXPECT_EQ(FirstToneCount(*list, kind), story.expected) << story.name << ", as played";

  const auto replayed = ORVHearingHelpers::ReplaySessionLog(list->SessionLog());
  ORVUtilities::Clock::Reset();
  EXPECT_EQ(FirstToneCount(*replayed, kind), story.expected) << story.name << ", replayed";
  int withdrawn = 0;
  for (const auto& item : replayed->ListLog.Items()) {
    withdrawn += item->Name() == ORVHearingHelpers::LogItemName::WithdrawCurrentTonePlay;
  }
  EXPECT_EQ(withdrawn, 1) << "the replay logs the withdrawal as the game did";
}

INSTANTIATE_TEST_SUITE_P(
    BothLists, WithdrawnTonePlay,
    testing::Combine(testing::Values(Kind::StaticRandomList, Kind::DynamicList),
                     testing::Values(Story{"the test stopped there", false, false, {0, false}},
                                     Story{"played again, touched", true, true, {1, true}},
                                     Story{"played again, untouched", true, false, {1, false}})),
    [](const auto& info) {
      const Story& s = std::get<1>(info.param);
      std::string name =
          std::string(std::get<0>(info.param) == Kind::StaticRandomList ? "Static" : "Dynamic") +
          (s.playedAgain ? (s.touchedAfter ? "PlayedAgainTouched" : "PlayedAgain") : "Stopped");
      return name;
    });

// Logs of the first browser build with a replayed tone have no withdrawal:
// a tone played twice in a row is still one step of its staircase.
TEST(FreqBand, ATonePlayedTwiceInARowIsOneStep) {
  ORVHearingHelpersDynamic::ORVAudioToneListDynamic list;
  list.InitSession();
  list.InitTonesForRound(0);
  const auto tone = list.GetNextToneForRound(nullptr);
  list.LogTonePlay(tone, At(1000));
  list.LogTonePlay(tone, At(5000));
  EXPECT_EQ(list.FindFreqBand(tone->Ear, tone->FreqHz)->ToneList.size(), 1u);
}

}  // namespace

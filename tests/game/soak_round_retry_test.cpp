// A round that fails its check: offered again while the child seems to have
// stopped playing (at most three tries), kept with what it logged when the
// child cannot hear its soft tones; a severe loss through the game is
// referred within a test of normal length.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audiometry/audio_tone.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/results.hpp"
#include "audiometry/tone_list.hpp"
#include "audiometry/tone_list_type.hpp"
#include "common/headless_app.hpp"
#include "game/gameflow_round_retry.hpp"
#include "game_sim/headless_play.hpp"
#include "simulation/listener_profile.hpp"

namespace {

using ORVHearingHelpers::EarSide;
using ORVHearingHelpers::LogItemName;
using ORVHearingHelpers::ORVAudioTone;
using ORVHearingHelpers::ORVAudioToneList;

struct PlayedTone {
  int level;
  bool touched;
};

// Two rounds of five tones at 1000 Hz in the left ear.
std::shared_ptr<ORVAudioToneList> Played(const std::vector<PlayedTone>& tones) {
  auto list = std::make_shared<ORVAudioToneList>();
  list->NumRounds = 2;
  list->CreationDateTimeStamp = ORVUtilities::DateTime::FromTicks(
      static_cast<int64_t>(reinterpret_cast<std::uintptr_t>(list.get())),
      ORVUtilities::DateTimeKind::Utc);
  for (const PlayedTone& t : tones) {
    auto tone = std::make_shared<ORVAudioTone>(EarSide::Left, 1000, t.level, 1000, 2000);
    if (t.touched) tone->ListOfTouches.push_back(ORVUtilities::DateTime::Now());
    list->ListOfTones.push_back(tone);
  }
  return list;
}

// A try of `round` that fails its check; true when the round is kept.
bool FailedTry(game::FailedRoundMemory& memory, const std::shared_ptr<ORVAudioToneList>& list,
               int round) {
  std::string message;
  EXPECT_FALSE(list->ValidateRound(round, message));
  return game::KeepFailedRound(memory, list, round);
}

int Notes(const ORVAudioToneList& list) {
  int n = 0;
  for (const auto& item : list.ListLog.Items()) n += item->Name() == LogItemName::Information;
  return n;
}

struct FailureCase {
  const char* name;
  std::vector<PlayedTone> tones;
  int round;
  /// Kept on which try (1: the first failure).
  int keptOnTry;
};

class FailedRound : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedRound, IsOfferedAgainUntilKept) {
  const FailureCase& c = GetParam();
  auto list = Played(c.tones);
  game::FailedRoundMemory memory;
  for (int attempt = 1; attempt < c.keptOnTry; ++attempt) {
    EXPECT_FALSE(FailedTry(memory, list, c.round)) << "try " << attempt;
  }
  EXPECT_TRUE(FailedTry(memory, list, c.round)) << "try " << c.keptOnTry;
  EXPECT_EQ(Notes(*list), 1);
}

const PlayedTone kHeard40{40, true}, kMissed40{40, false}, kMissed20{20, false}, kHeard60{60, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedRound,
    ::testing::Values(
        // A tone as loud as one heard before went untouched: the child stopped.
        FailureCase{"stopped_playing_offered_twice_then_kept",
                    {kHeard40, kHeard40, kHeard40, kHeard40, kHeard40, kMissed20, kMissed20,
                     kMissed40, kMissed20, kMissed20},
                    1,
                    game::kMaxTriesOfARound},
        // Only louder tones were ever heard: the child cannot hear these.
        FailureCase{"soft_tones_kept_at_once",
                    {kHeard60, kHeard60, kHeard60, kHeard60, kHeard60, kMissed40, kMissed20,
                     kMissed40, kMissed20, kMissed40},
                    1,
                    1},
        // Nothing touched yet: one more try, in case the child was never there.
        FailureCase{"nothing_touched_offered_once", std::vector<PlayedTone>(10, kMissed40), 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FailedRoundOfAChildWhoTouchesNothing, OnlyTheFirstFailedRoundIsOfferedAgain) {
  auto list = Played(std::vector<PlayedTone>(10, kMissed40));
  game::FailedRoundMemory memory;
  EXPECT_FALSE(FailedTry(memory, list, 0));
  EXPECT_TRUE(FailedTry(memory, list, 0));
  EXPECT_TRUE(FailedTry(memory, list, 1));
  // A new session starts afresh.
  auto next = Played(std::vector<PlayedTone>(10, kMissed40));
  EXPECT_FALSE(FailedTry(memory, next, 0));
}

// A child who hears none of the tones through the game: every round is
// played at most twice, the test ends with results and is referred. A few
// children, since whether a round is offered again hangs on where their
// stray taps fall.
TEST(FailedRound, ASevereLossIsReferredWithoutRoundsPlayedOverAndOver) {
  int notes = 0;
  for (const uint64_t seed : {5u, 6u, 7u}) {
    SCOPED_TRACE(seed);
    testing_support::HeadlessApp h;
    game_sim::ChildOptions options;
    options.method = simulation::Method::Functional;
    options.profile = *simulation::ProfileByName("severe");
    options.seed = seed;
    const game_sim::PlayOutcome outcome = game_sim::PlayWholeTests(h.app, options);
    ASSERT_EQ(outcome.problem, "");
    ASSERT_EQ(outcome.tests.size(), 1u);
    const game_sim::PlayedTest& test = outcome.tests[0];
    ASSERT_TRUE(test.list);
    const int rounds = test.list->NumRounds;
    // Taps at the released bugs may look like hearing now and then: a round
    // is offered again then, never more than its tries allow.
    EXPECT_LE(test.roundsStarted, game::kMaxTriesOfARound * rounds);
    notes += Notes(*test.list);
    ASSERT_TRUE(test.list->ResultsAvailable());
    EXPECT_NE(test.list->GetResults()->HLCategoryOverall,
              ORVHearingHelpers::ORVResults::ORVHearingLossCategory::normal);
    EXPECT_LT(test.minutes, 10.0);
  }
  EXPECT_GE(notes, 1) << "no round was offered again";
}

}  // namespace

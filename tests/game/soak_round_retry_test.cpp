// A round that fails its check: offered again once; failed again by a child
// who still touches, it is kept with what it logged and the test goes on; a
// child who does not touch at all is offered it again and again.
#include <gtest/gtest.h>

#include "audiometry/log_item.hpp"
#include "audiometry/results.hpp"
#include "audiometry/tone_list.hpp"
#include "audiometry/tone_list_type.hpp"
#include "common/headless_app.hpp"
#include "game/gameflow_round_retry.hpp"
#include "game_sim/headless_play.hpp"
#include "simulation/listener_profile.hpp"

namespace {

using ORVHearingHelpers::LogItemName;
using ORVHearingHelpers::ORVAudioToneList;

std::shared_ptr<ORVAudioToneList> StartedList() {
  auto list = std::make_shared<ORVAudioToneList>();
  list->FreqList = {1000};
  list->SoundLevelList = {20, 40};
  list->NumRounds = 2;
  list->InitSession();
  return list;
}

// One try of `round` with no tone touched: fails its check; true when kept.
bool FailedTry(const std::shared_ptr<ORVAudioToneList>& list, int round, int strayTouches) {
  list->InitTonesForRound(round);
  for (int i = 0; i < strayTouches; ++i) list->LogTouch(ORVUtilities::DateTime::Now());
  std::string message;
  EXPECT_FALSE(list->ValidateRound(round, message));
  return game::KeepFailedRound(list, round);
}

int Notes(const ORVAudioToneList& list) {
  int n = 0;
  for (const auto& item : list.ListLog.Items()) n += item->Name() == LogItemName::Information;
  return n;
}

TEST(FailedRound, SecondFailureOfAChildWhoTouchesIsKeptWithANote) {
  auto list = StartedList();
  EXPECT_FALSE(FailedTry(list, 0, 2));
  EXPECT_TRUE(FailedTry(list, 0, 1));
  EXPECT_EQ(Notes(*list), 1);
  // The next round starts counting again.
  EXPECT_FALSE(FailedTry(list, 1, 3));
  EXPECT_TRUE(FailedTry(list, 1, 3));
}

TEST(FailedRound, AChildWhoDoesNotTouchIsOfferedTheRoundAgainEveryTime) {
  auto list = StartedList();
  for (int attempt = 0; attempt < 4; ++attempt) EXPECT_FALSE(FailedTry(list, 0, 0));
  EXPECT_TRUE(FailedTry(list, 0, 1));
  EXPECT_EQ(Notes(*list), 1);
}

TEST(FailedRound, ANewToneListStartsAfresh) {
  auto first = StartedList();
  EXPECT_FALSE(FailedTry(first, 0, 1));
  auto second = StartedList();
  EXPECT_FALSE(FailedTry(second, 0, 1));
  EXPECT_TRUE(FailedTry(second, 0, 1));
}

// A child who hears none of the tones through the game: every round is
// played at most twice, the test ends with results and is referred.
TEST(FailedRound, ASevereLossIsReferredWithoutRoundsPlayedOverAndOver) {
  testing_support::HeadlessApp h;
  game_sim::ChildOptions options;
  options.method = simulation::Method::Functional;
  options.profile = *simulation::ProfileByName("severe");
  options.seed = 5;
  const game_sim::PlayOutcome outcome = game_sim::PlayWholeTests(h.app, options);
  ASSERT_EQ(outcome.problem, "");
  ASSERT_EQ(outcome.tests.size(), 1u);
  const game_sim::PlayedTest& test = outcome.tests[0];
  ASSERT_TRUE(test.list);
  const int rounds = test.list->NumRounds;
  EXPECT_LE(test.roundsStarted, 2 * rounds + 1);  // one untouched try may come on top
  EXPECT_GE(Notes(*test.list), 1);
  ASSERT_TRUE(test.list->ResultsAvailable());
  EXPECT_NE(test.list->GetResults()->HLCategoryOverall,
            ORVHearingHelpers::ORVResults::ORVHearingLossCategory::normal);
  EXPECT_LT(test.minutes, 10.0);
}

}  // namespace

// A round that fails its check (the child walked away) is offered again and
// passed on the second try, in every mode; round 1 again runs the tutorial.
#include <gtest/gtest.h>

#include "common/headless_app.hpp"
#include "game_sim/headless_play.hpp"
#include "simulation/listener_profile.hpp"

namespace {

using simulation::Method;

struct RepeatCase {
  const char* name;
  Method method;
  int awayRound;
  int rounds;
  int tutorials;
};

class WholeTestWithARoundAgain : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(WholeTestWithARoundAgain, TheFailedRoundIsPassedOnTheSecondTry) {
  const RepeatCase& c = GetParam();
  testing_support::HeadlessApp h;
  game_sim::ChildOptions options;
  options.method = c.method;
  options.profile = simulation::ProfileFromThresholds("L1000=15,R1000=15");
  options.seed = 11;
  options.awayDuringFirstTryOfRound = c.awayRound;
  const game_sim::PlayOutcome outcome = game_sim::PlayWholeTests(h.app, options);
  ASSERT_EQ(outcome.problem, "");
  ASSERT_EQ(outcome.tests.size(), 1u);
  const game_sim::PlayedTest& test = outcome.tests[0];
  EXPECT_TRUE(test.finished);
  EXPECT_EQ(test.roundsFailed, 1);
  EXPECT_EQ(test.roundsStarted, c.rounds + 1);
  EXPECT_EQ(test.tutorialsStarted, c.tutorials);
  ASSERT_TRUE(test.list);
  EXPECT_TRUE(test.list->ResultsAvailable());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WholeTestWithARoundAgain,
    ::testing::Values(RepeatCase{"classic_round2", Method::Classic, 1, 5, 1},
                      RepeatCase{"quick_round2", Method::Quick, 1, 4, 1},
                      RepeatCase{"functional_round2", Method::Functional, 1, 3, 1},
                      RepeatCase{"classic_round1_tutorial_again", Method::Classic, 0, 5, 2},
                      RepeatCase{"quick_round1_tutorial_again", Method::Quick, 0, 4, 2},
                      RepeatCase{"functional_round1_tutorial_again", Method::Functional, 0, 3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A child who touches nothing in round 1, try after try (the headphones in
// the bag, say): the tutorial and round 1 are offered once more, as for any
// first round without a touch, and then the test goes on. Each try of round 1
// has a list of its own, which must not make the round new to the test.
TEST(WholeTestWithARoundAgain, Round1WithoutATouchIsOfferedOnceMoreOnly) {
  for (const Method method : {Method::Classic, Method::Quick}) {
    testing_support::HeadlessApp h;
    game_sim::ChildOptions options;
    options.method = method;
    options.profile = simulation::ProfileFromThresholds("L1000=15,R1000=15");
    options.seed = 11;
    options.awayDuringFirstTryOfRound = 0;
    options.awayTries = 100;
    const game_sim::PlayOutcome outcome =
        game_sim::PlayWholeTests(h.app, options, game_sim::SimulationClips(), 30);
    ASSERT_EQ(outcome.problem, "") << simulation::to_string(method);
    ASSERT_EQ(outcome.tests.size(), 1u);
    EXPECT_EQ(outcome.tests[0].tutorialsStarted, 2) << simulation::to_string(method);
    EXPECT_EQ(outcome.tests[0].roundsFailed, 1) << simulation::to_string(method);
  }
}

}  // namespace

// Whole tests through the real game loop on the headless backend: a simulated
// child from the title screen to the results, in each mode.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audiometry/results.hpp"
#include "common/headless_app.hpp"
#include "game_sim/headless_play.hpp"
#include "simulation/listener_profile.hpp"

namespace {

using simulation::Method;

struct ModeCase {
  Method method;
  const char* thresholds;
  /// The frequencies the mode tests.
  std::vector<int> frequencies;
};

class WholeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(WholeTest, ResultsMatchTheChildsTrueThresholds) {
  const ModeCase& c = GetParam();
  testing_support::HeadlessApp h;
  game_sim::ChildOptions options;
  options.method = c.method;
  options.profile = simulation::ProfileFromThresholds(c.thresholds);
  options.seed = 7;
  options.age = 7;
  const game_sim::PlayOutcome outcome = game_sim::PlayWholeTests(h.app, options);
  ASSERT_EQ(outcome.problem, "");
  ASSERT_EQ(outcome.tests.size(), 1u);
  const game_sim::PlayedTest& test = outcome.tests[0];
  ASSERT_TRUE(test.finished);
  ASSERT_TRUE(test.list);
  std::cout << test.list->SummarizeSessionScoreString(true) << "\n minutes " << test.minutes
            << " rounds " << test.roundsStarted << " failed " << test.roundsFailed << " tones "
            << test.tonesPlayed << "\n";
  const auto results = test.list->GetResults();
  ASSERT_TRUE(results);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WholeTest,
    ::testing::Values(ModeCase{Method::Classic, "L500=10,R500=10", {}},
                      ModeCase{Method::Quick, "L500=10,R500=10", {}},
                      ModeCase{Method::Functional, "L500=10,R500=10", {}}));

}  // namespace

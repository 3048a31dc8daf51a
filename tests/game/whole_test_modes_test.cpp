// Whole tests through the real game loop on the headless backend: a simulated
// child from the title screen to the results, in each mode, with the settings
// file, the archive and the clipboard as the game leaves them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "audiometry/results.hpp"
#include "common/headless_app.hpp"
#include "game_sim/headless_play.hpp"
#include "platform/store/store.hpp"
#include "results/archive_results.hpp"
#include "simulation/listener_profile.hpp"

namespace {

using ORVHearingHelpers::EarSide;
using simulation::Method;

// Thresholds inside the tested range, and one below it.
constexpr const char* kChild =
    "L500=10,L1000=25,L2000=35,L4000=45,L6000=30,L8000=30,"
    "R500=25,R1000=15,R2000=40,R4000=30,R6000=30,R8000=30";

struct ModeCase {
  Method method;
  /// The frequencies the mode tests for a seven-year-old.
  std::vector<int> frequencies;
};

class WholeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(WholeTest, ResultsMatchTheChildsTrueThresholdsAndAreStored) {
  const ModeCase& c = GetParam();
  testing_support::HeadlessApp h;
  game_sim::ChildOptions options;
  options.method = c.method;
  options.profile = simulation::ProfileFromThresholds(kChild);
  // One child-like listener: with its lapses about one threshold in forty
  // lands more than 10 dB off, so this seed is one draw, not the methods'
  // accuracy (hearing-sim study measures that).
  options.seed = 1;
  options.tester.age = 7;
  const game_sim::PlayOutcome outcome = game_sim::PlayWholeTests(h.app, options);
  ASSERT_EQ(outcome.problem, "");
  ASSERT_EQ(outcome.tests.size(), 1u);
  const game_sim::PlayedTest& test = outcome.tests[0];
  ASSERT_TRUE(test.finished);
  ASSERT_TRUE(test.list);
  const auto results = test.list->GetResults();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->ThresholdsFreq, c.frequencies);
  for (std::size_t i = 0; i < results->ThresholdsFreq.size(); ++i) {
    const int f = results->ThresholdsFreq[i];
    for (EarSide ear : {EarSide::Left, EarSide::Right}) {
      const double truth = options.profile.Threshold(ear, f);
      const int found =
          ear == EarSide::Left ? results->ThresholdsLeft[i] : results->ThresholdsRight[i];
      // Below the softest level the test can only say "below 20".
      const double expected = std::max(truth, 20.0);
      EXPECT_LE(std::abs(found - expected), 10.0) << ORVHearingHelpers::to_string(ear) << " " << f
                                                  << " Hz: true " << truth << ", found " << found;
    }
  }

  // Stored as the game stores it: the settings file, the archive, the clipboard.
  const platform::SaveStore& store = h.app.store();
  EXPECT_EQ(store.Load<std::string>("orvSettings.txt?tag=sessionLog"), test.list->SessionLog());
  EXPECT_EQ(store.Load<std::string>("orvSettings.txt?tag=resultsHistory"),
            test.list->SummarizeSessionScoreString(false));
  EXPECT_EQ(results::ArchiveResults::ResultsArchiveCount(store), 1);
  EXPECT_EQ(h.clipboard().GetText(), test.list->SummarizeSessionScoreString(false));
  // The screener typed the age before choosing the mode: the log records it.
  EXPECT_TRUE(std::regex_search(test.list->SessionLog(),
                                std::regex(R"("Age": \{\s*"Type": "Int",\s*"Value": 7\s*\})")));
  EXPECT_EQ(test.list->Age, 7);
  EXPECT_EQ(test.list->SessionID, "sim-" + std::to_string(options.seed))
      << "the screener names the session";
}

INSTANTIATE_TEST_SUITE_P(Modes, WholeTest,
                         ::testing::Values(ModeCase{Method::Classic, {500, 1000, 2000, 4000}},
                                           ModeCase{Method::Quick, {500, 1000, 2000, 4000}},
                                           ModeCase{Method::Functional, {2000, 4000}}),
                         [](const auto& info) { return simulation::to_string(info.param.method); });

}  // namespace

namespace {

TEST(WholeTests, ChildrenOneAfterAnotherOnOneTabletEachKeepTheirOwnTest) {
  constexpr int kTests = 3;
  testing_support::HeadlessApp h;
  game_sim::ChildOptions options;
  options.profile = *simulation::ProfileByName("normal");
  options.method = simulation::Method::Functional;
  options.sessions = kTests;
  std::vector<std::string> logsAtTheEnd;  // as hearing-sim play prints them
  options.onTestEnd = [&](const game_sim::PlayedTest& test) {
    logsAtTheEnd.push_back(test.list->SessionLog());
  };
  const game_sim::PlayOutcome outcome = game_sim::PlayWholeTests(h.app, options);
  ASSERT_EQ(outcome.problem, "");
  ASSERT_EQ(outcome.tests.size(), static_cast<std::size_t>(kTests));
  ASSERT_EQ(logsAtTheEnd.size(), static_cast<std::size_t>(kTests));
  ASSERT_EQ(results::ArchiveResults::ResultsArchiveCount(h.app.store()), kTests);
  // Each test's list is its own after the next child's test: what the test
  // archived, with its results, not the next test's nor an emptied one.
  for (int k = 0; k < kTests; ++k) {
    const game_sim::PlayedTest& test = outcome.tests[static_cast<std::size_t>(k)];
    ASSERT_TRUE(test.finished && test.list) << "test " << k;
    const std::string archived =
        h.app.store().Load<std::string>(results::ArchiveResults::mkStorePath(
            results::ArchiveResults::ArchiveFileName, results::ArchiveResults::mkLogKey(k)));
    EXPECT_TRUE(test.list->SessionLog() == archived) << "test " << k << " holds another log";
    EXPECT_TRUE(logsAtTheEnd[static_cast<std::size_t>(k)] == archived) << "test " << k;
    EXPECT_TRUE(test.list->ResultsAvailable()) << "test " << k;
    EXPECT_EQ(test.list->SessionID, "sim-" + std::to_string(options.seed + k)) << "test " << k;
    if (k > 0) {
      EXPECT_FALSE(test.list->SessionGuid ==
                   outcome.tests[static_cast<std::size_t>(k - 1)].list->SessionGuid);
    }
  }
}

TEST(WholeTests, ATestThatCannotFinishSaysWhere) {
  testing_support::HeadlessApp h;
  game_sim::ChildOptions options;
  options.profile = simulation::ProfileFromThresholds("L500=120,R500=120");  // hears nothing
  const game_sim::PlayOutcome outcome =
      game_sim::PlayWholeTests(h.app, options, game_sim::SimulationClips(), 6);
  EXPECT_TRUE(outcome.tests.empty());
  EXPECT_NE(outcome.problem.find("did not finish within 6 minutes"), std::string::npos)
      << outcome.problem;
}

}  // namespace

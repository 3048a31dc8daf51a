#include <gtest/gtest.h>

#include "audiometry/results.hpp"
#include "audiometry/session_replay.hpp"
#include "base/clock.hpp"
#include "simulation/simulated_session.hpp"
#include "simulation/study.hpp"

namespace {

using namespace simulation;
using ORVHearingHelpers::ReplayError;
using ORVHearingHelpers::ReplaySessionLog;

struct PlayedSession {
  std::string summary;
  std::string report;
  std::string log;
  std::shared_ptr<ORVHearingHelpers::ORVResults> results;
};

PlayedSession Play(Method method, const std::string& profile, uint64_t seed) {
  Listener listener(*ProfileByName(profile), seed);
  SessionOptions options;
  options.seed = seed;
  SessionOutcome outcome = RunSession(DefaultSettings(method), listener, options);
  PlayedSession run;
  run.results = outcome.results;
  run.summary = outcome.list->SummarizeSessionScoreString(false);
  run.report = outcome.list->SummarizeSessionScoreString(true);
  run.log = outcome.list->SessionLog();
  return run;
}

class EveryMethod : public ::testing::TestWithParam<Method> {};

TEST_P(EveryMethod, SameSeedGivesTheSameSessionTwice) {
  const PlayedSession a = Play(GetParam(), "noisy", 17);
  const PlayedSession b = Play(GetParam(), "noisy", 17);
  EXPECT_EQ(a.log, b.log);
  EXPECT_EQ(a.report, b.report);
  EXPECT_NE(a.log, Play(GetParam(), "noisy", 18).log);
}

TEST_P(EveryMethod, ReplayOfARecordedLogReproducesSummaryAndResults) {
  for (const char* profile : {"normal", "one-sided", "noisy", "gives-up"}) {
    const PlayedSession original = Play(GetParam(), profile, 7);
    auto replayed = ReplaySessionLog(original.log);
    EXPECT_EQ(replayed->SummarizeSessionScoreString(false), original.summary) << profile;
    EXPECT_EQ(replayed->SummarizeSessionScoreString(true), original.report) << profile;
    auto results = replayed->ResultsAvailable() ? replayed->GetResults() : nullptr;
    ASSERT_EQ(results != nullptr, original.results != nullptr) << profile;
    if (results) {
      EXPECT_EQ(results->ThresholdsFreq, original.results->ThresholdsFreq) << profile;
      EXPECT_EQ(results->ThresholdsLeft, original.results->ThresholdsLeft) << profile;
      EXPECT_EQ(results->ThresholdsRight, original.results->ThresholdsRight) << profile;
      EXPECT_EQ(results->HLCategoryOverall, original.results->HLCategoryOverall) << profile;
      // A screening's own outcome comes again from the list played again.
      EXPECT_EQ(results->ScreeningLevelDB, original.results->ScreeningLevelDB) << profile;
      EXPECT_EQ(results->ScreenNotPassedLeft, original.results->ScreenNotPassedLeft) << profile;
      EXPECT_EQ(results->ScreenNotPassedRight, original.results->ScreenNotPassedRight) << profile;
      EXPECT_EQ(results->Touches.falseTouches, original.results->Touches.falseTouches) << profile;
      EXPECT_EQ(results->Touches.catchReleases, original.results->Touches.catchReleases) << profile;
    }
    ORVUtilities::Clock::Reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, EveryMethod,
                         ::testing::Values(Method::Classic, Method::Quick, Method::Functional,
                                           Method::Screening),
                         [](const auto& info) { return to_string(info.param); });

TEST(SimulatedSession, ChildWhoNeverRespondsFailsEveryRoundAndIsNeverHeard) {
  ListenerProfile deaf = ProfileFromThresholds("L1000=200,R1000=200");
  deaf.behaviour = IdealBehaviour();  // no stray or cued touches either
  deaf.behaviour.response.floor = 0.0;
  Listener listener(deaf, 1);
  SessionOptions options;
  const SessionOutcome outcome = RunSession(DefaultSettings(Method::Classic), listener, options);
  EXPECT_EQ(outcome.roundsFailed, outcome.roundsPlayed);
  EXPECT_EQ(outcome.roundsPlayed, 5 * options.maxAttemptsPerRound);
  // The classic list scores whatever was presented: every threshold lies above the range.
  ASSERT_TRUE(outcome.results);
  for (int t : outcome.results->ThresholdsLeft) EXPECT_EQ(t, 55);
}

TEST(SimulatedSession, DefaultClassicSessionTakesTheGamesTime) {
  Listener listener(*ProfileByName("normal"), 2);
  const SessionOutcome outcome =
      RunSession(DefaultSettings(Method::Classic), listener, SessionOptions{});
  EXPECT_EQ(outcome.tonesPlayed, 144);  // 2 ears x 6 frequencies x 4 levels x 3
  // Each tone: a wait of 1 to 2.5 s, then a catch or a 2.5 s response period.
  EXPECT_GT(outcome.minutes, 144 * 1.5 / 60);
  EXPECT_LT(outcome.minutes, 144 * 5.0 / 60);
}

// The game's timing made exact: fixed waits, no tutorial, and a child who hears
// every tone and touches 300 ms after its start.
MethodSettings FixedTiming() {
  MethodSettings s = DefaultSettings(Method::Classic);
  s.waitMinSeconds = s.waitMaxSeconds = 1.0;
  s.tutorialSeconds = 0.0;
  return s;
}

ListenerProfile Clockwork(double thresholdDb) {
  ListenerProfile p = ProfileFromThresholds("L1000=" + std::to_string(thresholdDb) +
                                            ",R1000=" + std::to_string(thresholdDb));
  p.behaviour = IdealBehaviour();
  p.behaviour.response.floor = 0.0;
  p.behaviour.response.ceiling = 1.0;
  p.behaviour.response.slopePercentPerDb = 1000.0;
  p.behaviour.reactionMedianMs = 300.0;
  p.behaviour.reactionLogSigma = 0.0;
  return p;
}

ListenerProfile WithCuedTapAt(ListenerProfile p, double msAfterRelease) {
  p.behaviour.cuedTapChance = 1.0;
  p.behaviour.cuedTapMinMs = p.behaviour.cuedTapMaxMs = msAfterRelease;
  return p;
}

double SessionSeconds(const ListenerProfile& profile, SessionOutcome* outcome = nullptr) {
  Listener listener(profile, 3);
  SessionOutcome played = RunSession(FixedTiming(), listener, SessionOptions{});
  if (outcome) *outcome = played;
  return played.minutes * 60.0;
}

TEST(GameTiming, CaughtBugsArePraisedInTheFirstCatchesOfEachRound) {
  SessionOutcome outcome;
  const double seconds = SessionSeconds(Clockwork(0), &outcome);
  ASSERT_EQ(outcome.tonesPlayed, 144);
  ASSERT_EQ(outcome.roundsFailed, 0);
  // Per tone: wait, reaction, net swipe. Praise: 5 catches in each of rounds 1
  // and 2, 3 in each later round; then one success line per round, the last
  // round's its own, and a tap on each next round's lantern.
  const MethodSettings s = FixedTiming();
  EXPECT_NEAR(seconds,
              144 * (1.0 + 0.3 + 0.5) + (5 + 5 + 3 + 3 + 3) * s.praiseLineSeconds +
                  4 * (s.roundSuccessLineSeconds + s.nextRoundTapSeconds) +
                  s.lastRoundSuccessLineSeconds,
              1e-3);
}

TEST(GameTiming, TouchBeforeTheToneRestartsTheWaitAfterAVoiceLine) {
  const double quiet = SessionSeconds(Clockwork(0));
  // A tap 0.5 s after each release, before its tone: the line plays and a new
  // wait begins, so each tone starts 0.5 s and a line later.
  EXPECT_NEAR(SessionSeconds(WithCuedTapAt(Clockwork(0), 500.0)) - quiet,
              144 * (0.5 + FixedTiming().earlyTouchLineSeconds), 1e-3);
}

TEST(GameTiming, MissesOfTheFirstRoundAreToldSoThreeTimes) {
  SessionOutcome outcome;
  const double seconds = SessionSeconds(Clockwork(200), &outcome);
  ASSERT_EQ(outcome.roundsFailed, outcome.roundsPlayed) << "a child who hears nothing";
  const MethodSettings s = FixedTiming();
  EXPECT_NEAR(seconds,
              outcome.tonesPlayed * (1.0 + 2.5) + 3 * s.tooSlowLineSeconds +
                  (outcome.roundsPlayed - 1) * s.nextRoundTapSeconds,
              1e-3);
}

TEST(GameTiming, TouchBeforeTheToneAfterAMissIsALateAnswerThatRestartsNothing) {
  // A child who hears nothing and taps 0.5 s after each release: only the
  // session's first tone follows no miss, so only its wait starts again. The
  // taps make each round's check pass.
  SessionOutcome outcome;
  const double seconds = SessionSeconds(WithCuedTapAt(Clockwork(200), 500.0), &outcome);
  ASSERT_EQ(outcome.tonesPlayed, 144);
  ASSERT_EQ(outcome.roundsFailed, 0);
  const MethodSettings s = FixedTiming();
  EXPECT_NEAR(seconds,
              144 * (1.0 + 2.5) + (0.5 + s.earlyTouchLineSeconds) + 3 * s.tooSlowLineSeconds +
                  4 * (s.roundSuccessLineSeconds + s.nextRoundTapSeconds) +
                  s.lastRoundSuccessLineSeconds,
              1e-3);
  ASSERT_TRUE(outcome.results);
  for (int t : outcome.results->ThresholdsLeft) EXPECT_EQ(t, 55) << "no answer to a tone";
}

TEST(GameTiming, TapCuedByTheReleaseCountsAsHeardWhenItFallsAfterTheToneStarts) {
  // 1.5 s after the release is 0.5 s after the tone: inside the response window.
  SessionOutcome outcome;
  (void)SessionSeconds(WithCuedTapAt(Clockwork(200), 1500.0), &outcome);
  ASSERT_TRUE(outcome.results);
  for (int t : outcome.results->ThresholdsLeft) EXPECT_EQ(t, 15) << "a deaf child passes";
}

TEST(ReplaySessionLog, MalformedLogsAreRefusedWithAReason) {
  for (const std::string& bad :
       {std::string("no log here"),
        std::string(" -------------------------- Begin ORVAudioToneList JSON 2.0 "
                    "-------------------------- \n[{\"Name\": 1}]"),
        std::string(" -------------------------- Begin ORVAudioToneList JSON 2.0 "
                    "-------------------------- \n[{]\n -------------------------- "
                    "End Log -------------------------- "),
        std::string(" -------------------------- Begin ORVAudioToneList JSON 2.0 "
                    "-------------------------- \n[]\n -------------------------- "
                    "End Log -------------------------- ")}) {
    EXPECT_THROW((void)ReplaySessionLog(bad), ReplayError) << bad;
  }
  ORVUtilities::Clock::Reset();
}

TEST(Study, ScreensAMixedPopulation) {
  StudyOptions options;
  options.settings = DefaultSettings(Method::Quick);
  options.population = ParsePopulation("normal=1,moderate=1");
  options.sessions = 60;
  options.seed = 4;
  int calls = 0;
  options.progress = [&calls](int done, int total) {
    EXPECT_EQ(done, ++calls);
    EXPECT_EQ(total, 60);
  };
  const StudyReport report = RunStudy(options);
  EXPECT_EQ(calls, 60);
  EXPECT_EQ(report.ownRule.truePass + report.ownRule.trueRefer, 60);
  EXPECT_GT(report.ownRule.truePass, 15);
  EXPECT_GT(report.ownRule.trueRefer, 15);
  // Normal hearing at 5 dB and a moderate loss at 50 dB are far apart: screening is clear-cut,
  // and both references agree on who has a loss.
  EXPECT_EQ(report.clinical.trueRefer, report.ownRule.trueRefer);
  EXPECT_GT(report.ownRule.Sensitivity(), 0.9);
  EXPECT_GT(report.ownRule.Specificity(), 0.9);
  options.progress = nullptr;
  EXPECT_EQ(RunStudy(options).ToJson(), report.ToJson());
}

TEST(Study, PopulationTextIsCheckedItemByItem) {
  EXPECT_EQ(ParsePopulation("mild").size(), 1u);
  EXPECT_DOUBLE_EQ(ParsePopulation("normal=0.8,mild=0.2")[1].second, 0.2);
  for (const char* bad : {"", "nobody", "normal=x", "normal=-1", "normal=0", "normal=1,mild=2y"}) {
    EXPECT_THROW((void)ParsePopulation(bad), std::invalid_argument) << bad;
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "simulation/listener.hpp"

namespace {

using ORVHearingHelpers::EarSide;
using simulation::Listener;
using simulation::ListenerProfile;

ListenerProfile Flat(double threshold,
                     simulation::ResponseBehaviour behaviour = simulation::IdealBehaviour()) {
  ListenerProfile profile = simulation::ProfileFromThresholds(
      "L1000=" + std::to_string(threshold) + ",R1000=" + std::to_string(threshold));
  profile.behaviour = behaviour;
  return profile;
}

// Four standard errors of a binomial share: a false failure about once in 15,000 runs.
double Tolerance(double p, int n) {
  return 4.0 * std::sqrt(p * (1.0 - p) / n) + 1e-9;
}

TEST(PsychometricFunction, RisesFromFloorThroughMidpointToCeiling) {
  const simulation::PsychometricFunction f{0.02, 0.96, 10.0};
  EXPECT_NEAR(f.Probability(30, 30), 0.49, 1e-12);
  EXPECT_NEAR(f.Probability(-100, 30), 0.02, 1e-6);
  EXPECT_NEAR(f.Probability(200, 30), 0.96, 1e-6);
  // Slope at the threshold in percentage points per dB.
  EXPECT_NEAR((f.Probability(30.001, 30) - f.Probability(29.999, 30)) / 0.002, 0.10, 1e-6);
}

TEST(Listener, ResponseRatesMatchTheModel) {
  struct Case {
    double levelAboveThreshold;
    double slope;
  };
  const int n = 20000;
  for (const Case& c : {Case{-30, 10}, Case{-5, 10}, Case{0, 10}, Case{5, 10}, Case{30, 10},
                        Case{0, 4}, Case{10, 4}}) {
    ListenerProfile profile = Flat(30);
    profile.behaviour.response.slopePercentPerDb = c.slope;
    const double expected = profile.behaviour.response.Probability(30 + c.levelAboveThreshold, 30);
    Listener listener(profile, 99);
    int responses = 0;
    for (int i = 0; i < n; ++i) {
      responses +=
          listener.RespondToTone(EarSide::Left, 1000, static_cast<int>(30 + c.levelAboveThreshold))
              ? 1
              : 0;
    }
    EXPECT_NEAR(static_cast<double>(responses) / n, expected, Tolerance(expected, n))
        << "level " << c.levelAboveThreshold << " dB re threshold, slope " << c.slope;
  }
}

TEST(Listener, ReactionTimesAreLogNormalAroundTheMedian) {
  ListenerProfile profile = Flat(0);
  profile.behaviour.response.floor = profile.behaviour.response.ceiling = 1.0;
  Listener listener(profile, 5);
  std::vector<double> times;
  double sumLog = 0, sumLog2 = 0;
  for (int i = 0; i < 20000; ++i) {
    const double t = *listener.RespondToTone(EarSide::Right, 1000, 60);
    times.push_back(t);
    sumLog += std::log(t);
    sumLog2 += std::log(t) * std::log(t);
  }
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  EXPECT_NEAR(times[times.size() / 2], 600.0, 12.0);
  const double meanLog = sumLog / times.size();
  EXPECT_NEAR(std::sqrt(sumLog2 / times.size() - meanLog * meanLog), 0.35, 0.01);
}

TEST(Listener, ReactionsSlowDownNearThreshold) {
  simulation::ResponseBehaviour b = simulation::IdealBehaviour();
  b.response.floor = b.response.ceiling = 1.0;
  b.reactionLogSigma = 0.0;
  b.reactionSlowingAtThresholdMs = 350.0;
  b.reactionSlowingFalloffDb = 29.0;
  Listener listener(Flat(30, b), 8);
  const struct {
    int level;
    double ms;
  } cases[] = {{20, 950.0},
               {30, 950.0},
               {59, 600.0 + 350.0 / std::exp(1.0)},
               {88, 600.0 + 350.0 / std::exp(2.0)}};
  for (const auto& c : cases) {
    EXPECT_NEAR(*listener.RespondToTone(EarSide::Left, 1000, c.level), c.ms, 1e-6) << c.level;
  }
}

TEST(Listener, ChildLikeListenerMissesSomeClearlyAudibleTonesAndAnswersLater) {
  Listener child(Flat(0, simulation::ChildLikeBehaviour()), 21);
  Listener ideal(Flat(0), 21);
  const int n = 20000;
  int childHits = 0, idealHits = 0;
  for (int i = 0; i < n; ++i) {
    childHits += child.RespondToTone(EarSide::Left, 1000, 60) ? 1 : 0;
    idealHits += ideal.RespondToTone(EarSide::Left, 1000, 60) ? 1 : 0;
  }
  EXPECT_NEAR(1.0 - static_cast<double>(childHits) / n, 0.06, Tolerance(0.06, n));
  EXPECT_NEAR(1.0 - static_cast<double>(idealHits) / n, 0.02, Tolerance(0.02, n));
}

TEST(Listener, ReleaseCuedTapsComeInTheirWindowAtTheirRate) {
  simulation::ResponseBehaviour b = simulation::IdealBehaviour();
  b.cuedTapChance = 0.25;
  Listener listener(Flat(0, b), 4);
  const int n = 20000;
  int taps = 0;
  for (int i = 0; i < n; ++i) {
    if (const auto t = listener.CuedTapAfterRelease()) {
      ++taps;
      ASSERT_GE(*t, 1000.0);
      ASSERT_LE(*t, 2500.0);
    }
  }
  EXPECT_NEAR(static_cast<double>(taps) / n, 0.25, Tolerance(0.25, n));
  Listener none(Flat(0), 4);
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(none.CuedTapAfterRelease());
}

TEST(Listener, StrayTouchesFollowTheFalseAlarmRate) {
  ListenerProfile profile = Flat(0);
  profile.behaviour.falseAlarmsPerMinute = 6.0;
  Listener listener(profile, 11);
  size_t touches = 0;
  for (int i = 0; i < 1000; ++i) {
    for (double t : listener.StrayTouches(10000.0)) {
      ASSERT_GE(t, 0.0);
      ASSERT_LT(t, 10000.0);
      ++touches;
    }
  }
  // 1000 intervals of 10 s at 6 per minute: 1000 expected, Poisson SD about 32.
  EXPECT_NEAR(static_cast<double>(touches), 1000.0, 130.0);
  EXPECT_TRUE(Listener(Flat(0), 1).StrayTouches(1e6).empty());
}

TEST(Listener, ChildWhoWalksAwayMissesAWholeStretch) {
  ListenerProfile profile = Flat(0);
  profile.behaviour.response.floor = profile.behaviour.response.ceiling = 1.0;
  profile.behaviour.walkAwayChancePerTone = 1.0;
  profile.behaviour.walkAwayTones = 4;
  Listener listener(profile, 3);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(listener.RespondToTone(EarSide::Left, 1000, 60)) << i;
  }
  profile.behaviour.walkAwayChancePerTone = 0.0;
  Listener back(profile, 3);
  EXPECT_TRUE(back.RespondToTone(EarSide::Left, 1000, 60));
}

TEST(Listener, SameSeedSameChild) {
  const auto profile = *simulation::ProfileByName("noisy");
  Listener a(profile, 42), b(profile, 42);
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(a.RespondToTone(EarSide::Left, 2000, 10 + i % 40),
              b.RespondToTone(EarSide::Left, 2000, 10 + i % 40));
    EXPECT_EQ(a.StrayTouches(3000), b.StrayTouches(3000));
  }
}

TEST(ListenerProfile, ThresholdsInterpolateBetweenFrequencies) {
  const auto p = simulation::ProfileFromThresholds("L500=10,L2000=40,R1000=25");
  EXPECT_DOUBLE_EQ(p.Threshold(EarSide::Left, 500), 10);
  EXPECT_DOUBLE_EQ(p.Threshold(EarSide::Left, 1250), 25);
  EXPECT_DOUBLE_EQ(p.Threshold(EarSide::Left, 8000), 40);
  EXPECT_DOUBLE_EQ(p.Threshold(EarSide::Left, 250), 10);
  EXPECT_DOUBLE_EQ(p.Threshold(EarSide::Right, 6000), 25);
}

TEST(ListenerProfile, IndividualChildrenScatterAroundTheirProfile) {
  const ListenerProfile mild = *simulation::ProfileByName("mild");
  ORVUtilities::Random random(12);
  EXPECT_EQ(simulation::IndividualChild(mild, 0.0, random).left, mild.left);
  const int n = 8000;
  double sum = 0, sumSquares = 0, sumProducts = 0;
  for (int i = 0; i < n; ++i) {
    const ListenerProfile child = simulation::IndividualChild(mild, 5.0, random);
    const double a = child.Threshold(EarSide::Left, 1000) - 32.0;
    const double b = child.Threshold(EarSide::Right, 4000) - 32.0;
    sum += a;
    sumSquares += a * a;
    sumProducts += a * b;
  }
  EXPECT_NEAR(sum / n, 0.0, 0.25);
  EXPECT_NEAR(std::sqrt(sumSquares / n), 5.0, 0.2);
  // Half the variance is the child's own: thresholds of one child go together.
  EXPECT_NEAR(sumProducts / n, 12.5, 1.5);
}

TEST(ListenerProfile, MalformedThresholdsAreRefusedWithTheItem) {
  for (const char* bad : {"", "L500=10", "X500=10,R500=3", "L=10,R500=1", "L500,R500=1",
                          "L500=ten,R500=1", "L500=10,R5x0=1", "L-5=10,R500=1"}) {
    EXPECT_THROW((void)simulation::ProfileFromThresholds(bad), std::invalid_argument) << bad;
  }
  try {
    (void)simulation::ProfileFromThresholds("L500=10,R500=loud");
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("R500=loud"), std::string::npos);
  }
}

TEST(ListenerProfile, EveryNamedProfileExists) {
  for (const auto& name : simulation::ProfileNames()) {
    const auto p = simulation::ProfileByName(name);
    ASSERT_TRUE(p) << name;
    EXPECT_EQ(p->name, name);
    EXPECT_FALSE(p->left.empty());
  }
  EXPECT_EQ(simulation::ProfileNames().size(), 17u);
  EXPECT_FALSE(simulation::ProfileByName("nobody"));
  EXPECT_EQ(simulation::ProfileByName("ideal")->behaviour.response.ceiling,
            simulation::IdealBehaviour().response.ceiling);
  EXPECT_EQ(simulation::ProfileByName("normal")->behaviour.cuedTapChance,
            simulation::ChildLikeBehaviour().cuedTapChance);
}

}  // namespace

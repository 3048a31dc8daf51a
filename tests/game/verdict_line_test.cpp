// The first line of every method's results: the screening guideline's
// verdict, from whole simulated tests of a child with a known loss and one
// who hears well, and the method's own outcome where the screener chose it.
#include <gtest/gtest.h>

#include <string>

#include "results/plain_words.hpp"
#include "results/verdict_words.hpp"
#include "simulation/listener.hpp"
#include "simulation/simulated_session.hpp"

namespace {

using simulation::Method;

std::shared_ptr<ORVHearingHelpers::ORVResults> TestOf(Method method, const std::string& thresholds,
                                                      uint64_t seed) {
  simulation::ListenerProfile child = simulation::ProfileFromThresholds(thresholds);
  child.behaviour = simulation::IdealBehaviour();
  simulation::Listener listener(child, seed);
  simulation::SessionOptions options;
  options.seed = seed;
  options.child.age = 8;
  const auto outcome =
      simulation::RunSession(simulation::DefaultSettings(method), listener, options);
  EXPECT_TRUE(outcome.results) << simulation::to_string(method);
  return outcome.results;
}

TEST(VerdictLine, EachMethodsFirstLineIsTheGuidelinesVerdict) {
  // The left ear hears 4000 Hz from 35 dB HL, all else at 5 dB HL.
  constexpr const char* kLoss = "L500=5,L1000=5,L2000=5,L4000=35,L8000=5,R500=5,R8000=5";
  constexpr const char* kHears = "L500=5,R500=5";
  const struct {
    Method method;
    const char* loss;
    const char* hears;
  } cases[] = {
      {Method::Classic,
       "Refer: threshold above 20 dB HL in the left ear at 4000 Hz. Please see a hearing "
       "specialist.",
       "Pass: thresholds within 20 dB HL at 1000, 2000 and 4000 Hz in both ears."},
      {Method::Quick,
       "Refer: threshold above 20 dB HL in the left ear at 4000 Hz. Please see a hearing "
       "specialist.",
       "Pass: thresholds within 20 dB HL at 1000, 2000 and 4000 Hz in both ears."},
      {Method::Functional,
       "Refer: threshold above 20 dB HL in the left ear at 4000 Hz. Please see a hearing "
       "specialist. 1000 Hz not tested.",
       "Pass: thresholds within 20 dB HL at 2000 and 4000 Hz in both ears. 1000 Hz not tested."},
      {Method::Screening,
       "Refer: 20 dB HL not heard in the left ear at 4000 Hz. Please see a hearing specialist.",
       "Pass: 20 dB HL heard at 1000, 2000 and 4000 Hz in both ears."},
  };
  for (const auto& c : cases) {
    const std::string name = simulation::to_string(c.method);
    const auto loss = TestOf(c.method, kLoss, 3);
    const auto hears = TestOf(c.method, kHears, 4);
    ASSERT_TRUE(loss && hears) << name;
    EXPECT_EQ(results::VerdictLine(loss), c.loss) << name;
    EXPECT_EQ(results::VerdictLine(hears), c.hears) << name;
    // The method's own rule instead, where the screener chose it.
    EXPECT_EQ(results::FirstLine(loss, results::VerdictRule::method), results::PlainOutcome(loss))
        << name;
  }
  // The classic rule passes the loss the average hides; the guideline does not.
  EXPECT_EQ(results::PlainOutcome(TestOf(Method::Classic, kLoss, 3)),
            "Both ears passed the screening.");
  EXPECT_EQ(results::VerdictLine(nullptr), "The test could not be finished.");
}

}  // namespace

// A simulated child answering tones: draws responses, reaction times, stray
// touches and taps cued by the bugs' release from a ListenerProfile with its own seeded generator,
// so that a seed gives the same child on every run and platform.
//
// Limitations: a model, not a child: one logistic psychometric function of
// fixed slope per profile and answers drawn independently of one another, so
// learning, fatigue and the day's mood are not in it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/random.hpp"
#include "simulation/listener_profile.hpp"
#include "simulation/room.hpp"

namespace simulation {

class Listener {
 public:
  Listener(ListenerProfile profile, uint64_t seed);

  /// The reaction time in ms to a tone, or nothing when the child does not respond
  /// (not heard, a lapse, or away from the game). In a room (`roomLevels`),
  /// its noise masks the child's threshold.
  [[nodiscard]] std::optional<double> RespondToTone(ORVHearingHelpers::EarSide ear, int freqHz,
                                                    int levelDb,
                                                    const BandLevels* roomLevels = nullptr);
  /// The moment, in ms after a release of bugs, of a tap cued by the release
  /// whatever the tone; nothing when the child makes none (or is away).
  [[nodiscard]] std::optional<double> CuedTapAfterRelease();
  /// Moments, in ms from the interval's start, of touches made with no tone during
  /// an interval of `durationMs`; none while away.
  [[nodiscard]] std::vector<double> StrayTouches(double durationMs);

  [[nodiscard]] const ListenerProfile& Profile() const { return profile_; }
  [[nodiscard]] bool IsAway() const { return awayTonesLeft_ > 0; }
  /// How long the test has run (minutes): the attention the child loses over
  /// it (ResponseBehaviour::lapseGrowthPerMinute) is taken from this.
  void SetMinutesIntoTest(double minutes) { minutes_ = minutes; }
  /// This child's stray touches a minute at the test's start.
  [[nodiscard]] double StrayTouchesPerMinute() const { return strayPerMinute_; }

 private:
  double Uniform() { return random_.NextDouble(); }

  ListenerProfile profile_;
  ORVUtilities::Random random_;
  int awayTonesLeft_ = 0;
  double minutes_ = 0.0;
  double strayPerMinute_ = 0.0;
};

}  // namespace simulation

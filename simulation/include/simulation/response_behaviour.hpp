// How a child answers the game, apart from what it hears: how likely a tone
// near threshold is caught, how often a clearly audible one is missed, how
// fast the touch comes, and the touches that no tone caused.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulation/psychometric_function.hpp"

namespace simulation {

struct ResponseBehaviour {
  PsychometricFunction response;
  /// Touches with no tone, per minute of play.
  double falseAlarmsPerMinute = 0.0;
  /// Log-normal reaction time well above threshold: median and the standard
  /// deviation of its logarithm.
  double reactionMedianMs = 600.0;
  double reactionLogSigma = 0.35;
  /// Extra reaction time at the threshold, falling off by a factor e every
  /// `reactionSlowingFalloffDb` above it.
  double reactionSlowingAtThresholdMs = 0.0;
  double reactionSlowingFalloffDb = 10.0;
  /// Chance, at each release of bugs, of one tap cued by the release itself
  /// rather than by a tone, at a uniform moment in [cuedTapMinMs, cuedTapMaxMs]
  /// after the release.
  double cuedTapChance = 0.0;
  double cuedTapMinMs = 1000.0;
  double cuedTapMaxMs = 2500.0;
  /// Chance, before each tone, of getting up and walking away for `walkAwayTones` tones.
  double walkAwayChancePerTone = 0.0;
  int walkAwayTones = 0;
  /// Attention falling over the test: the lapses grow by this share of tones
  /// per minute of the test (the response curve's ceiling falls), and the
  /// stray touches by this factor per minute.
  double lapseGrowthPerMinute = 0.0;
  double strayTouchGrowthPerMinute = 0.0;
  /// Above falseAlarmsPerMinute: each child draws its own rate of stray
  /// touches, uniformly up to this one (0: everyone the same).
  double falseAlarmsPerMinuteMax = 0.0;
};

/// A child of about 4 to 8 playing the game: the default of every named
/// profile, where no age applies.
[[nodiscard]] ResponseBehaviour ChildLikeBehaviour();
/// A child of `age` playing the game (4, 6, 8 and 10 and over, the ages
/// between interpolated; below 4 as 4; an age not entered (0) as 6): lapses,
/// stray touches and taps cued by the bugs, reaction times and their scatter,
/// the response curve's slope and the attention lost over the test, each from
/// its source or marked as an assumption in response_behaviour.cpp.
[[nodiscard]] ResponseBehaviour ChildBehaviourAtAge(int age);
/// A child who taps at random, whatever it hears: 6 to 30 touches a minute
/// (each child its own rate), none of them answering a tone.
[[nodiscard]] ResponseBehaviour RandomTouchBehaviour();
/// A listener who never lapses, never touches without a tone, and answers at
/// once on a steep curve: the simulator's former default, kept for comparison.
[[nodiscard]] ResponseBehaviour IdealBehaviour();

/// "child" (by age), "child-fixed" (ChildLikeBehaviour, whatever the age),
/// "ideal", "random".
[[nodiscard]] std::vector<std::string> BehaviourNames();
/// The behaviour of `name` for a child of `age`.
[[nodiscard]] std::optional<ResponseBehaviour> BehaviourByName(const std::string& name,
                                                               int age = 0);

}  // namespace simulation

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
};

/// A child of about 4 to 8 playing the game: the default of every named profile.
[[nodiscard]] ResponseBehaviour ChildLikeBehaviour();
/// A listener who never lapses, never touches without a tone, and answers at
/// once on a steep curve: the simulator's former default, kept for comparison.
[[nodiscard]] ResponseBehaviour IdealBehaviour();

/// "child", "ideal".
[[nodiscard]] std::vector<std::string> BehaviourNames();
[[nodiscard]] std::optional<ResponseBehaviour> BehaviourByName(const std::string& name);

}  // namespace simulation

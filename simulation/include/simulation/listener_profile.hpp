// A simulated listener: true thresholds per ear and frequency and the way the
// child responds (response curve, touches without a tone, reaction times, and
// stretches of not responding at all).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "audiometry/ear_side.hpp"
#include "base/random.hpp"
#include "simulation/response_behaviour.hpp"

namespace simulation {

struct ListenerProfile {
  std::string name;
  /// True thresholds in dB HL by frequency in Hz.
  std::map<int, double> left;
  std::map<int, double> right;
  ResponseBehaviour behaviour = ChildLikeBehaviour();
  /// Whether a study or a test with an age gives this child the behaviour of
  /// its age (ChildBehaviourAtAge); false for the profiles whose behaviour is
  /// the point (noisy, gives-up, ideal, random-toucher).
  bool behaviourByAge = true;

  /// The true threshold of an ear at a frequency; between listed frequencies it is
  /// interpolated linearly, outside them the nearest one holds.
  [[nodiscard]] double Threshold(ORVHearingHelpers::EarSide ear, int freqHz) const;
};

/// The named profiles: "normal", "mild", "moderate", "severe", "one-sided",
/// "high-frequency", "low-frequency", "noisy", "gives-up" (all with the
/// child-like behaviour), "ideal" (normal hearing with the ideal behaviour);
/// the losses a school screen exists for: "slight-one-sided" and
/// "slight-two-sided" (16 to 25 dB HL), "middle-ear-fluid" and
/// "middle-ear-fluid-one-sided" (a conductive loss of 15 to 40 dB HL, least at
/// 2000 Hz), "one-sided-sensorineural" (one ear 40 to 60 dB HL, sloping) and
/// "high-frequency-one-sided"; and "random-toucher" (normal hearing, taps at
/// random).
[[nodiscard]] std::vector<std::string> ProfileNames();
[[nodiscard]] std::optional<ListenerProfile> ProfileByName(const std::string& name);

/// One child drawn from a profile: every listed true threshold moved by a
/// normal draw of standard deviation `spreadDb`, half of its variance shared by
/// all of the child's thresholds (a child who hears a little better or worse
/// overall) and half drawn per ear and frequency.
[[nodiscard]] ListenerProfile IndividualChild(const ListenerProfile& profile, double spreadDb,
                                              ORVUtilities::Random& random);

/// A profile of child-like answers with thresholds given as "L500=10,R500=35,...";
/// an ear's frequencies left out take the nearest given one. Throws
/// std::invalid_argument naming the bad item.
[[nodiscard]] ListenerProfile ProfileFromThresholds(const std::string& text);

}  // namespace simulation

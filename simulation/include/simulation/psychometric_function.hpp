// How likely a listener is to respond to a tone, as a function of its level
// relative to the listener's true threshold.
#pragma once

namespace simulation {

/// A logistic curve from `floor` (far below threshold: guessing) to `ceiling`
/// (far above: one minus the lapse rate). At the threshold the probability is
/// halfway between the two, and it rises there by `slopePercentPerDb`
/// percentage points per dB.
struct PsychometricFunction {
  double floor = 0.01;
  double ceiling = 0.98;
  double slopePercentPerDb = 10.0;

  [[nodiscard]] double Probability(double levelDb, double thresholdDb) const;
};

}  // namespace simulation

#include "simulation/listener.hpp"

#include <cmath>
#include <numbers>

namespace simulation {

Listener::Listener(ListenerProfile profile, uint64_t seed)
    : profile_(std::move(profile)), random_(seed) {}

double Listener::StandardNormal() {
  // Box-Muller; 1 - u keeps the logarithm's argument above zero.
  const double u = 1.0 - Uniform();
  const double v = Uniform();
  return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

std::optional<double> Listener::RespondToTone(ORVHearingHelpers::EarSide ear, int freqHz,
                                              int levelDb) {
  if (awayTonesLeft_ > 0) {
    --awayTonesLeft_;
    return std::nullopt;
  }
  if (profile_.walkAwayTones > 0 && Uniform() < profile_.walkAwayChancePerTone) {
    awayTonesLeft_ = profile_.walkAwayTones - 1;
    return std::nullopt;
  }
  const double p = profile_.response.Probability(levelDb, profile_.Threshold(ear, freqHz));
  if (Uniform() >= p) return std::nullopt;
  return profile_.reactionMedianMs * std::exp(profile_.reactionLogSigma * StandardNormal());
}

std::vector<double> Listener::StrayTouches(double durationMs) {
  std::vector<double> touches;
  if (awayTonesLeft_ > 0 || profile_.falseAlarmsPerMinute <= 0.0) return touches;
  // A Poisson process: exponential gaps between touches.
  const double ratePerMs = profile_.falseAlarmsPerMinute / 60000.0;
  double t = 0.0;
  while (true) {
    t += -std::log(1.0 - Uniform()) / ratePerMs;
    if (t >= durationMs) break;
    touches.push_back(t);
  }
  return touches;
}

}  // namespace simulation

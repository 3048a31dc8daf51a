#include "simulation/listener.hpp"

#include <algorithm>
#include <cmath>

#include "standard_normal.hpp"

namespace simulation {

Listener::Listener(ListenerProfile profile, uint64_t seed)
    : profile_(std::move(profile)), random_(seed) {
  const ResponseBehaviour& b = profile_.behaviour;
  strayPerMinute_ = b.falseAlarmsPerMinute;
  // Drawn only for a behaviour with a range, so every other child's draws stay as they were.
  if (b.falseAlarmsPerMinuteMax > b.falseAlarmsPerMinute) {
    strayPerMinute_ += (b.falseAlarmsPerMinuteMax - b.falseAlarmsPerMinute) * Uniform();
  }
}

std::optional<double> Listener::RespondToTone(ORVHearingHelpers::EarSide ear, int freqHz,
                                              int levelDb, const BandLevels* roomLevels) {
  if (awayTonesLeft_ > 0) {
    --awayTonesLeft_;
    return std::nullopt;
  }
  const ResponseBehaviour& b = profile_.behaviour;
  if (b.walkAwayTones > 0 && Uniform() < b.walkAwayChancePerTone) {
    awayTonesLeft_ = b.walkAwayTones - 1;
    return std::nullopt;
  }
  const double own = profile_.Threshold(ear, freqHz);
  const double threshold = roomLevels ? ThresholdInNoise(own, freqHz, *roomLevels) : own;
  PsychometricFunction curve = b.response;
  if (b.lapseGrowthPerMinute > 0.0) {
    curve.ceiling = std::max(curve.floor, curve.ceiling - b.lapseGrowthPerMinute * minutes_);
  }
  if (Uniform() >= curve.Probability(levelDb, threshold)) return std::nullopt;
  const double aboveDb = std::max(0.0, levelDb - threshold);
  const double slowing =
      b.reactionSlowingAtThresholdMs > 0.0
          ? b.reactionSlowingAtThresholdMs * std::exp(-aboveDb / b.reactionSlowingFalloffDb)
          : 0.0;
  return b.reactionMedianMs * std::exp(b.reactionLogSigma * StandardNormal(random_)) + slowing;
}

std::optional<double> Listener::CuedTapAfterRelease() {
  const ResponseBehaviour& b = profile_.behaviour;
  if (awayTonesLeft_ > 0 || b.cuedTapChance <= 0.0 || Uniform() >= b.cuedTapChance) {
    return std::nullopt;
  }
  return b.cuedTapMinMs + (b.cuedTapMaxMs - b.cuedTapMinMs) * Uniform();
}

std::vector<double> Listener::StrayTouches(double durationMs) {
  std::vector<double> touches;
  const double perMinute =
      strayPerMinute_ * (1.0 + profile_.behaviour.strayTouchGrowthPerMinute * minutes_);
  if (awayTonesLeft_ > 0 || perMinute <= 0.0) return touches;
  // A Poisson process: exponential gaps between touches.
  const double ratePerMs = perMinute / 60000.0;
  double t = 0.0;
  while (true) {
    t += -std::log(1.0 - Uniform()) / ratePerMs;
    if (t >= durationMs) break;
    touches.push_back(t);
  }
  return touches;
}

}  // namespace simulation

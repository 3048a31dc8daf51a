#include "simulation/psychometric_function.hpp"

#include <cmath>

namespace simulation {

double PsychometricFunction::Probability(double levelDb, double thresholdDb) const {
  const double range = ceiling - floor;
  if (range <= 0.0) return floor;
  // A logistic's slope at its midpoint is range * k / 4.
  const double k = 4.0 * (slopePercentPerDb / 100.0) / range;
  return floor + range / (1.0 + std::exp(-k * (levelDb - thresholdDb)));
}

}  // namespace simulation

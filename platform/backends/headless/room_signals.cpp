#include "platform/headless/room_signals.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>

#include "base/random.hpp"

namespace platform::headless {

namespace {
constexpr double kPi = 3.14159265358979323846;
// A table of one second at this rate is looked up at any rate.
constexpr int kTableRate = 48000;

double Amplitude(double dbfs) {
  return std::pow(10.0, dbfs / 20.0);
}
}  // namespace

RoomSignal Silence() {
  return [](double) { return 0.0f; };
}

RoomSignal Sine(double hz, double dbfs) {
  const double amplitude = Amplitude(dbfs);
  return [=](double t) { return static_cast<float>(amplitude * std::sin(2 * kPi * hz * t)); };
}

RoomSignal OctaveBandNoise(double centreHz, double dbfs, uint64_t seed) {
  // Sines kStepHz apart: the table repeats every 1 / kStepHz seconds.
  constexpr int kStepHz = 4;
  constexpr int kTableSamples = kTableRate / kStepHz;
  const auto low = static_cast<int>(std::ceil(centreHz / std::sqrt(2.0) / kStepHz));
  const auto high = static_cast<int>(std::floor(centreHz * std::sqrt(2.0) / kStepHz));
  const int count = std::max(1, high - low + 1);
  // Each sine carries an equal share of the mean square.
  const double amplitude = Amplitude(dbfs) / std::sqrt(static_cast<double>(count));
  ORVUtilities::Random random(seed);
  auto table = std::make_shared<std::vector<float>>(kTableSamples, 0.0f);
  for (int k = low; k <= high; ++k) {
    const std::complex<double> step = std::polar(1.0, 2 * kPi * k * kStepHz / kTableRate);
    std::complex<double> phasor = std::polar(amplitude, 2 * kPi * random.NextDouble());
    for (float& sample : *table) {
      sample += static_cast<float>(phasor.imag());
      phasor *= step;
    }
  }
  return [table](double t) {
    const double periods = t * kStepHz;
    const double within = periods - std::floor(periods);
    return (*table)[static_cast<std::size_t>(within * kTableSamples) % kTableSamples];
  };
}

RoomSignal Mix(std::vector<RoomSignal> signals) {
  return [signals = std::move(signals)](double t) {
    float sum = 0;
    for (const RoomSignal& s : signals) sum += s(t);
    return sum;
  };
}

RoomSignal Bursts(RoomSignal quiet, RoomSignal loud, std::vector<std::pair<double, double>> spans) {
  return [quiet = std::move(quiet), loud = std::move(loud), spans = std::move(spans)](double t) {
    for (const auto& [from, to] : spans) {
      if (t >= from && t < to) return loud(t);
    }
    return quiet(t);
  };
}

}  // namespace platform::headless

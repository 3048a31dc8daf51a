// Room signals for the headless microphone: known sounds at known levels
// (dB re full scale: a full-scale sine reads 0), for tests, benchmarks and
// simulated rooms.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/headless/headless_microphone.hpp"

namespace platform::headless {

/// Silence.
[[nodiscard]] RoomSignal Silence();
/// A sine of `hz` whose level is `dbfs`.
[[nodiscard]] RoomSignal Sine(double hz, double dbfs);
/// Noise filling the octave band around `centreHz` evenly (many sines of
/// seeded phases, spaced 1 Hz apart, repeating every second), whose level
/// is `dbfs`.
[[nodiscard]] RoomSignal OctaveBandNoise(double centreHz, double dbfs, uint64_t seed = 1);
/// The signals added.
[[nodiscard]] RoomSignal Mix(std::vector<RoomSignal> signals);
/// `quiet` except between the times of each pair (seconds), where it is `loud`.
[[nodiscard]] RoomSignal Bursts(RoomSignal quiet, RoomSignal loud,
                                std::vector<std::pair<double, double>> spans);

}  // namespace platform::headless

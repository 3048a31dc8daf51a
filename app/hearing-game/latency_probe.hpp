// Output latency probe: the time from a play call to the first non-zero
// sample the device's callback hands out.
//
// The main thread marks the moment just before it plays; the audio callback,
// after rendering, looks for the first non-zero sample of that block and adds
// its offset in the block to the time the callback started. Lock-free: two
// atomics, no allocation on the audio thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/audio_device.hpp"

namespace hearing_game {

class LatencyProbe {
 public:
  /// `inner` rendered and probed; `sampleRate` is the device's.
  [[nodiscard]] platform::AudioRenderCallback Wrap(platform::AudioRenderCallback inner,
                                                   int sampleRate);
  /// Main thread, right before the play call. Meant for a sound that starts
  /// in silence: a block that already sounds counts as the first.
  void MarkPlay();
  /// The latency of the last marked play once its first sample went out.
  [[nodiscard]] std::optional<double> TakeSeconds();

 private:
  using Clock = std::chrono::steady_clock;
  static int64_t Now() { return Clock::now().time_since_epoch().count(); }

  std::atomic<int64_t> playAt_{0};
  std::atomic<int64_t> result_{-1};
};

}  // namespace hearing_game

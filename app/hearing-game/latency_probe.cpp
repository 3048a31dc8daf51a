#include "latency_probe.hpp"

#include <algorithm>
#include <utility>

namespace hearing_game {

platform::AudioRenderCallback LatencyProbe::Wrap(platform::AudioRenderCallback inner,
                                                 int sampleRate) {
  return [this, inner = std::move(inner), sampleRate](float* stereo, std::size_t frames) {
    const int64_t start = Now();
    inner(stereo, frames);
    const int64_t playAt = playAt_.load(std::memory_order_acquire);
    if (playAt == 0) return;
    for (std::size_t i = 0; i < frames; ++i) {
      if (stereo[2 * i] != 0.0f || stereo[2 * i + 1] != 0.0f) {
        const double offset = static_cast<double>(i) / sampleRate;
        const auto offsetTicks =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(offset))
                .count();
        // A play that slipped into this very block counts from the block start.
        result_.store(std::max<int64_t>(0, start - playAt) + offsetTicks,
                      std::memory_order_release);
        playAt_.store(0, std::memory_order_release);
        return;
      }
    }
  };
}

void LatencyProbe::MarkPlay() {
  result_.store(-1, std::memory_order_release);
  playAt_.store(Now(), std::memory_order_release);
}

std::optional<double> LatencyProbe::TakeSeconds() {
  const int64_t ticks = result_.exchange(-1, std::memory_order_acq_rel);
  if (ticks < 0) return std::nullopt;
  return std::chrono::duration<double>(Clock::duration(ticks)).count();
}

}  // namespace hearing_game

// Onset error on SDL's disk driver: when the game says a tone reaches the
// output (the start of its response window) against when its first sample
// was written, in real time. Each tone is started in a frame as the game
// starts one; its first mixer frame is looked up in the blocks the device's
// callback rendered, each stamped with the performance counter as it ran
// (the disk driver writes a block as soon as it is rendered, so that is the
// output). "before" is the frame's own time, which the game used to log;
// "after" is App::OutputTimeOfMixerFrame. Goal: |median| <= 5 ms, p99 <= 20 ms.
// Runs in real time: HG_ONSET_TONES tones (default 300), 0.2 s apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/core/app.hpp"
#include "platform/sdl/sdl_audio_device.hpp"
#include "platform/sdl/sdl_backend.hpp"

namespace {

struct Block {
  double seconds = 0;
  uint64_t first = 0;
  uint64_t frames = 0;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(std::min<double>(v.size() - 1, p * (v.size() - 1) + 0.5))];
}

void BM_SdlDiskToneOnset(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  const char* asked = std::getenv("HG_ONSET_TONES");
  const int tones = asked ? std::max(10, std::atoi(asked)) : 300;
  for (auto _ : state) {
    std::vector<Block> blocks(1u << 20);
    std::atomic<std::size_t> count{0};
    {
      platform::sdl::SdlClock clock;
      platform::sdl::SdlAudioDevice audio;
      audio.SetClockOrigin(clock.counterStart());
      platform::Backend backend;
      backend.clock = &clock;
      backend.audio = &audio;
      backend.audioConfig = platform::sdl::DefaultSdlAudioConfig();
      platform::AppConfig config = platform::DefaultAppConfig();
      uint64_t pulled = 0;
      config.audioTap = [&](const platform::AudioRenderCallback& render) {
        return [&, render](float* stereo, std::size_t frames) {
          const double seconds = clock.SecondsNow();
          render(stereo, frames);
          const std::size_t at = count.load(std::memory_order_relaxed);
          if (at < blocks.size()) blocks[at] = {seconds, pulled, frames};
          pulled += frames;
          count.store(at + 1, std::memory_order_release);
        };
      };
      platform::App app(backend, config);
      if (!app.audioOpen()) {
        state.SkipWithError("no SDL audio");
        return;
      }
      std::vector<float> samples(2400);
      for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * static_cast<float>(std::sin(2 * 3.14159265 * 1000 * i / 48000.0));
      auto clip = platform::AudioClip::Create("beep", samples, 1, 48000);
      platform::AudioSource source(app.mixer());
      source.SetClip(clip);
      struct Played {
        uint64_t frame;
        double frameSeconds;
        double saidSeconds;
      };
      std::vector<Played> played;
      double next = 1.0;  // the device settles first
      while (static_cast<int>(played.size()) < tones) {
        app.Frame();
        const double now = app.time().clockSeconds;
        if (now >= next) {
          source.Play();
          const auto play = source.LastPlay();
          const auto onset = play ? app.OutputTimeOfMixerFrame(play->firstFrame) : std::nullopt;
          if (play && onset) played.push_back({play->firstFrame, now, onset->clockSeconds});
          // A phase against the callbacks that wanders: 0.2 s plus a bit.
          next = now + 0.2 + 0.0037 * static_cast<double>(played.size() % 7);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      audio.Close();
      std::vector<double> before, after;
      const std::size_t n = std::min(count.load(), blocks.size());
      for (const Played& p : played) {
        for (std::size_t k = 0; k < n; ++k) {
          const Block& b = blocks[k];
          if (p.frame < b.first || p.frame >= b.first + b.frames) continue;
          const double truth = b.seconds + static_cast<double>(p.frame - b.first) / 48000.0;
          before.push_back((p.frameSeconds - truth) * 1000);
          after.push_back((p.saidSeconds - truth) * 1000);
          break;
        }
      }
      if (after.empty()) {
        state.SkipWithError("no tone matched a block");
        return;
      }
      std::vector<double> absBefore, absAfter;
      for (double e : before) absBefore.push_back(std::abs(e));
      for (double e : after) absAfter.push_back(std::abs(e));
      state.counters["tones"] = static_cast<double>(after.size());
      state.counters["before_median_ms"] = Percentile(before, 0.5);
      state.counters["before_p99_abs_ms"] = Percentile(absBefore, 0.99);
      state.counters["after_median_ms"] = Percentile(after, 0.5);
      state.counters["after_p99_abs_ms"] = Percentile(absAfter, 0.99);
      state.counters["after_max_abs_ms"] = Percentile(absAfter, 1.0);
    }
  }
}
BENCHMARK(BM_SdlDiskToneOnset)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

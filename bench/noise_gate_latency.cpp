// From a noise burst to the held tone: a round of the real game (the minimal
// scene, headless) in a quiet room into which a burst comes a moment before
// the next tone is due; the figure is the time from the burst's first sample
// to the first frame in which the game holds the tone ("latency_ms", worst
// over the bursts). The goal is at most 250 ms. The headless microphone
// hands over its sound each frame, as a device would every block: on a
// desktop add SDL's 512-sample capture block (10.7 ms), in a browser the
// capture worklet's 1024 samples (23 ms at 44.1 kHz).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/gameflow.hpp"
#include "game/minimal_scene.hpp"
#include "game_sim/headless_play.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/headless/room_signals.hpp"
#include "platform/scene/scene.hpp"
#include "settings/noise_monitor.hpp"

namespace {

void BM_NoiseBurstToHeldTone(benchmark::State& state) {
  platform::Console::SetSink([](const platform::ConsoleLine&) {});
  const game::MinimalSceneClips clips = game_sim::SimulationClips();
  double worstMs = 0, sumMs = 0;
  long bursts = 0;
  for (auto _ : state) {
    platform::headless::HeadlessConfig config = platform::headless::DefaultHeadlessConfig();
    config.fileRoot = std::filesystem::temp_directory_path() /
                      ("hg-bench-noise-gate-" + std::to_string(::getpid()));
    platform::headless::HeadlessBackend backend(config);
    platform::App app(backend.Boundary());
    game::MinimalScene built;
    app.RegisterScene(0, "game", [&](platform::Scene& scene) {
      built = game::BuildMinimalGameScene(scene, clips);
    });
    app.LoadScene(0);
    app.Frame();
    game::Gameflow& flow = *built.flow;
    const double start = app.time().time;
    // A shout (about 74 dB SPL at 1000 Hz) now and then, 0.3 s long.
    std::vector<std::pair<double, double>> spans;
    for (int i = 0; i < 8; ++i) {
      const double at = start + 3.0 + i * 4.37;
      spans.push_back({at, at + 0.3});
    }
    backend.microphoneDevice.Play(
        platform::headless::Bursts(platform::headless::OctaveBandNoise(1000, -95),
                                   platform::headless::OctaveBandNoise(1000, -46), spans));
    flow.setClassicMode();
    flow.numFliesPerTone = 0;
    flow.goNextRound();
    const auto* monitor = flow.noiseMonitor;
    for (const auto& [from, to] : spans) {
      while (app.time().time < from) app.Frame();
      while (monitor->MayToneStartNow() && app.time().time < to + 1.0) app.Frame();
      const double ms = (app.time().time - from) * 1000.0;
      worstMs = std::max(worstMs, ms);
      sumMs += ms;
      ++bursts;
    }
    std::filesystem::remove_all(config.fileRoot);
  }
  state.counters["latency_ms"] = worstMs;
  state.counters["mean_ms"] = bursts > 0 ? sumMs / static_cast<double>(bursts) : 0;
}
BENCHMARK(BM_NoiseBurstToHeldTone)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

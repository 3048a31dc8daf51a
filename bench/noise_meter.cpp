// The noise meter's cost per frame: one frame's sound (1/60 s at 48 kHz)
// through the octave-band filters, and the NoiseMonitor's whole step in a
// headless app (samples taken, sub-samples, the record). The goal is below
// 0.1 ms of a frame ("monitor_ms" is the monitor's own step, timed inside it).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audiometry/ambient_noise_limits.hpp"
#include "common/recording_gameflow.hpp"
#include "platform/audio/band_level_meter.hpp"
#include "platform/core/app.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/headless/room_signals.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "settings/noise_monitor.hpp"

namespace {

constexpr int kRate = 48000;
constexpr int kFrameSamples = kRate / 60;

void BM_BandLevelMeterFrame(benchmark::State& state) {
  const platform::headless::RoomSignal room = platform::headless::OctaveBandNoise(1000, -50);
  std::vector<float> samples(kFrameSamples);
  for (int i = 0; i < kFrameSamples; ++i) samples[i] = room(static_cast<double>(i) / kRate);
  const std::vector<int> bands(ORVHearingHelpers::AmbientNoiseLimits::BandsHz.begin(),
                               ORVHearingHelpers::AmbientNoiseLimits::BandsHz.end());
  platform::BandLevelMeter meter(kRate, bands, kRate / 20);
  std::vector<platform::BandLevelMeter::Block> blocks;
  for (auto _ : state) {
    blocks.clear();
    meter.Process(samples.data(), samples.size(), blocks);
    benchmark::DoNotOptimize(blocks.data());
  }
  state.counters["samples"] = kFrameSamples;
}
BENCHMARK(BM_BandLevelMeterFrame)->Unit(benchmark::kMicrosecond);

// The monitor in a headless app whose microphone plays a room: each
// iteration one frame; the counter is the monitor's own step.
void BM_NoiseMonitorFrame(benchmark::State& state) {
  platform::headless::HeadlessConfig config = platform::headless::DefaultHeadlessConfig();
  config.fileRoot =
      std::filesystem::temp_directory_path() / ("hg-bench-noise-" + std::to_string(::getpid()));
  platform::headless::HeadlessBackend backend(config);
  platform::App app(backend.Boundary());
  app.scene().CreateObject("GameFlow")->AddComponent<testing_support::RecordingGameflow>();
  auto* monitor = app.scene().CreateObject("NoiseMonitor")->AddComponent<settings::NoiseMonitor>();
  backend.microphoneDevice.Play(platform::headless::OctaveBandNoise(1000, -50), kRate);
  platform::headless::RunFor(app, 1.0);
  double monitorMs = 0;
  long frames = 0;
  for (auto _ : state) {
    app.Frame();
    monitorMs += monitor->lastFrameMilliseconds();
    ++frames;
  }
  state.counters["monitor_ms"] = frames > 0 ? monitorMs / static_cast<double>(frames) : 0;
  state.counters["measuring"] = monitor->measuring() ? 1 : 0;
  std::filesystem::remove_all(config.fileRoot);
}
BENCHMARK(BM_NoiseMonitorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// Start-up of the game: from an empty app to the first drawn frame of the
// opening title (BuildGame: the test tones, the voice lines read from the
// build folder, the music and effects synthesized, the scenes registered and
// the opening scene loaded; then one frame), and its parts on their own.
// The desktop program adds only the window and the audio device to this.
#include <benchmark/benchmark.h>

#include "content/build_game.hpp"
#include "content/calibrated_tones.hpp"
#include "content/game_sounds.hpp"
#include "content/voice_lines.hpp"
#include "platform/app.hpp"
#include "platform/headless/headless_backend.hpp"

namespace {

void BM_LaunchToFirstTitleFrame(benchmark::State& state) {
  for (auto _ : state) {
    platform::headless::HeadlessBackend backend(platform::headless::DefaultHeadlessConfig());
    platform::App app(backend.Boundary(), content::GameAppConfig());
    content::BuildGame(app);
    app.Frame();
    benchmark::DoNotOptimize(backend.display.presented());
  }
}
BENCHMARK(BM_LaunchToFirstTitleFrame)->Unit(benchmark::kMillisecond);

void BM_TestTones(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::SynthesizeTestTones());
}
BENCHMARK(BM_TestTones)->Unit(benchmark::kMillisecond);

void BM_VoiceLines(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::LoadVoiceLines(content::VoiceLinesFolder()));
}
BENCHMARK(BM_VoiceLines)->Unit(benchmark::kMillisecond);

void BM_MusicAndEffects(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::SynthesizeGameSounds(48000));
}
BENCHMARK(BM_MusicAndEffects)->Unit(benchmark::kMillisecond);

}  // namespace

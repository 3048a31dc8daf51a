// A round of the drawn game played by the simulated child, on SDL's offscreen
// video driver and its disk audio driver: what left the audio device holds the
// voice lines and every test tone that played, each in the ear it was panned
// to only and at its calibrated level. Music and effects are turned down so
// that only the voices share the recording with the tones.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/calibrated_tones.hpp"
#include "common/headless_app.hpp"
#include "game/gameflow.hpp"
#include "game/test_tones.hpp"
#include "game_sim/simulated_child.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/app.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "scenes/build_game.hpp"
#include "simulation/listener_profile.hpp"
#include "tone_analysis/tone_analysis.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 48000;
constexpr std::size_t kBlock = 480;  // 10 ms
// Long enough for a few tones of round 1, short enough for a test.
constexpr double kRoundSeconds = 20;

struct PlayedTone {
  int frequencyHz = 0;
  int levelDb = 0;
  int ear = 0;  // 0 left, 1 right
};

// A stretch of the recording where one ear sounds and the other is silent.
struct OneEarStretch {
  int ear = 0;
  std::size_t from = 0;  // frames
  std::size_t to = 0;
};

std::vector<OneEarStretch> OneEarStretches(const std::vector<float>& left,
                                           const std::vector<float>& right) {
  std::vector<OneEarStretch> stretches;
  int runEar = -1;
  std::size_t runFrom = 0;
  auto close = [&](std::size_t at) {
    // At least 200 ms; 50 ms (the ramps) left out at each end.
    if (runEar >= 0 && at - runFrom >= 20 * kBlock) {
      stretches.push_back({runEar, runFrom + 5 * kBlock, at - 5 * kBlock});
    }
    runEar = -1;
  };
  for (std::size_t at = 0; at + kBlock <= left.size(); at += kBlock) {
    auto peak = [&](const std::vector<float>& channel) {
      return tone_analysis::PeakOf(
          std::vector<float>(channel.begin() + static_cast<std::ptrdiff_t>(at),
                             channel.begin() + static_cast<std::ptrdiff_t>(at + kBlock)));
    };
    const float l = peak(left), r = peak(right);
    int ear = -1;
    // Silent: not even the faint rest of an effect turned down to -80 dB.
    constexpr float kSilent = 1e-7f;
    if (r > 1e-6f && l < kSilent) ear = 1;
    if (l > 1e-6f && r < kSilent) ear = 0;
    if (ear != runEar) {
      close(at);
      if (ear >= 0) {
        runEar = ear;
        runFrom = at;
      }
    }
  }
  close(left.size() - left.size() % kBlock);
  return stretches;
}

// A stretch of steady tone, cut anywhere: its frequency from the
// positive-going zero crossings, its level from the RMS as a sine's peak.
struct Steady {
  double frequencyHz = 0;
  double levelDbfs = 0;
};

Steady MeasureSteady(const std::vector<float>& channel, const OneEarStretch& s) {
  int crossings = 0;
  double squares = 0;
  std::size_t first = 0, last = 0;
  for (std::size_t i = s.from; i < s.to; ++i) {
    squares += static_cast<double>(channel[i]) * channel[i];
    if (i > s.from && channel[i - 1] < 0 && channel[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  Steady steady;
  if (crossings > 1) steady.frequencyHz = (crossings - 1) * double{kRate} / (last - first);
  steady.levelDbfs =
      tone_analysis::ToDb(std::sqrt(2 * squares / static_cast<double>(s.to - s.from)));
  return steady;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RoundRecording, VoicesAndEachToneInItsEarAtItsCalibratedLevel) {
  const fs::path file =
      fs::temp_directory_path() / ("round-recording-" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.string().c_str(), 1);
  testing_support::TemporaryFolder data;
  platform::sdl::SdlConfig config = platform::sdl::DefaultSdlConfig();
  config.width = 1280;
  config.height = 720;
  config.fileRoot = data.path();
  std::string whyNot;
  auto backend = platform::sdl::SdlBackend::Create(config, whyNot);
  if (!backend) GTEST_SKIP() << "no SDL window on the offscreen driver: " << whyNot;
  auto app = std::make_unique<platform::App>(backend->Boundary(), scenes::GameAppConfig());
  scenes::BuildGame(*app);
  auto run = [&](double seconds, auto&& each) {
    const double end = app->time().time + seconds;
    while (app->time().time < end && app->Frame()) {
      each();
      backend->PaceFrame();
    }
  };
  run(0.3, [] {});
  backend->input.PushFingerTap({640, 360});
  for (int i = 0; i < 100 && app->scene().buildIndex() != 1; ++i) run(0.1, [] {});
  ASSERT_EQ(app->scene().buildIndex(), 1);
  for (const char* parameter : {"sfxVol", "ambientSfxVol", "musicVol"})
    ASSERT_TRUE(app->mixer().SetFloat(parameter, -80.0f));
  ASSERT_TRUE(app->mixer().SetFloat(app->mixer().Config().masterParameter, 0.0f));

  game_sim::ChildOptions options;
  options.method = simulation::Method::Quick;
  options.profile = simulation::ProfileFromThresholds(
      "L500=15,L1000=15,L2000=15,L4000=15,L6000=15,L8000=15,"
      "R500=15,R1000=15,R2000=15,R4000=15,R6000=15,R8000=15");
  options.tester.age = 7;
  options.screenerPause = 0.3;
  app->scene().CreateObject("SimulatedChild")->AddComponent<game_sim::SimulatedChild>(options);
  auto& flow = *app->scene().Find("GameFlow")->GetComponent<game::Gameflow>();

  // Round 1, the first after the tutorial (whose narration alone is longer
  // than this test may take), for its first tones.
  std::vector<PlayedTone> played;
  bool tonePlaying = false;
  bool roundStarted = false;
  double roundStart = 0;
  run(32.0, [&] {
    if (flow.gameState == game::gamestate::levelSelect && !roundStarted) flow.currentRound = 1;
    if (flow.gameState == game::gamestate::game && !roundStarted) {
      roundStarted = true;
      roundStart = app->time().time;
    }
    platform::AudioSourceComponent* channel = flow.toneAudio;
    const bool playing = channel && channel->IsPlaying();
    if (playing && !tonePlaying && flow.testTones) {
      const auto& table = flow.testTones->tTone;
      const auto at = std::find(table.begin(), table.end(), channel->Clip());
      if (at != table.end()) {
        const std::optional<assets::TestTone> tone =
            assets::TestToneAt(static_cast<int>(at - table.begin()));
        if (tone)
          played.push_back({tone->frequencyHz, tone->levelDb, channel->PanStereo() < 0 ? 0 : 1});
      }
    }
    tonePlaying = playing;
    if (roundStarted && (flow.gameState != game::gamestate::game ||
                         app->time().time > roundStart + kRoundSeconds)) {
      app->Quit();
    }
  });
  EXPECT_TRUE(roundStarted) << game::to_string(flow.gameState);
  // A tone cut short by the end of the recording is too short to measure.
  if (tonePlaying && !played.empty()) played.pop_back();
  app.reset();
  backend.reset();
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");

  const std::string raw = ReadAll(file);
  fs::remove(file);
  std::vector<float> stereo(raw.size() / sizeof(float));
  std::memcpy(stereo.data(), raw.data(), stereo.size() * sizeof(float));
  const std::vector<float> left = tone_analysis::ChannelOf(stereo, 0);
  const std::vector<float> right = tone_analysis::ChannelOf(stereo, 1);
  ASSERT_GT(left.size(), static_cast<std::size_t>(kRate));

  // The voices: in both ears at once, well above the turned-down music.
  std::size_t bothEars = 0;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (std::abs(left[i]) > 0.01f && std::abs(right[i]) > 0.01f) ++bothEars;
  }
  EXPECT_GT(bothEars, static_cast<std::size_t>(kRate)) << "less than a second of voice";

  // Each tone, in the order played, found in its ear alone at its level.
  ASSERT_GE(played.size(), 3u);
  const std::vector<OneEarStretch> stretches = OneEarStretches(left, right);
  std::size_t next = 0;
  for (const PlayedTone& tone : played) {
    SCOPED_TRACE(std::to_string(tone.frequencyHz) + " Hz " + std::to_string(tone.levelDb) +
                 " dB, ear " + std::to_string(tone.ear));
    const double expected = *assets::TestTonePeakDbfs(tone.frequencyHz, tone.levelDb);
    bool found = false;
    for (std::size_t i = next; i < stretches.size() && !found; ++i) {
      const OneEarStretch& s = stretches[i];
      if (s.ear != tone.ear) continue;
      const Steady m = MeasureSteady(s.ear == 0 ? left : right, s);
      if (std::abs(m.frequencyHz - tone.frequencyHz) > tone.frequencyHz * 0.002) continue;
      found = true;
      next = i + 1;
      EXPECT_NEAR(m.levelDbfs, expected, 0.2);
    }
    EXPECT_TRUE(found) << "not in the recording in its ear alone";
  }
}

}  // namespace

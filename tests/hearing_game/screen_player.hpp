// The drawn game in a real SDL window on the virtual X display, in real time,
// played by a PersonPlayer: its finger taps are SDL finger events (the way of
// a real touch), its ear what the mixer hands the audio device (tapped on the
// audio thread), while the device plays it too (SDL's disk driver records it
// when SDL_AUDIODRIVER=disk).
#pragma once

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/headless_app.hpp"
#include "game_sim/person_player.hpp"
#include "platform/core/app.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "scenes/build_game.hpp"

namespace screen_test {

class ScreenPlayer {
 public:
  /// Opens the window (SDL's current video driver) on a fresh data folder;
  /// ok() is false when no window could open.
  ScreenPlayer(const game_sim::PlayerOptions& options, int width = 1280, int height = 720) {
    platform::sdl::SdlConfig config = platform::sdl::DefaultSdlConfig();
    config.width = width;
    config.height = height;
    config.fileRoot = data_.path();
    backend_ = platform::sdl::SdlBackend::Create(config, whyNot_);
    if (!backend_) return;
    platform::AppConfig appConfig = scenes::GameAppConfig();
    appConfig.audioTap = [heard = heard_](const platform::AudioRenderCallback& render) {
      return [heard, render](float* stereo, std::size_t frames) {
        render(stereo, frames);
        std::lock_guard<std::mutex> lock(heard->mutex);
        heard->samples.insert(heard->samples.end(), stereo, stereo + 2 * frames);
      };
    };
    app = std::make_unique<platform::App>(backend_->Boundary(), appConfig);
    scenes::BuildGame(*app);
    player = std::make_unique<game_sim::PersonPlayer>(
        *app, options,
        [heard = heard_](std::vector<float>& stereo) {
          std::lock_guard<std::mutex> lock(heard->mutex);
          stereo.insert(stereo.end(), heard->samples.begin(), heard->samples.end());
          heard->samples.clear();
        },
        [this](platform::Vector2 pixel) { backend_->input.PushFingerTap(pixel); },
        app->mixer().SampleRate());
  }
  ~ScreenPlayer() {
    player.reset();
    app.reset();  // closes the audio device before the tap's buffer goes
  }

  [[nodiscard]] bool ok() const { return app != nullptr; }
  [[nodiscard]] const std::string& whyNot() const { return whyNot_; }

  /// Runs frames in real time until `done` says so or `seconds` pass; true
  /// when `done` said so.
  template <class Done>
  bool RunUntil(Done done, double seconds) {
    const double end = app->time().time + seconds;
    while (app->time().time < end) {
      if (!app->Frame()) return false;
      player->AfterFrame();
      if (done()) return true;
      backend_->PaceFrame();
    }
    return false;
  }
  void Run(double seconds) {
    RunUntil([] { return false; }, seconds);
  }
  /// Captures the next frame to `path` (a BMP).
  void Capture(const std::string& path) { backend_->window.CaptureNextFrame(path); }

  std::unique_ptr<platform::App> app;
  std::unique_ptr<game_sim::PersonPlayer> player;

 private:
  struct Heard {
    std::mutex mutex;
    std::vector<float> samples;
  };
  testing_support::TemporaryFolder data_;
  std::string whyNot_;
  std::unique_ptr<platform::sdl::SdlBackend> backend_;
  std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
};

}  // namespace screen_test

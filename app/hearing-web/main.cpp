// hearing-web: the game in a browser page. It reads the data folder back
// from the browser's storage, makes the App on the web backend with the
// mixer at the audio context's rate, puts the game together with
// scenes::BuildGame (its voice lines decoded by the page, its music made
// on the main thread: the page has no threads) and registers App::Frame,
// the desktop's frame function, as the page's main loop (one frame per
// animation frame).
//
// Query flag for tests only (the game itself reads none):
//   clock=S   the game clock runs S times as fast as real time
#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/scene/scene.hpp"
#include "platform/web/web_backend.hpp"
#include "scenes/build_game.hpp"
#include "test_hooks.hpp"
#include "voice_bundle.hpp"

namespace {

constexpr const char* kDataFolder = "/data/hearing-game";

struct Game {
  platform::web::WebBackend backend{kDataFolder};
  std::unique_ptr<platform::App> app;
};
Game* game = nullptr;

void Frame() {
  const double start = emscripten_get_now();
  game->app->Frame();
  hearing_web::WatchTestTones(game->backend.audio.framesRendered());
  hearing_web::WatchLoggedTouches();
  platform::web::PublishSceneUntilTheGameDoes(game->app->scene().name());
  platform::web::FlushDataFolder();
  hearing_web::NoteFrameCost(emscripten_get_now() - start);
}

void Start() {
  game = new Game();
  platform::AppConfig config = scenes::GameAppConfig();
  config.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  if (const int rate = platform::web::WebAudioSampleRate(); rate > 0)
    config.mixer.sampleRate = rate;
  game->app = std::make_unique<platform::App>(game->backend.Boundary(), config);
  platform::App& app = *game->app;
  platform::web::InstallStatePublisher();

  hearing_web::StartLoadingVoices();
  scenes::GameOptions options;
  options.voicesArriving = &hearing_web::ArrivedVoices;
  options.soundsOnAWorker = false;
  scenes::BuildGame(app, options);
  hearing_web::InstallTestHooks(app);

  const platform::DeviceInfo device = app.deviceInfo().GetDeviceInfo();
  platform::Console::Log("Audio: " + std::to_string(app.mixer().SampleRate()) + " Hz; device \"" +
                         device.deviceModel + "\", " + std::to_string(device.processorCount) +
                         " processors, " + std::to_string(device.systemMemorySize) + " MB");
  emscripten_set_main_loop(&Frame, 0, false);
}

}  // namespace

int main() {
  // The game starts once the saved files are back; main returns at once and
  // the page keeps running.
  platform::web::MountDataFolder(kDataFolder, &Start);
  return 0;
}

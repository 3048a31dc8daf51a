// hearing-web: the game in a browser page. It reads the data folder back
// from the browser's storage, makes the App on the web backend with the
// mixer at the audio context's rate, puts the game together with
// scenes::BuildGame (its voice lines decoded by the page, one language at a
// time; its test tones, music and effects made by a worker) and registers
// App::Frame, the desktop's frame function, as the page's main loop (one
// frame per animation frame). The page's body says when "Tap to start"
// first shows (data-ready, milliseconds on the page's timeline, beside the
// first frame's data-firstframe).
//
// Query flag for tests only (the game itself reads none):
//   clock=S   the game clock runs S times as fast as real time
#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "enrolment_link.hpp"
#include "noise_hooks.hpp"
#include "page_life.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/web/web_backend.hpp"
#include "platform/web/web_http_client.hpp"
#include "scenes/build_game.hpp"
#include "sound_bundle.hpp"
#include "test_hooks.hpp"
#include "voice_bundle.hpp"

namespace {

constexpr const char* kDataFolder = "/data/hearing-game";

struct Game {
  platform::web::WebBackend backend{kDataFolder};
  platform::web::WebHttpClient http;
  std::unique_ptr<platform::App> app;
};
// The page's one game: the browser's main loop calls Frame without a context.
Game* game = nullptr;
bool readyShown = false;

// clang-format off
EM_JS(void, hg_page_ready, (), {
  document.body.dataset.ready = String(Math.round(performance.now()));
});
// The start's steps on the page's timeline, for the start-up benchmark.
EM_JS(void, hg_mark, (const char* name), {
  if (performance.mark) performance.mark(UTF8ToString(name));
});
// clang-format on

// The frame that first draws "Tap to start".
void NoteReady() {
  if (readyShown || game->app->scene().buildIndex() != 0) return;
  const platform::GameObject* hint = game->app->scene().Find("TapToStart");
  if (hint == nullptr || !hint->activeInHierarchy()) return;
  readyShown = true;
  hg_page_ready();
}

void Frame() {
  const double start = emscripten_get_now();
  hearing_web::TakeArrivedSounds();
  if (!hearing_web::PagePaused()) game->app->Frame();
  NoteReady();
  hearing_web::WatchTheTest();
  hearing_web::WatchTestTones(game->backend.audio.framesRendered(), game->backend.clock);
  hearing_web::WatchLoggedTouches();
  hearing_web::WatchPresses();
  platform::web::PublishSceneUntilTheGameDoes(game->app->scene().name());
  platform::web::FlushDataFolder();
  hearing_web::NoteFrameCost(emscripten_get_now() - start);
}

// The page's console is open to anyone holding the device: a parent or an
// older child could read each tone's frequency, level and ear there, so
// those lines never reach it (the test hooks report tones to tests).
void KeepTheAnswersOutOfTheConsole() {
  platform::Console::SetSink([](const platform::ConsoleLine& line) {
    if (line.text.rfind("Play tone:", 0) == 0) return;
    std::FILE* to = line.level == platform::LogLevel::Info ? stdout : stderr;
    std::fputs((line.text + "\n").c_str(), to);
    std::fflush(to);
  });
}

void Start() {
  hg_mark("hg-data-folder");
  KeepTheAnswersOutOfTheConsole();
  game = new Game();
  platform::AppConfig config = scenes::GameAppConfig();
  config.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  if (const int rate = platform::web::WebAudioSampleRate(); rate > 0)
    config.mixer.sampleRate = rate;
  platform::Backend boundary = game->backend.Boundary();
  boundary.http = &game->http;
  game->app = std::make_unique<platform::App>(boundary, config);
  platform::App& app = *game->app;
  hearing_web::TakeEnrolmentLink(app);
  platform::web::InstallStatePublisher();

  hearing_web::StartLoadingVoices("English");
  scenes::GameOptions options;
  options.voicesArriving = &hearing_web::ArrivedVoices;
  options.voicesWanted = &hearing_web::StartLoadingVoices;
  options.soundsOnAWorker = false;
  const hearing_web::ArrivingSounds sounds =
      hearing_web::StartMakingSounds(app.mixer().SampleRate());
  options.soundsArriving = sounds.sounds;
  options.testTonesArriving = sounds.testTones;
  scenes::BuildGame(app, options);
  hearing_web::InstallTestHooks(app);
  hearing_web::InstallPageLife(app, game->backend.clock);
  hearing_web::InstallNoiseTestHooks(app);
  hg_mark("hg-built");

  const platform::DeviceInfo device = app.deviceInfo().GetDeviceInfo();
  platform::Console::Log("Audio: " + std::to_string(app.mixer().SampleRate()) + " Hz; device \"" +
                         device.deviceModel + "\", " + std::to_string(device.processorCount) +
                         " processors, " + std::to_string(device.systemMemorySize) + " MB");
  emscripten_set_main_loop(&Frame, 0, false);
}

}  // namespace

int main() {
  hg_mark("hg-main");
  // The game starts once the saved files are back; main returns at once and
  // the page keeps running.
  platform::web::MountDataFolder(kDataFolder, &Start);
  return 0;
}

// hearing-game: the game on the desktop. It chooses a backend and runs
// frames; the game itself is put together by scenes::BuildGame.
//
// Without a display it says so and points to the headless simulation;
// --headless runs the game on the headless backend instead (virtual clock,
// no window, no sound card) and prints what it drew and played.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/voice_lines.hpp"
#include "assets/wav_file.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/core/shipped_files.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/http/threaded_http_client.hpp"
#include "platform/input/input.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "platform/store/store.hpp"
#include "scenes/build_game.hpp"

namespace {

constexpr const char* kUsage =
    "usage: hearing-game [--headless] [--seconds S] [--tap-at S]... [--tap-every S]\n"
    "                    [--capture-at S FILE]... [--size WxH]\n";
constexpr const char* kHelp =
    "The hearing-screening game in a window. F11 toggles fullscreen; Escape is the\n"
    "back button (on the opening screen it ends the game, as closing the window does).\n"
    "Options for scripted runs and measurements:\n"
    "  --headless           run on the headless backend: no window, no sound card, a\n"
    "                       virtual clock (10 s unless --seconds says otherwise)\n"
    "  --seconds S          quit after S seconds\n"
    "  --tap-at S           a finger tap at S seconds (at 20 % across, 80 % down)\n"
    "  --tap-every S        a tap every S seconds\n"
    "  --capture-at S FILE  the frame at S seconds as a BMP file (window only)\n"
    "  --size WxH           the window's size in pixels (1280x720 unless given)\n"
    "  --help               this text\n";

struct Options {
  bool help = false;
  bool headless = false;
  double seconds = 0;
  std::vector<double> taps;
  double tapEvery = 0;
  std::vector<std::pair<double, std::string>> captures;
  int width = 1280;
  int height = 720;
};

bool Number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && value >= 0;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    if (arg == "--headless") {
      o.headless = true;
      continue;
    }
    if (arg == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width < 320 ||
          o.height < 240 || o.width > 8192 || o.height > 8192) {
        return false;
      }
      continue;
    }
    double value = 0;
    if (i + 1 >= argc || !Number(argv[i + 1], value)) return false;
    ++i;
    if (arg == "--seconds") {
      o.seconds = value;
    } else if (arg == "--tap-at") {
      o.taps.push_back(value);
    } else if (arg == "--tap-every") {
      o.tapEvery = value;
    } else if (arg == "--capture-at" && i + 1 < argc) {
      o.captures.emplace_back(value, argv[++i]);
    } else {
      return false;
    }
  }
  return true;
}

// The programs sit side by side, in a build's bin/ as installed.
std::string HeadlessHint() {
  const auto folder = platform::ProgramFolder();
  if (!folder) return "hearing-sim";
  const std::filesystem::path sim = *folder / "hearing-sim";
  std::error_code error;
  return std::filesystem::exists(sim, error) ? sim.string() : std::string("hearing-sim");
}

std::filesystem::path DataFolder() {
  try {
    return platform::UserDataFolder("hearing-game");
  } catch (const std::exception& e) {
    platform::Console::LogWarning(std::string("No data folder: ") + e.what());
    return {};
  }
}

// Taps the script asks for by now, at 20 % across and 80 % down.
class TapScript {
 public:
  explicit TapScript(const Options& options) : options_(options) {}
  [[nodiscard]] int Due(double now) {
    int taps = 0;
    while (next_ < options_.taps.size() && now >= options_.taps[next_]) {
      ++next_;
      ++taps;
    }
    if (options_.tapEvery > 0 && now - lastAutoTap_ >= options_.tapEvery) {
      lastAutoTap_ = now;
      ++taps;
    }
    return taps;
  }
  static platform::Vector2 Point(platform::Vector2 screen) {
    return {screen.x * 0.2f, screen.y * 0.8f};
  }

 private:
  const Options& options_;
  std::size_t next_ = 0;
  double lastAutoTap_ = 0;
};

void LogDevice(platform::App& app) {
  const platform::DeviceInfo device = app.deviceInfo().GetDeviceInfo();
  platform::Console::Log("Device: \"" + device.deviceModel + "\" named \"" + device.deviceName +
                         "\", " + device.operatingSystem + ", " +
                         std::to_string(device.processorCount) + " x " + device.processorType +
                         " (" + std::to_string(device.processorFrequency) + " MHz), " +
                         std::to_string(device.systemMemorySize) + " MB");
}

int RunHeadless(const Options& options) {
  platform::headless::HeadlessConfig config = platform::headless::DefaultHeadlessConfig();
  config.fileRoot = DataFolder();
  platform::headless::HeadlessBackend backend(config);
  platform::ThreadedHttpClient http;
  platform::Backend boundary = backend.Boundary();
  boundary.http = &http;
  platform::App app(boundary, scenes::GameAppConfig());
  scenes::BuildGame(app);
  TapScript taps(options);
  const double seconds = options.seconds > 0 ? options.seconds : 10.0;
  while (app.time().time < seconds - 1e-9) {
    for (int i = taps.Due(app.time().time); i > 0; --i)
      backend.input.TapAt(app.time().time, TapScript::Point(app.screenSize()));
    if (!app.Frame()) break;
  }
  const auto& frame = backend.display.lastFrame();
  std::printf(
      "headless: %llu frames in %.2f s of game time; last frame %zu primitives, "
      "%zu vertices; audio %.2f s rendered, peak left %.3f, right %.3f\n",
      static_cast<unsigned long long>(backend.display.presented()), app.time().time,
      frame.primitives.size(), frame.vertices.size(),
      static_cast<double>(backend.audioDevice.FramesRendered()) / app.mixer().SampleRate(),
      backend.audioDevice.Peak(platform::headless::Channel::Left, 0, seconds),
      backend.audioDevice.Peak(platform::headless::Channel::Right, 0, seconds));
  return 0;
}

int RunInWindow(const Options& options) {
  // The voice lines are read while the window and the sound device open.
  std::future<assets::VoiceLines> voicesRead = std::async(
      std::launch::async, [] { return assets::LoadVoiceLines(assets::VoiceLinesFolder()); });
  platform::sdl::SdlConfig sdlConfig = platform::sdl::DefaultSdlConfig();
  sdlConfig.fileRoot = DataFolder();
  sdlConfig.title = "Bug Catcher";
  sdlConfig.width = options.width;
  sdlConfig.height = options.height;
  std::string whyNot;
  std::unique_ptr<platform::sdl::SdlBackend> backend =
      platform::sdl::SdlBackend::Create(sdlConfig, whyNot);
  if (!backend) {
    std::printf(
        "hearing-game: no display available (%s).\n"
        "The game needs a window; without one, run it headless (hearing-game --headless)\n"
        "or the headless simulation of a child's test:\n"
        "  %s --help\n",
        whyNot.c_str(), HeadlessHint().c_str());
    return 0;
  }

  // Tests are sent to the screening server on a thread of their own.
  platform::ThreadedHttpClient http;
  platform::Backend boundary = backend->Boundary();
  boundary.http = &http;
  platform::App app(boundary, scenes::GameAppConfig());
  if (app.audioOpen()) {
    const platform::AudioDeviceConfig got = backend->audio.Config();
    platform::Console::Log("Audio: " + backend->audio.DriverName() + ", " +
                           std::to_string(got.sampleRate) + " Hz, " +
                           std::to_string(got.bufferFrames) + "-frame buffer (" +
                           std::to_string(1000.0 * got.bufferFrames / got.sampleRate) + " ms)");
  }
  platform::Console::Log("Display: " + backend->window.RendererName() + " renderer");
  LogDevice(app);

  scenes::GameOptions game;
  game.voicesArriving = [voices = std::make_shared<assets::VoiceLines>(voicesRead.get())]()
      -> std::optional<assets::VoiceLines> { return *voices; };
  scenes::BuildGame(app, game);

  TapScript taps(options);
  std::size_t nextCapture = 0;
  bool fullscreen = false;
  while (!backend->input.quitRequested()) {
    const double now = app.time().time;
    if (options.seconds > 0 && now >= options.seconds) break;
    for (int i = taps.Due(now); i > 0; --i)
      backend->input.PushFingerTap(TapScript::Point(backend->window.FrameSize()));
    if (nextCapture < options.captures.size() && now >= options.captures[nextCapture].first) {
      backend->window.CaptureNextFrame(options.captures[nextCapture].second);
      ++nextCapture;
    }
    if (!app.Frame()) break;
    if (app.input().GetKeyDown("f11")) {
      fullscreen = !fullscreen;
      backend->window.SetFullscreen(fullscreen);
    }
    backend->PaceFrame();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  // Two games on one data folder lose each other's saves: a second one is
  // refused before its window opens. The game's store shares this one's lock.
  std::optional<platform::SaveStore> dataFolder;
  try {
    platform::StoreOptions store = platform::DefaultStoreOptions();
    store.readOnlyWhenUnwritable = true;  // as the game's own
    dataFolder.emplace(platform::UserDataFolder("hearing-game"), store);
  } catch (const platform::StoreFolderInUse& e) {
    std::fprintf(stderr, "hearing-game: %s\n", e.what());
    return 1;
  } catch (const platform::StoreFolderRefused& e) {
    // Another user's folder (or one others may write to): a child's results
    // are not put where someone else can read or change them.
    std::fprintf(stderr, "hearing-game: %s\n", e.what());
    return 1;
  } catch (const platform::StoreError&) {
    // No data folder or an unusable one: the game says so as it starts.
  }
  try {
    return options.headless ? RunHeadless(options) : RunInWindow(options);
  } catch (const assets::WavError& e) {
    std::fprintf(stderr, "hearing-game: %s (the build speaks the voice lines)\n", e.what());
    return 1;
  }
}

// hearing-game: the desktop program. Until the game's scene exists it runs
// the demo scene (demo_scene.hpp) in a window with sound.
//
// Options for scripted runs and measurements (the game itself takes none):
//   --seconds S          quit after S seconds
//   --tap-at S           a finger tap at S seconds (at 20 % across, 80 % down)
//   --tap-every S        a tap every S seconds
//   --capture-at S FILE  the frame at S seconds as a BMP file
//   --first-tone INDEX   the clip the first tap plays (0..34)
// Without a display it says so and points to the headless simulation.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/test_tones.hpp"
#include "demo_scene.hpp"
#include "latency_probe.hpp"
#include "platform/app.hpp"
#include "platform/console.hpp"
#include "platform/input.hpp"
#include "platform/mixer.hpp"
#include "platform/scene.hpp"
#include "platform/sdl/sdl_backend.hpp"

namespace {

struct Options {
  double seconds = 0;
  std::vector<double> taps;
  double tapEvery = 0;
  std::vector<std::pair<double, std::string>> captures;
  int firstTone = 0;
};

bool Number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && value >= 0;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    double value = 0;
    if (i + 1 >= argc || !Number(argv[i + 1], value)) return false;
    ++i;
    if (arg == "--seconds") {
      o.seconds = value;
    } else if (arg == "--tap-at") {
      o.taps.push_back(value);
    } else if (arg == "--tap-every") {
      o.tapEvery = value;
    } else if (arg == "--first-tone" && value < content::kTestToneCount) {
      o.firstTone = static_cast<int>(value);
    } else if (arg == "--capture-at" && i + 1 < argc) {
      o.captures.emplace_back(value, argv[++i]);
    } else {
      return false;
    }
  }
  return true;
}

std::string HeadlessHint(const char* argv0) {
  const std::filesystem::path sim =
      std::filesystem::path(argv0).parent_path().parent_path() / "hearing-sim" / "hearing-sim";
  std::error_code error;
  return std::filesystem::exists(sim, error) ? sim.string() : std::string("hearing-sim");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: hearing-game [--seconds S] [--tap-at S]... [--tap-every S]\n"
                 "                    [--capture-at S FILE]... [--first-tone INDEX]\n");
    return 2;
  }

  std::string whyNot;
  std::unique_ptr<platform::sdl::SdlBackend> backend =
      platform::sdl::SdlBackend::Create(platform::sdl::DefaultSdlConfig(), whyNot);
  if (!backend) {
    std::printf(
        "hearing-game: no display available (%s).\n"
        "The game needs a window; without one, run the headless simulation instead:\n"
        "  %s --help\n",
        whyNot.c_str(), HeadlessHint(argv[0]).c_str());
    return 0;
  }

  hearing_game::LatencyProbe probe;
  platform::AppConfig config = platform::DefaultAppConfig();
  const int sampleRate = config.mixer.sampleRate;
  config.audioTap = [&probe, sampleRate](platform::AudioRenderCallback render) {
    return probe.Wrap(std::move(render), sampleRate);
  };
  platform::App app(backend->Boundary(), config);
  hearing_game::DemoAudio audio;
  audio.mixer = &app.mixer();
  audio.tones = content::SynthesizeTestTones();
  audio.firstTone = options.firstTone;
  audio.beforePlay = [&probe] { probe.MarkPlay(); };
  if (app.audioOpen()) {
    const platform::AudioDeviceConfig got = backend->audio.Config();
    platform::Console::Log("Audio: " + backend->audio.DriverName() + ", " +
                           std::to_string(got.sampleRate) + " Hz, " +
                           std::to_string(got.bufferFrames) + "-frame buffer (" +
                           std::to_string(1000.0 * got.bufferFrames / got.sampleRate) + " ms)");
  }
  platform::Console::Log("Display: " + backend->window.RendererName() + " renderer");
  const platform::DeviceInfo device = app.deviceInfo().GetDeviceInfo();
  platform::Console::Log("Device: \"" + device.deviceModel + "\" named \"" + device.deviceName +
                         "\", " + device.operatingSystem + ", " +
                         std::to_string(device.processorCount) + " x " + device.processorType +
                         " (" + std::to_string(device.processorFrequency) + " MHz), " +
                         std::to_string(device.systemMemorySize) + " MB");

  app.RegisterScene(
      0, "Demo", [&audio](platform::Scene& scene) { hearing_game::BuildDemoScene(scene, audio); });
  app.LoadScene(0);

  std::size_t nextTap = 0;
  std::size_t nextCapture = 0;
  double lastAutoTap = 0;
  while (!backend->input.quitRequested() && !app.input().GetKeyDown("escape")) {
    const double now = app.time().time;
    if (options.seconds > 0 && now >= options.seconds) break;
    const platform::Vector2 size = backend->window.FrameSize();
    const platform::Vector2 tapPoint{size.x * 0.2f, size.y * 0.8f};
    if (nextTap < options.taps.size() && now >= options.taps[nextTap]) {
      backend->input.PushFingerTap(tapPoint);
      ++nextTap;
    }
    if (options.tapEvery > 0 && now - lastAutoTap >= options.tapEvery) {
      backend->input.PushFingerTap(tapPoint);
      lastAutoTap = now;
    }
    if (nextCapture < options.captures.size() && now >= options.captures[nextCapture].first) {
      backend->window.CaptureNextFrame(options.captures[nextCapture].second);
      ++nextCapture;
    }
    if (!app.Frame()) break;
    if (const std::optional<double> latency = probe.TakeSeconds()) {
      const platform::AudioDeviceConfig got = backend->audio.Config();
      platform::Console::Log("Audio: first sample " + std::to_string(*latency * 1000) +
                             " ms after play (buffer " +
                             std::to_string(1000.0 * got.bufferFrames / got.sampleRate) + " ms)");
    }
    backend->PaceFrame();
  }
  return 0;
}

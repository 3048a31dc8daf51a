// Start-up and shut-down of SDL and every service of the desktop backend.
#include "platform/sdl/sdl_backend.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <utility>

namespace platform::sdl {

SdlConfig DefaultSdlConfig() {
  return SdlConfig{};
}

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlConfig& config, std::string& whyNot) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Touch and mouse are told apart by the core; no copies of the one as the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  // Without a real display SDL falls back to drawing into memory; that only
  // counts as a display when asked for by name (SDL_VIDEODRIVER=offscreen).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((driver == "offscreen" || driver == "dummy") &&
      (asked == nullptr || std::string(asked).find(driver) == std::string::npos)) {
    whyNot = "no X11 or Wayland display to open a window on";
    SDL_Quit();
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
  if (window == nullptr) {
    whyNot = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr || TTF_Init() != 0) {
    whyNot = SDL_GetError();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  return std::unique_ptr<SdlBackend>(new SdlBackend(window, renderer, config.fileRoot));
}

SdlBackend::SdlBackend(SDL_Window* sdlWindow, SDL_Renderer* renderer, std::filesystem::path root)
    : window(sdlWindow, renderer), input(window), fileRoot(std::move(root)) {
  lastFrame_ = SDL_GetPerformanceCounter();
  audio.SetClockOrigin(clock.counterStart());
}

SdlBackend::~SdlBackend() {
  audio.Close();
  microphone.Stop();
  // The window's fonts and textures go before SDL_ttf and SDL themselves.
  window.Destroy();
  TTF_Quit();
  SDL_Quit();
}

Backend SdlBackend::Boundary() {
  Backend b;
  b.display = &window;
  b.clock = &clock;
  b.input = &input;
  b.audio = &audio;
  b.audioConfig = DefaultSdlAudioConfig();
  b.microphone = &microphone;
  b.clipboard = &clipboard;
  b.browser = &browser;
  b.deviceInfo = &deviceInfo;
  b.fileRoot = fileRoot;
  return b;
}

void SdlBackend::PaceFrame() {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastFrame_) / frequency;
  constexpr double kFrame = 1.0 / 60.0;
  if (elapsed < kFrame) SDL_Delay(static_cast<Uint32>((kFrame - elapsed) * 1000));
  lastFrame_ = SDL_GetPerformanceCounter();
}

}  // namespace platform::sdl

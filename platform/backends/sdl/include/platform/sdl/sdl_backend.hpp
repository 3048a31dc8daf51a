// SDL backend: the platform on a desktop, in a window.
//
// Implements, one file per service (platform/backends/sdl/):
//   sdl_window.cpp       Display: a resizable window with an SDL renderer
//                        (hardware, falling back to software), fullscreen on
//                        the scene's request, a frame capture for tests
//   sdl_draw.cpp         the frame's screen-space primitives: triangles
//                        through geometry, rectangles, outlines, clipping,
//                        alpha and additive blending
//   sdl_text.cpp         text with SDL_ttf: DejaVu Sans for Latin, WenQuanYi
//                        Micro Hei for texts with CJK characters
//   sdl_input.cpp        InputSource: mouse and touch as the primary pointer
//                        (finger events scaled to the drawable), keys by
//                        lower-case name, typed text, the window's close
//   sdl_clock.cpp        FrameClock: the performance counter, system wall clock
//   sdl_audio_device.cpp AudioDevice (sdl_audio_device.hpp)
//   sdl_microphone.cpp   Microphone (sdl_microphone.hpp): the default capture
//                        device, for the noise meter
//   sdl_clipboard.cpp    Clipboard
//   sdl_browser.cpp      Browser: http and https addresses, the game's own pages
//   sdl_device_info.cpp  DeviceInfoSource: processor count and memory from
//                        SDL, the operating system, the machine's product
//                        name where readable, the host name as device name
//   sdl_backend.cpp      start-up and shut-down of SDL and the services
// Limitations: sprites and UI images are drawn as plain shapes of their
// colour (the game has no image files).
// Dependencies: SDL2, SDL_ttf; fonts from fonts-dejavu-core and
// fonts-wqy-microhei (found through fontconfig or their usual folders).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/backend.hpp"
#include "platform/core/services.hpp"
#include "platform/sdl/sdl_audio_device.hpp"
#include "platform/sdl/sdl_microphone.hpp"

struct SDL_Window;
struct SDL_Renderer;

namespace platform::sdl {

class Painter;

struct SdlConfig {
  std::string title = "Hearing game";
  int width = 1024;
  int height = 640;
  bool fullscreen = false;
  std::filesystem::path fileRoot;
};
[[nodiscard]] SdlConfig DefaultSdlConfig();

class SdlWindow : public Display {
 public:
  SdlWindow(SDL_Window* window, SDL_Renderer* renderer);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  [[nodiscard]] Vector2 FrameSize() const override;
  void Present(const ScreenFrame& frame) override;
  bool SetFullscreen(bool on) override;

  /// Writes the next presented frame to `path` as a BMP file.
  void CaptureNextFrame(std::filesystem::path path);
  /// Window pixels to drawable pixels (they differ on high-density screens).
  [[nodiscard]] Vector2 WindowToDrawable(Vector2 windowPoint) const;
  [[nodiscard]] SDL_Window* window() const { return window_; }
  [[nodiscard]] std::string RendererName() const;
  /// Frees the renderer and the window ahead of SDL's shut-down; nothing is
  /// drawn afterwards.
  void Destroy();

 private:
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::unique_ptr<Painter> painter_;
  std::filesystem::path capture_;
};

class SdlClock : public FrameClock {
 public:
  SdlClock();
  double FrameStart() override;
  [[nodiscard]] ORVUtilities::DateTime WallClock() const override { return wall_; }
  /// The performance counter at second 0.
  [[nodiscard]] uint64_t counterStart() const { return start_; }
  /// Seconds on this clock now (any thread).
  [[nodiscard]] double SecondsNow() const;

 private:
  uint64_t start_;
  ORVUtilities::DateTime wall_;
};

class SdlInput : public InputSource {
 public:
  explicit SdlInput(const SdlWindow& window) : window_(&window) {}
  void Poll(InputQueue& queue, uint64_t frame, double seconds) override;
  /// The user closed the window (or the system asked the program to end).
  [[nodiscard]] bool quitRequested() const { return quit_; }
  /// Puts a finger tap at a drawable point into SDL's event queue, where it
  /// takes the way of a real touch (for scripted runs and tests).
  void PushFingerTap(Vector2 at) const;

 private:
  const SdlWindow* window_;
  bool quit_ = false;
};

class SdlClipboard : public Clipboard {
 public:
  void SetText(const std::string& text) override;
  [[nodiscard]] std::string GetText() const override;
};

class SdlBrowser : public Browser {
 public:
  bool OpenURL(const std::string& address) override;
  bool OpenLocalPage(const std::filesystem::path& page, const std::string& query) override;
};

class SdlDeviceInfo : public DeviceInfoSource {
 public:
  /// Reads the device once; it does not change while the program runs.
  SdlDeviceInfo();
  [[nodiscard]] DeviceInfo GetDeviceInfo() const override { return info_; }

 private:
  DeviceInfo info_;
};

class SdlBackend {
 public:
  /// Starts SDL's video and opens the window; nullptr with the reason in
  /// `whyNot` when there is no display to open one on. Sound is opened
  /// separately (audio.Open), so a machine without sound still runs.
  [[nodiscard]] static std::unique_ptr<SdlBackend> Create(const SdlConfig& config,
                                                          std::string& whyNot);
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  /// What App is given.
  [[nodiscard]] Backend Boundary();
  /// Sleeps what is left of a 1/60 s frame, for displays without vertical sync.
  void PaceFrame();

  SdlWindow window;
  SdlClock clock;
  SdlInput input;
  SdlAudioDevice audio;
  SdlMicrophone microphone;
  SdlClipboard clipboard;
  SdlBrowser browser;
  SdlDeviceInfo deviceInfo;
  std::filesystem::path fileRoot;

 private:
  SdlBackend(SDL_Window* window, SDL_Renderer* renderer, std::filesystem::path root);
  uint64_t lastFrame_ = 0;
};

}  // namespace platform::sdl

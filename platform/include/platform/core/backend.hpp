// Backend: what a platform (desktop window, browser canvas, headless) supplies
// to the core. Everything else is core and the same on every platform.
//
// A backend is one folder under platform/backends/ with one file per service:
//   Display       the frame size; draws a finished frame's screen-space
//                 primitives (screen_frame.hpp)
//   FrameClock    monotonic seconds at the start of each frame; wall clock
//   InputSource   pushes its events into the core's queue once per frame
//                 (it may also push from callbacks at any time between frames)
//   AudioDevice   pulls PCM from the mixer (audio_device.hpp); App opens it
//                 on its own mixer with audioConfig
//   Microphone    the room's sound for the noise meter (microphone.hpp);
//                 started by the game, not by App
//   Clipboard, Browser, DeviceInfoSource (services.hpp)
//   HttpClient    requests to a web server, answered in a later frame (net/http_client.hpp)
//   fileRoot      the folder the save-file store lives in
// The core calls these on the main thread only, in the order given in
// App::Frame. Absent services are nullptr; the core then does without them
// (no display: nothing is presented; no input: no events; no audio device:
// the mixer runs silent; no clipboard, browser or device information: App
// hands out silent ones, see silent_services.hpp).
//
// A new backend: implement the three interfaces below in its folder (its
// Display only draws triangles, rectangles, outlines, text and a clip
// rectangle: projection, glows and particles are the core's), make the
// services of services.hpp and an AudioDevice, fill a Backend and hand it
// to App. The desktop loop calls App::Frame until it returns false; the
// browser registers a callback that calls App::Frame as its main loop.
#pragma once

#include <cstdint>
#include <filesystem>

#include "base/date_time.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/core/math.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/draw_list.hpp"
#include "platform/scene/screen_frame.hpp"

namespace platform {

class AudioDevice;
class Browser;
class Microphone;
class Clipboard;
class DeviceInfoSource;
class HttpClient;

class Display {
 public:
  virtual ~Display() = default;
  /// Pixels of the drawable area now (it may change between frames).
  [[nodiscard]] virtual Vector2 FrameSize() const = 0;
  /// Pixels per point of the screen's size as a finger meets it (a browser's
  /// CSS pixel: its devicePixelRatio); 1 where pixels are that already.
  [[nodiscard]] virtual float PixelsPerPoint() const { return 1; }
  /// Shows a finished frame. Everything a display draws is in it: the core
  /// has projected, outlined and animated the scene already.
  virtual void Present(const ScreenFrame& frame) = 0;
  /// Fills the screen (or returns to a window) on the scene's request; false
  /// where the display has no such mode.
  virtual bool SetFullscreen(bool /*on*/) { return false; }
};

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  /// Monotonic seconds at the start of the frame; called once per frame.
  [[nodiscard]] virtual double FrameStart() = 0;
  /// The wall clock at the last FrameStart.
  [[nodiscard]] virtual ORVUtilities::DateTime WallClock() const = 0;
  /// Wall-clock seconds in one second of this clock: 1, unless a test runs
  /// the game clock faster.
  [[nodiscard]] virtual double WallSecondsPerSecond() const { return 1.0; }
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Pushes the events that arrived for frame `frame` (called at its start).
  virtual void Poll(InputQueue& queue, uint64_t frame, double seconds) = 0;
};

struct Backend {
  Display* display = nullptr;
  FrameClock* clock = nullptr;
  InputSource* input = nullptr;
  AudioDevice* audio = nullptr;
  /// The block size and channels the device is opened with; the sample rate
  /// is always the mixer's.
  AudioDeviceConfig audioConfig = DefaultAudioDeviceConfig();
  Microphone* microphone = nullptr;
  Clipboard* clipboard = nullptr;
  Browser* browser = nullptr;
  DeviceInfoSource* deviceInfo = nullptr;
  HttpClient* http = nullptr;
  std::filesystem::path fileRoot;
  class StoreMedium* storeMedium = nullptr;  ///< The save-file store's files; nullptr: POSIX.
};

}  // namespace platform

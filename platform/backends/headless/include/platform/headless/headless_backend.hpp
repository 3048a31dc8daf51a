// Headless backend: the platform without a window, a sound card or a user.
//
// Implements: a virtual clock with a fixed frame step (default 1/60 s) and a
// settable start instant; a fixed-size display that keeps the last draw list;
// scripted input (press at a frame or a time); a file root (a folder the
// test chooses); the headless services: an audio device that renders into
// memory (advanced by the frame step at every frame start, once something
// has opened it), a microphone that plays a given signal (absent until it
// is given one), a recording clipboard and browser, settable device
// information. Each service is a slot that points at the backend's own
// headless one; point it elsewhere to swap one in, or at nullptr for "not
// available" (before calling Boundary).
//
//   platform::headless::HeadlessBackend backend;
//   platform::App app(backend.Boundary());
//   backend.input.TapAt(1.0, {400, 300});
//   platform::headless::RunFor(app, 2.0);
#pragma once

#include <cstdint>
#include <filesystem>

#include "base/date_time.hpp"
#include "platform/core/app.hpp"
#include "platform/core/backend.hpp"
#include "platform/core/run_frames.hpp"
#include "platform/headless/headless_audio_device.hpp"
#include "platform/headless/headless_clock.hpp"
#include "platform/headless/headless_display.hpp"
#include "platform/headless/headless_microphone.hpp"
#include "platform/headless/headless_services.hpp"
#include "platform/headless/scripted_input.hpp"

namespace platform::headless {

struct HeadlessConfig {
  double frameStep = 1.0 / 60.0;
  Vector2 frameSize{800, 600};
  /// Pixels per point (a browser's devicePixelRatio).
  float pixelsPerPoint = 1;
  /// The wall clock of frame 0.
  ORVUtilities::DateTime wallClockStart =
      ORVUtilities::DateTime::FromParts(2026, 1, 5, 9, 30, 0, 0, ORVUtilities::DateTimeKind::Utc);
  std::filesystem::path fileRoot;
};
[[nodiscard]] HeadlessConfig DefaultHeadlessConfig();

class HeadlessBackend {
 public:
  explicit HeadlessBackend(HeadlessConfig config = DefaultHeadlessConfig());
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  /// What App is given: the slots as they are now.
  [[nodiscard]] Backend Boundary();

  HeadlessClock clock;
  HeadlessDisplay display;
  ScriptedInput input;
  HeadlessAudioDevice audioDevice;
  HeadlessMicrophone microphoneDevice;
  HeadlessClipboard clipboardService;
  HeadlessBrowser browserService;
  HeadlessDeviceInfo deviceInfoService;

  /// Replaces the scripted input when set (an InputReplay, for instance).
  InputSource* inputOverride = nullptr;
  AudioDevice* audio = &audioDevice;
  Microphone* microphone = &microphoneDevice;
  Clipboard* clipboard = &clipboardService;
  Browser* browser = &browserService;
  DeviceInfoSource* deviceInfo = &deviceInfoService;
  std::filesystem::path fileRoot;

 private:
  // The clock App sees: the virtual clock, and the audio device kept in step.
  class Pacer : public FrameClock {
   public:
    explicit Pacer(HeadlessBackend& backend) : backend_(backend) {}
    double FrameStart() override;
    [[nodiscard]] ORVUtilities::DateTime WallClock() const override;

   private:
    HeadlessBackend& backend_;
    double last_ = 0;
    bool started_ = false;
  };
  Pacer pacer_{*this};
};

// The core's frame runners (run_frames.hpp), where headless code has always found them.
using platform::RunFor;
using platform::RunFrames;

}  // namespace platform::headless

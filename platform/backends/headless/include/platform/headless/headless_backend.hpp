// Headless backend: the platform without a window, a sound card or a user.
//
// Implements: a virtual clock with a fixed frame step (default 1/60 s) and a
// settable start instant; a fixed-size display that keeps the last draw list;
// scripted input (press at a frame or a time); a file root (a folder the
// test chooses). Slots for the services (audio device, clipboard, browser,
// device information) are filled by their headless implementations; an empty
// slot means "not available".
//
//   platform::headless::HeadlessBackend backend;
//   platform::App app(backend.Boundary());
//   backend.input.TapAt(1.0, {400, 300});
//   platform::headless::RunFor(app, 2.0);
#pragma once

#include <cstdint>
#include <filesystem>

#include "audiometry/date_time.hpp"
#include "platform/app.hpp"
#include "platform/backend.hpp"
#include "platform/headless/headless_clock.hpp"
#include "platform/headless/headless_display.hpp"
#include "platform/headless/scripted_input.hpp"

namespace platform::headless {

struct HeadlessConfig {
  double frameStep = 1.0 / 60.0;
  Vector2 frameSize{800, 600};
  /// The wall clock of frame 0.
  ORVUtilities::DateTime wallClockStart =
      ORVUtilities::DateTime::FromParts(2026, 1, 5, 9, 30, 0, 0, ORVUtilities::DateTimeKind::Utc);
  std::filesystem::path fileRoot;
};
[[nodiscard]] HeadlessConfig DefaultHeadlessConfig();

class HeadlessBackend {
 public:
  explicit HeadlessBackend(HeadlessConfig config = DefaultHeadlessConfig());

  /// What App is given; services set below are included.
  [[nodiscard]] Backend Boundary();

  HeadlessClock clock;
  HeadlessDisplay display;
  ScriptedInput input;
  /// Replaces the scripted input when set (an InputReplay, for instance).
  InputSource* inputOverride = nullptr;
  AudioDevice* audio = nullptr;
  Clipboard* clipboard = nullptr;
  Browser* browser = nullptr;
  DeviceInfoSource* deviceInfo = nullptr;
  std::filesystem::path fileRoot;
};

/// Runs `frames` frames; stops early (false) when the app asks to quit.
bool RunFrames(App& app, uint64_t frames);
/// Runs frames until the game clock has reached `seconds` more than now.
bool RunFor(App& app, double seconds);

}  // namespace platform::headless

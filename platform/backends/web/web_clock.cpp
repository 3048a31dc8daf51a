// FrameClock: performance.now() for the frames; the wall clock runs from
// the same clock, anchored on the page's time origin, so that a touch timed
// by its event (page clock) and a tone timed by its frame lie on one clock,
// to the microsecond. It is anchored again on the system clock when the two
// part by more than a second (the system clock was set, or the device slept).
// The page's "clock" query flag scales the game clock (for tests only, so
// that a scripted round takes seconds instead of minutes); the wall clock is
// never scaled. While the page is paused the game clock is held.
#include <emscripten.h>

#include <cmath>
#include <cstdint>

#include "platform/web/web_backend.hpp"

namespace platform::web {

namespace {

constexpr double kReanchorMs = 1000;

// clang-format off
EM_JS(double, hg_clock_scale, (), {
  const asked = Number(new URLSearchParams(location.search).get('clock'));
  return Number.isFinite(asked) && asked > 0 && asked <= 100 ? asked : 1;
});

// Milliseconds since 1970 at page time 0.
EM_JS(double, hg_time_origin, (), {
  return performance.timeOrigin || Date.now() - performance.now();
});

EM_JS(double, hg_system_ms, (), {
  return Date.now();
});
// clang-format on

}  // namespace

WebClock::WebClock()
    : start_(emscripten_get_now()),
      scale_(hg_clock_scale()),
      originUnixMs_(hg_time_origin()),
      frameMs_(start_) {
  wall_ = WallAt(frameMs_);
}

double WebClock::FrameStart() {
  frameMs_ = emscripten_get_now();
  if (std::abs(originUnixMs_ + frameMs_ - hg_system_ms()) > kReanchorMs) {
    originUnixMs_ = hg_system_ms() - frameMs_;
  }
  wall_ = WallAt(frameMs_);
  const double now = held_ ? heldAt_ : frameMs_;
  return (now - start_) / 1000.0 * scale_;
}

ORVUtilities::DateTime WebClock::WallAt(double pageMs) const {
  const auto ticks = static_cast<int64_t>(std::llround((originUnixMs_ + pageMs) * 1e4));
  return ORVUtilities::DateTime::FromTicks(ORVUtilities::DateTime::UnixEpochTicks + ticks,
                                           ORVUtilities::DateTimeKind::Utc);
}

void WebClock::Hold(bool hold) {
  if (hold == held_) return;
  const double now = emscripten_get_now();
  if (hold)
    heldAt_ = now;
  else
    start_ += now - heldAt_;
  held_ = hold;
}

}  // namespace platform::web

// FrameClock: seconds from the performance counter, the wall clock from the
// system.
#include <SDL.h>

#include <chrono>

#include "platform/sdl/sdl_backend.hpp"

namespace platform::sdl {

namespace {

// Straight from the system: ORVUtilities::Clock reads the App's wall clock,
// which is this.
ORVUtilities::DateTime SystemUtcNow() {
  const auto since = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return ORVUtilities::DateTime::FromTicks(
      ORVUtilities::DateTime::UnixEpochTicks + since.count() * 10, ORVUtilities::DateTimeKind::Utc);
}

}  // namespace

SdlClock::SdlClock() : start_(SDL_GetPerformanceCounter()), wall_(SystemUtcNow()) {}

double SdlClock::FrameStart() {
  wall_ = SystemUtcNow();
  return SecondsNow();
}

double SdlClock::SecondsNow() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - start_) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace platform::sdl

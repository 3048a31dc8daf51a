// Time: the game clock of the running frame.
//
// Every value is taken once at the start of a frame and stays the same for
// the whole frame, so all components of a frame see one instant. The wall
// clock is also what ORVUtilities::Clock returns while an App runs, so the
// session log's times follow the backend's clock (a virtual one headless).
#pragma once

#include <cstdint>

#include "base/date_time.hpp"

namespace platform {

struct Time {
  /// Seconds of game time since the first frame (0 in the first frame).
  double time = 0;
  /// Seconds since the previous frame, at most AppConfig::maxDeltaTime; 0 in the first frame.
  double deltaTime = 0;
  /// Frames begun before this one (0 in the first frame).
  uint64_t frameCount = 0;
  /// The backend's wall clock at the start of the frame.
  ORVUtilities::DateTime wallClock;
  /// The backend FrameClock's seconds at the start of the frame (its
  /// FrameStart), the clock an audio device times its output on.
  double clockSeconds = 0;
};

}  // namespace platform

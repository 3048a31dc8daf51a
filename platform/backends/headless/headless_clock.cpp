#include "platform/headless/headless_clock.hpp"

namespace platform::headless {

double HeadlessClock::FrameStart() {
  // A product, not a running sum: frame n is at n x step exactly.
  now_ = static_cast<double>(frames_) * step_;
  ++frames_;
  return now_;
}

ORVUtilities::DateTime HeadlessClock::WallClock() const {
  return wallStart_.AddSeconds(now_);
}

}  // namespace platform::headless

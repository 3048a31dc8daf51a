#include "platform/headless/headless_display.hpp"

namespace platform::headless {

void HeadlessDisplay::Present(const ScreenFrame& frame) {
  last_ = frame;
  ++presented_;
}

}  // namespace platform::headless

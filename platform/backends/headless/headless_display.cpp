#include "platform/headless/headless_display.hpp"

namespace platform::headless {

void HeadlessDisplay::Present(const DrawList& list) {
  last_ = list;
  ++presented_;
}

}  // namespace platform::headless

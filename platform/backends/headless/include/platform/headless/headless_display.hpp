// Headless display: a fixed frame size; keeps the last frame presented (its
// screen-space primitives) so that tests can read what would have been drawn.
#pragma once

#include <cstdint>

#include "platform/core/backend.hpp"

namespace platform::headless {

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(Vector2 size, float pixelsPerPoint = 1)
      : size_(size), pixelsPerPoint_(pixelsPerPoint) {}

  [[nodiscard]] Vector2 FrameSize() const override { return size_; }
  [[nodiscard]] float PixelsPerPoint() const override { return pixelsPerPoint_; }
  void Present(const ScreenFrame& frame) override;

  void Resize(Vector2 size) { size_ = size; }
  [[nodiscard]] const ScreenFrame& lastFrame() const { return last_; }
  [[nodiscard]] uint64_t presented() const { return presented_; }

 private:
  Vector2 size_;
  float pixelsPerPoint_;
  ScreenFrame last_;
  uint64_t presented_ = 0;
};

}  // namespace platform::headless

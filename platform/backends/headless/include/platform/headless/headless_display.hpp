// Headless display: a fixed frame size; keeps the last draw list presented
// so that tests can read what would have been drawn.
#pragma once

#include <cstdint>

#include "platform/backend.hpp"

namespace platform::headless {

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(Vector2 size) : size_(size) {}

  [[nodiscard]] Vector2 FrameSize() const override { return size_; }
  void Present(const DrawList& list) override;

  void Resize(Vector2 size) { size_ = size; }
  [[nodiscard]] const DrawList& lastFrame() const { return last_; }
  [[nodiscard]] uint64_t presented() const { return presented_; }

 private:
  Vector2 size_;
  DrawList last_;
  uint64_t presented_ = 0;
};

}  // namespace platform::headless

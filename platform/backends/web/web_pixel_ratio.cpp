// The canvas holds devicePixelRatio pixels per CSS pixel (web_display.cpp
// sizes it so): controls sized for a finger count in CSS pixels.
#include <emscripten.h>

#include "platform/web/web_backend.hpp"

namespace platform::web {

namespace {

// clang-format off
EM_JS(double, hg_pixel_ratio, (), {
  return window.devicePixelRatio || 1;
});
// clang-format on

}  // namespace

float WebDisplay::PixelsPerPoint() const {
  return static_cast<float>(hg_pixel_ratio());
}

}  // namespace platform::web

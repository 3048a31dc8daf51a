#include "platform/headless/headless_backend.hpp"

namespace platform::headless {

HeadlessConfig DefaultHeadlessConfig() {
  return HeadlessConfig{};
}

HeadlessBackend::HeadlessBackend(HeadlessConfig config)
    : clock(config.frameStep, config.wallClockStart),
      display(config.frameSize, config.pixelsPerPoint),
      fileRoot(std::move(config.fileRoot)) {}

Backend HeadlessBackend::Boundary() {
  Backend b;
  b.display = &display;
  b.clock = &pacer_;
  b.input = inputOverride ? inputOverride : &input;
  b.audio = audio;
  b.microphone = microphone;
  b.clipboard = clipboard;
  b.browser = browser;
  b.deviceInfo = deviceInfo;
  b.fileRoot = fileRoot;
  return b;
}

double HeadlessBackend::Pacer::FrameStart() {
  const double now = backend_.clock.FrameStart();
  // The sound of the frame just ended is rendered as the next one begins.
  if (started_ && backend_.audio == &backend_.audioDevice)
    backend_.audioDevice.Advance(now - last_);
  backend_.microphoneDevice.AdvanceTo(now);
  started_ = true;
  last_ = now;
  return now;
}

ORVUtilities::DateTime HeadlessBackend::Pacer::WallClock() const {
  return backend_.clock.WallClock();
}

}  // namespace platform::headless

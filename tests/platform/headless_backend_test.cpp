// The headless backend as App sees it: its services and the audio kept in
// step with the virtual frames.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/services.hpp"
#include "scene_test_support.hpp"

namespace {

using scene_testing::HeadlessApp;

TEST(HeadlessBackendTest, TheServicesAreReachableThroughTheApp) {
  HeadlessApp h;
  const platform::Backend& b = h.app.backend();
  ASSERT_NE(b.clipboard, nullptr);
  b.clipboard->SetText("session log");
  EXPECT_EQ(h.backend.clipboardService.GetText(), "session log");
  ASSERT_NE(b.deviceInfo, nullptr);
  h.backend.deviceInfoService.SetModel("Fire_7_2015");
  EXPECT_EQ(b.deviceInfo->GetDeviceInfo().deviceModel, "Fire_7_2015");
  EXPECT_EQ(b.audio, &h.backend.audioDevice);
  EXPECT_EQ(h.app.screenSize(), (platform::Vector2{800, 600}));
}

TEST(HeadlessBackendTest, AnEmptySlotMeansTheServiceIsAbsent) {
  platform::headless::HeadlessBackend backend;
  backend.browser = nullptr;
  platform::App app(backend.Boundary());
  EXPECT_EQ(app.backend().browser, nullptr);
  EXPECT_NE(app.backend().clipboard, nullptr);
}

TEST(HeadlessBackendTest, AnOpenAudioDeviceRendersAsTheFramesGoBy) {
  HeadlessApp h;
  std::size_t pulled = 0;
  const platform::AudioDeviceConfig config = platform::DefaultAudioDeviceConfig();
  ASSERT_TRUE(h.backend.audioDevice.Open(config, [&](float* stereo, std::size_t frames) {
    for (std::size_t i = 0; i < 2 * frames; ++i) stereo[i] = 0;
    pulled += frames;
  }));
  h.Frames(61);  // frames 0 .. 60: one second has passed by the start of frame 60
  const std::size_t blocks =
      static_cast<std::size_t>(std::floor(1.0 * config.sampleRate / config.bufferFrames + 1e-9));
  EXPECT_EQ(pulled, blocks * static_cast<std::size_t>(config.bufferFrames));
  EXPECT_EQ(h.backend.audioDevice.FramesRendered(), pulled);
}

}  // namespace

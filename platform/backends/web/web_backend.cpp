// The web backend's services, put together for App.
#include "platform/web/web_backend.hpp"

#include <utility>

namespace platform::web {

namespace {
// Mixer blocks of 256 frames (5.8 ms at 44.1 kHz); the worklet keeps more
// than that queued (web_audio_device.cpp).
constexpr int kBlockFrames = 256;
}  // namespace

WebBackend::WebBackend(std::filesystem::path root) : input(clock), fileRoot(std::move(root)) {
  audio.SetClock(&clock);
}

Backend WebBackend::Boundary() {
  Backend b;
  b.display = &display;
  b.clock = &clock;
  b.input = &input;
  b.audio = &audio;
  b.audioConfig = DefaultAudioDeviceConfig();
  b.audioConfig.sampleRate = WebAudioSampleRate();
  b.audioConfig.channels = 2;
  b.audioConfig.bufferFrames = kBlockFrames;
  b.microphone = &microphone;
  b.clipboard = &clipboard;
  b.browser = &browser;
  b.deviceInfo = &deviceInfo;
  b.fileRoot = fileRoot;
  b.storeMedium = &WebDataFolderMedium();
  return b;
}

}  // namespace platform::web

#include "platform/audio/audio_device.hpp"

namespace platform {

AudioDeviceConfig DefaultAudioDeviceConfig() {
  AudioDeviceConfig config;
  config.sampleRate = 48000;
  config.channels = 2;
  config.bufferFrames = 480;
  return config;
}

std::optional<double> AudioDevice::OutputSeconds(std::uint64_t /*frame*/) const {
  return std::nullopt;
}

std::optional<std::uint64_t> AudioDevice::FramesPlayed() const {
  return std::nullopt;
}

std::vector<AudioUnderrun> AudioDevice::TakeUnderruns() {
  return {};
}

std::optional<int> AudioDevice::OutputBits() const {
  return std::nullopt;
}

}  // namespace platform

// SDL audio device: the mixer on the desktop's sound output.
//
// Implements: platform::AudioDevice on an SDL audio device, 32-bit float
// stereo at the asked rate and block size (SDL converts for hardware that
// wants something else, so the render callback always sees float stereo).
// When no output can be opened (no sound card, no sound server) Open logs
// once and returns false; the game then runs silent.
//
// Timing: each callback notes the performance counter and the frames it
// rendered; the first of them reaches the output one block later (SDL and
// the sound server hold the block before, which is what SDL 2 lets us
// see), and the disk and dummy drivers at once. A callback that comes more
// than two blocks after the one before found the output dry: an underrun.
//
// Threading: Open, Close, IsOpen and Config on the main thread. SDL calls
// Fill on its audio thread; Fill only hands SDL's buffer to the render
// callback and notes the time in atomics: no allocation, no lock, no logging
// of its own. The timing queries read those atomics on the main thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/audio/audio_device.hpp"

namespace platform::sdl {

/// 48 kHz stereo, 256-frame blocks (5.3 ms).
[[nodiscard]] AudioDeviceConfig DefaultSdlAudioConfig();

/// What the device's callback does with SDL's buffer of `bytes` bytes:
/// renders float stereo into it, or silence without a callback. Audio thread.
void FillFromRender(const AudioRenderCallback& render, uint8_t* stream, int bytes);

class SdlAudioDevice : public AudioDevice {
 public:
  SdlAudioDevice();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  [[nodiscard]] bool Open(const AudioDeviceConfig& config, AudioRenderCallback render) override;
  void Close() override;
  [[nodiscard]] bool IsOpen() const override { return id_ != 0; }
  [[nodiscard]] AudioDeviceConfig Config() const override { return config_; }
  /// SDL's audio driver in use ("pulseaudio", "alsa", "disk"), empty when closed.
  [[nodiscard]] std::string DriverName() const;
  [[nodiscard]] std::optional<double> OutputSeconds(std::uint64_t frame) const override;
  [[nodiscard]] std::optional<std::uint64_t> FramesPlayed() const override;
  [[nodiscard]] std::vector<AudioUnderrun> TakeUnderruns() override;
  /// The performance counter's value at second 0 of the frame clock
  /// (SdlClock's start); by default the device's construction.
  void SetClockOrigin(std::uint64_t counter) { origin_ = counter; }
  /// The delay assumed between a callback and the output (a block, or 0 on
  /// the disk and dummy drivers); meaningful while open.
  [[nodiscard]] double AssumedLatencySeconds() const { return latency_; }

  /// The audio thread's entry: fills `bytes` bytes of float stereo at
  /// `stream` from the render callback of `device` (an SdlAudioDevice).
  static void Fill(void* device, uint8_t* stream, int bytes);

 private:
  // Audio thread: notes a callback that rendered `frames` from `first`.
  void NoteCallback(std::uint64_t counter, std::uint64_t first, std::uint64_t frames);

  uint32_t id_ = 0;
  AudioDeviceConfig config_{};
  AudioRenderCallback render_;
  std::uint64_t origin_;
  double latency_ = 0.0;
  bool watchUnderruns_ = false;
  // Written by the audio thread; the anchor (frame, seconds) under a
  // sequence count so that a reader never mixes two callbacks.
  std::atomic<std::uint64_t> framesPulled_{0};
  std::atomic<std::uint32_t> anchorSequence_{0};
  std::atomic<std::uint64_t> anchorFrame_{0};
  std::atomic<double> anchorSeconds_{-1.0};
  double lastCallbackSeconds_ = -1.0;  // audio thread only
  // Underruns, from the audio thread to the main thread.
  static constexpr std::size_t kUnderrunRing = 64;
  std::array<AudioUnderrun, kUnderrunRing> underruns_{};
  std::atomic<std::uint32_t> underrunHead_{0};
  std::atomic<std::uint32_t> underrunTail_{0};
};

}  // namespace platform::sdl

// SDL microphone: the desktop's default capture device, for the noise meter.
//
// Implements: platform::Microphone on an SDL capture device, mono 32-bit
// float at the asked rate (SDL converts what the hardware gives). Opening
// asks no one (desktops grant the microphone to programs); a machine with no
// capture device is Absent, one whose device does not open is Failed with
// SDL's reason.
//
// Threading: Start, Stop, State, Info and Take on the main thread. SDL calls
// Capture on its audio thread; it only writes into the CaptureBuffer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/capture_buffer.hpp"
#include "platform/audio/microphone.hpp"

namespace platform::sdl {

class SdlMicrophone : public Microphone {
 public:
  SdlMicrophone();
  ~SdlMicrophone() override;
  SdlMicrophone(const SdlMicrophone&) = delete;
  SdlMicrophone& operator=(const SdlMicrophone&) = delete;

  void Start(int sampleRate, bool userAsked) override;
  void Stop() override;
  [[nodiscard]] MicrophoneState State() const override { return state_; }
  [[nodiscard]] std::string Problem() const override { return problem_; }
  [[nodiscard]] MicrophoneInfo Info() const override { return info_; }
  std::size_t Take(std::vector<float>& out) override;

  /// The audio thread's entry: `bytes` bytes of float mono from the device.
  static void Capture(void* microphone, uint8_t* stream, int bytes);

 private:
  uint32_t id_ = 0;
  MicrophoneState state_ = MicrophoneState::Off;
  std::string problem_;
  MicrophoneInfo info_;
  CaptureBuffer buffer_;
};

}  // namespace platform::sdl

// Web microphone: getUserMedia through an audio worklet, for the noise meter.
//
// Implements: platform::Microphone in the page's audio context (the one the
// game plays through, so at its rate). The browser asks the user for the
// microphone; the game asks the browser only when the screener turns the
// meter on (Start with userAsked), or at start-up where the permission was
// given before. Echo cancellation, noise suppression and automatic gain are
// asked off: they would change the room's level. A refused permission is
// Refused, a browser without a microphone (or without getUserMedia) Absent,
// and each says so in words (Problem).
//
// Threading: the page has one thread; the worklet posts blocks of samples
// to it, which Take hands on.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/microphone.hpp"

namespace platform::web {

class WebMicrophone : public Microphone {
 public:
  ~WebMicrophone() override;
  void Start(int sampleRate, bool userAsked) override;
  void Stop() override;
  [[nodiscard]] MicrophoneState State() const override;
  [[nodiscard]] std::string Problem() const override;
  [[nodiscard]] MicrophoneInfo Info() const override;
  std::size_t Take(std::vector<float>& out) override;

 private:
  std::vector<float> buffer_;
};

}  // namespace platform::web

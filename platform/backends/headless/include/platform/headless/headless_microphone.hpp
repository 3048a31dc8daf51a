// Headless microphone: plays a given signal as the room's sound, on the
// virtual clock, for tests and simulated children.
//
// Implements: platform::Microphone. Without a signal it is Absent, like a
// device without a microphone. With one, Start turns it On at once (or asks
// for permission first, or is refused, as a browser would) and every frame
// start (HeadlessBackend's clock) adds the samples of the time just passed:
// signal(t) for t in seconds of the virtual clock, at the signal's rate.
//
// Threading: one thread, as the headless backend.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/microphone.hpp"

namespace platform::headless {

/// The room's sound pressure at `seconds` of the virtual clock, full scale 1.
using RoomSignal = std::function<float(double seconds)>;

class HeadlessMicrophone : public Microphone {
 public:
  /// The room's sound from now on, sampled at `sampleRate`.
  void Play(RoomSignal signal, int sampleRate = 48000, std::string name = "Headless microphone");
  /// A recording played from virtual time `startSeconds`, silence after it
  /// (or again from its start when `loop`).
  void PlayRecording(std::vector<float> samples, int sampleRate, double startSeconds = 0,
                     bool loop = false);
  /// A browser's permission: a start that is not the user's own act waits
  /// (NeedsPermission); `refuse` makes the user's answer no.
  void AskPermission(bool ask, bool refuse = false);

  void Start(int sampleRate, bool userAsked) override;
  void Stop() override;
  [[nodiscard]] MicrophoneState State() const override { return state_; }
  [[nodiscard]] std::string Problem() const override;
  [[nodiscard]] MicrophoneInfo Info() const override;
  std::size_t Take(std::vector<float>& out) override;

  /// Moves the room on to virtual time `seconds` (the backend's clock calls it).
  void AdvanceTo(double seconds);
  /// How many times Start asked the user (a browser's permission prompt).
  [[nodiscard]] int permissionPrompts() const { return prompts_; }

 private:
  RoomSignal signal_;
  int rate_ = 0;
  std::string name_;
  bool ask_ = false;
  bool refuse_ = false;
  int prompts_ = 0;
  MicrophoneState state_ = MicrophoneState::Absent;
  double now_ = 0;
  uint64_t nextSample_ = 0;  // index, at rate_, of the next sample the room makes
  std::vector<float> pending_;
};

}  // namespace platform::headless

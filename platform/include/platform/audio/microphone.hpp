// Microphone: the room's sound, for the noise meter, beside the audio device.
//
// A backend's microphone captures mono float samples at its own rate and
// keeps them until the game takes them (Take), once per frame. Starting may
// take a while or need the user's permission (the browser asks); State says
// where it stands and Problem says, in words for the screener, why there is
// no sound. Nothing here ever reaches the audio output.
//
// Threading: every call is a main-thread call. A backend whose capture runs
// on another thread hands the samples over through a CaptureBuffer
// (capture_buffer.hpp).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

enum class MicrophoneState {
  /// Not started (or stopped).
  Off = 0,
  /// Started, waiting for the device or for the user's permission.
  Starting = 1,
  /// Capturing.
  On = 2,
  /// Starting needs the user's permission, and the start was not the
  /// user's own act: it waits for Start(true).
  NeedsPermission = 3,
  /// The user (or the browser's settings) refused the microphone.
  Refused = 4,
  /// The device has no microphone.
  Absent = 5,
  /// The microphone could not be opened for another reason (Problem says).
  Failed = 6,
};
/// "Off", "Starting", "On", "NeedsPermission", "Refused", "Absent", "Failed".
[[nodiscard]] std::string to_string(MicrophoneState state);

struct MicrophoneInfo {
  std::string name;
  /// Samples per second of what Take returns; 0 until On.
  int sampleRate = 0;
  /// The frequency range the platform reports for the device (Hz); 0 where
  /// it reports none.
  int minFreq = 0;
  int maxFreq = 0;
};

class Microphone {
 public:
  virtual ~Microphone() = default;
  /// Starts capturing at about `sampleRate` (the device may use another;
  /// Info says which). `userAsked`: the screener's own act (turning the
  /// meter on), which a platform that asks for permission needs before it
  /// asks. Starting a started microphone does nothing.
  virtual void Start(int sampleRate, bool userAsked) = 0;
  /// Stops capturing and forgets what was not taken.
  virtual void Stop() = 0;
  [[nodiscard]] virtual MicrophoneState State() const = 0;
  /// Why there is no sound, for the screen; empty while On or Off.
  [[nodiscard]] virtual std::string Problem() const = 0;
  [[nodiscard]] virtual MicrophoneInfo Info() const = 0;
  /// Appends the samples captured since the last call to `out`; returns how
  /// many. A capture that fell behind drops its oldest samples, never the
  /// newest.
  virtual std::size_t Take(std::vector<float>& out) = 0;
};

/// What App hands out where a backend has no microphone: always Absent.
class SilentMicrophone : public Microphone {
 public:
  void Start(int /*sampleRate*/, bool /*userAsked*/) override {}
  void Stop() override {}
  [[nodiscard]] MicrophoneState State() const override { return MicrophoneState::Absent; }
  [[nodiscard]] std::string Problem() const override;
  [[nodiscard]] MicrophoneInfo Info() const override { return {}; }
  std::size_t Take(std::vector<float>& /*out*/) override { return 0; }
};

/// The texts the backends give as Problem.
[[nodiscard]] std::string NoMicrophoneProblem();
[[nodiscard]] std::string MicrophoneRefusedProblem();

}  // namespace platform

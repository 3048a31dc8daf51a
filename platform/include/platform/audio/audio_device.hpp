// Audio device: the boundary between a backend's sound output and our mixer.
//
// A device is opened with a sample rate, a channel count and a buffer size,
// and from then on pulls interleaved float stereo from a render callback
// (normally platform::Mixer::Render). The callback is the only thing a device
// runs on its audio thread; a device never mixes, resamples or applies gain.
//
// Threading:
//   - Open, Close, IsOpen and Config are main-thread calls.
//   - The render callback runs on the device's audio thread (or, for the
//     headless device, on whichever thread pumps it). It must not block,
//     allocate or log; platform::Mixer::Render keeps to that.
//   - After Close returns, the callback is never called again, so whatever it
//     captured may be destroyed.
//   - The timing queries (OutputSeconds, FramesPlayed, TakeUnderruns,
//     OutputBits) are main-thread calls; a device answers them from what
//     its audio thread recorded, without blocking that thread.
//
// Timing: a device counts the frames it pulled from the callback since Open
// (frame 0 is the first) and says when each reaches its output, in seconds
// of the backend's FrameClock; it also says when it had to play silence
// because the next frames were not there (an underrun).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

struct AudioDeviceConfig {
  int sampleRate = 0;
  /// Channels of the output. The callback always renders stereo; a device
  /// with another channel count adapts (mono: the average of both channels).
  int channels = 0;
  /// Frames per callback, i.e. the device's block size and latency.
  int bufferFrames = 0;
};

/// 48 kHz stereo, 10 ms blocks: the defaults every backend starts from.
[[nodiscard]] AudioDeviceConfig DefaultAudioDeviceConfig();

/// Fills `frames` interleaved stereo frames (2 * frames floats) at the
/// device's sample rate. Called on the audio thread.
using AudioRenderCallback = std::function<void(float* stereo, std::size_t frames)>;

/// Silence a device played instead of its next frames.
struct AudioUnderrun {
  /// The device frame (counted from Open) played late: the first after the silence.
  std::uint64_t frame = 0;
  std::uint64_t silentFrames = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  /// Starts pulling from `render`. Returns false (and logs why) when no
  /// output could be opened; the game then runs silent. Opening an open
  /// device closes it first.
  [[nodiscard]] virtual bool Open(const AudioDeviceConfig& config, AudioRenderCallback render) = 0;
  /// Stops the callback; waits for a running callback to return.
  virtual void Close() = 0;
  [[nodiscard]] virtual bool IsOpen() const = 0;
  /// The configuration actually in use (a device may round the buffer size
  /// or the rate); meaningful only while open.
  [[nodiscard]] virtual AudioDeviceConfig Config() const = 0;

  /// When device frame `frame` reaches (or reached) the output: the ear, as
  /// far as the device can see, in seconds of the backend's FrameClock. A
  /// frame not yet played is foretold from the frames queued before it,
  /// which holds unless an underrun comes first. nullopt while the device
  /// cannot tell (closed, nothing played yet, no timing).
  [[nodiscard]] virtual std::optional<double> OutputSeconds(std::uint64_t frame) const;
  /// Frames known to have been played: underruns before this frame have all
  /// been reported. nullopt for a device that cannot tell.
  [[nodiscard]] virtual std::optional<std::uint64_t> FramesPlayed() const;
  /// The underruns since the last call, oldest first.
  [[nodiscard]] virtual std::vector<AudioUnderrun> TakeUnderruns();
  /// Bits of the output's samples where the device knows them (a float or
  /// 24-bit path); nullopt where it does not, which is most: the system may
  /// convert to 16 bits behind it.
  [[nodiscard]] virtual std::optional<int> OutputBits() const;
};

}  // namespace platform

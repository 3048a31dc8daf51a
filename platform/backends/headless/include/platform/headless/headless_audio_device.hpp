// Headless audio device: renders the mixer into memory instead of a speaker.
//
// Implements: platform::AudioDevice. Nothing is played and no thread is
// started: whoever drives the virtual clock calls Advance (or RenderBlocks),
// and the device pulls whole blocks of Config().bufferFrames from the render
// callback on the calling thread, as a real device would on its audio
// thread. Everything rendered is kept, so a test can ask what sounded when
// and in which channel.
//
// Timing, exactly: the device holds one block, so a block rendered when it
// becomes due (at (b + 1) x bufferFrames / rate seconds of its clock) plays
// from then on, and frame F reaches the output at
//     (F + bufferFrames + silence played before F) / rate + stated latency
// seconds of the frame clock (which is the device's clock when it was opened
// before the first frame, as App does). SetOutputLatency states a further
// delay (a Bluetooth headset's, say); SimulateUnderrun plays silence instead
// of the next blocks, as a real device does when the frames come too late.
//
// Threading: all calls on one thread at a time; the render callback runs
// inside Advance / RenderBlocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/audio/audio_device.hpp"

namespace platform::headless {

enum class Channel { Left = 0, Right = 1 };

class HeadlessAudioDevice : public AudioDevice {
 public:
  [[nodiscard]] bool Open(const AudioDeviceConfig& config, AudioRenderCallback render) override;
  void Close() override;
  [[nodiscard]] bool IsOpen() const override;
  [[nodiscard]] AudioDeviceConfig Config() const override;
  [[nodiscard]] std::optional<double> OutputSeconds(std::uint64_t frame) const override;
  [[nodiscard]] std::optional<std::uint64_t> FramesPlayed() const override;
  [[nodiscard]] std::vector<AudioUnderrun> TakeUnderruns() override;
  [[nodiscard]] std::optional<int> OutputBits() const override { return outputBits_; }

  /// A delay between the device's buffer and the ear (0 unless set); kept
  /// across Open.
  void SetOutputLatency(double seconds);
  [[nodiscard]] double OutputLatency() const { return latency_; }
  /// The bits the output is said to have (nullopt: not known, the default).
  void SetOutputBits(std::optional<int> bits) { outputBits_ = bits; }
  /// The next `blocks` blocks that fall due play silence instead of the
  /// mixer's frames, which come that much later (an underrun). They are in
  /// the recording, and reported by TakeUnderruns once the frames resume.
  void SimulateUnderrun(std::size_t blocks);

  /// Moves the device's clock on by `seconds` and renders every block that
  /// has become due, so after a total of T seconds floor(T * rate /
  /// bufferFrames) blocks have been rendered. Does nothing while closed.
  void Advance(double seconds);
  /// Renders `blocks` blocks at once, regardless of the clock (silent ones
  /// first, if an underrun is pending).
  void RenderBlocks(std::size_t blocks);

  /// Frames recorded since the device was opened or the recording cleared
  /// (the mixer's, and any underrun's silence).
  [[nodiscard]] std::size_t FramesRendered() const;
  /// Interleaved stereo, 2 * FramesRendered() floats.
  [[nodiscard]] const std::vector<float>& Recording() const;
  /// One channel of the recording.
  [[nodiscard]] std::vector<float> ChannelSamples(Channel channel) const;
  /// Largest absolute sample of `channel` between the two times (seconds
  /// since the recording began, clamped to what was rendered).
  [[nodiscard]] float Peak(Channel channel, double fromSeconds, double toSeconds) const;
  /// Root mean square of `channel` between the two times.
  [[nodiscard]] float Rms(Channel channel, double fromSeconds, double toSeconds) const;
  /// Forgets what was rendered; the clock keeps its block phase.
  void ClearRecording();

 private:
  [[nodiscard]] std::size_t FrameAt(double seconds) const;

  AudioDeviceConfig config_{};
  AudioRenderCallback render_;
  bool open_ = false;
  double clockSeconds_ = 0.0;
  std::size_t blocksDue_ = 0;
  std::size_t blocksRendered_ = 0;
  std::vector<float> recording_;
  double latency_ = 0.0;
  std::optional<int> outputBits_;
  // Frames pulled from the callback since Open, and the silence played
  // before them: (frame, total silence up to it), one entry per underrun.
  std::uint64_t framesPulled_ = 0;
  std::uint64_t silence_ = 0;
  std::size_t silentBlocksPending_ = 0;
  std::uint64_t silentRun_ = 0;  // the silence of the underrun in progress
  std::vector<std::pair<std::uint64_t, std::uint64_t>> silenceSteps_;
  std::vector<AudioUnderrun> unreported_;
};

}  // namespace platform::headless

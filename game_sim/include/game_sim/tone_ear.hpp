// ToneEar: what a listener hears of the game's test tones in the sound that
// leaves the mixer (interleaved float stereo), nothing else.
//
// The output is cut into 10 ms blocks. A block holds a test tone in one ear
// when the energy of that ear sits at one of the seven test frequencies
// (most of it, so a tone under music or speech goes unheard, as it would be
// masked for a child) while the other ear has at least 30 dB less at that
// frequency. A run of such blocks is one tone: its onset, ear, frequency and
// level (the steady amplitude, as the hearing level the calibrated clips stand
// for at master gain 0 dB). A tone is reported once it has sounded for 60 ms
// (its ramp is over); its end is filled in when it stops.
//
// A tone covered for a moment (an effect in both ears over it) and heard
// again within 0.9 s, in the same ear at the same frequency, is the same tone.
//
// Limitations: the block length must hold whole cycles of every test
// frequency (48,000 and 96,000 Hz do; 44,100 Hz does not, and is refused);
// two tones of one ear and frequency less than 0.9 s apart count as one.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <optional>
#include <vector>

#include "audiometry/ear_side.hpp"

namespace game_sim {

struct HeardTone {
  /// Seconds of output from the first sample the ear was given.
  double startSeconds = 0;
  /// The end, once the tone has stopped; the start while it sounds.
  double endSeconds = 0;
  ORVHearingHelpers::EarSide ear = ORVHearingHelpers::EarSide::Left;
  int frequencyHz = 0;
  /// The steady peak amplitude in dBFS.
  double peakDbfs = -200;
  /// The hearing level the game's clip of this frequency has at that peak.
  double hearingLevelDb = -200;
  bool ended = false;
  /// The largest absolute sample of the output (both ears) in the second
  /// before the onset, other test tones left out, in dBFS (-200: silence).
  double loudestBeforeDbfs = -200;
};

class ToneEar {
 public:
  explicit ToneEar(int sampleRate);

  /// Listens to `frames` more stereo frames; returns the tones that became
  /// audible (60 ms in) during them.
  std::vector<HeardTone> Listen(const float* stereo, std::size_t frames);

  /// Every tone heard so far, ended or still sounding, in order.
  [[nodiscard]] const std::vector<HeardTone>& tones() const { return tones_; }
  /// Seconds of output listened to.
  [[nodiscard]] double seconds() const;
  /// The largest absolute sample so far (since ResetPeak), both ears.
  [[nodiscard]] float peak() const { return peak_; }
  void ResetPeak() { peak_ = 0; }
  /// The largest absolute sample (both ears) of the last `seconds` seconds.
  [[nodiscard]] double PeakDbfsOfLast(double seconds) const;
  /// The end of the last block whose sound in both ears was loud enough to
  /// be speech, music or an effect (an RMS above -40 dBFS in each: these are
  /// never panned fully to one side), in seconds of output; -1 before any.
  [[nodiscard]] double LastOtherSoundSeconds() const { return lastOtherSound_; }

 private:
  void EndBlock();
  void CloseRun(double at);

  int rate_;
  std::size_t blockFrames_;
  // One cycle table per test frequency, for a block.
  std::vector<std::vector<std::complex<double>>> turns_;
  std::vector<float> left_;
  std::vector<float> right_;
  std::size_t blocks_ = 0;
  float peak_ = 0;
  // The block peaks of the last two seconds, oldest first.
  std::vector<float> recentPeaks_;
  // The same, with the blocks of a test tone alone as silence.
  std::vector<float> otherPeaks_;
  // And each block's amplitude at the test frequencies, left ear then right.
  static constexpr std::size_t kFrequencies = 7;
  using BlockAmplitudes = std::array<float, 2 * kFrequencies>;
  std::vector<BlockAmplitudes> recentAmps_;
  double lastOtherSound_ = -1;

  // The run of tone blocks in progress.
  bool inRun_ = false;
  int runEar_ = 0;
  int runFrequency_ = 0;
  std::size_t runBlocks_ = 0;
  double runStart_ = 0;
  /// The run's first block, counted from the start of the output.
  std::size_t runStartBlock_ = 0;
  /// The block recentPeaks_[0] is, counted likewise.
  std::size_t firstKeptBlock_ = 0;
  double runPeak_ = 0;
  std::optional<std::size_t> runTone_;
  // A run covered before it was judged, which the same tone may resume.
  struct Unjudged {
    int ear = 0;
    int frequency = 0;
    double start = 0;
    std::size_t startBlock = 0;
    double end = 0;
    std::size_t blocks = 0;
    double peak = 0;
  };
  std::optional<Unjudged> unjudged_;
  std::vector<HeardTone> tones_;
  std::vector<HeardTone> newlyAudible_;
};

}  // namespace game_sim

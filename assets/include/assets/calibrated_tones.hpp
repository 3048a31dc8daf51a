// Calibrated test tones: the 35 pure-tone clips of the scene's "TestTones"
// object, synthesized at start-up instead of recorded.
//
// Seven frequencies (8000, 6000, 4000, 3000, 2000, 1000, 500 Hz) times five
// hearing levels (60, 50, 40, 30, 20 dB HL). Each clip is a sine starting at
// phase 0, one second long, with raised-cosine onset and offset ramps. Its
// amplitude comes from assets/data/calibrated_tone_levels.inc: hearing level plus
// the frequency's reference threshold, relative to the sound pressure that
// full scale stands for, so one master calibration value serves every
// frequency. Clips are mono; the mixer's pan sends them to one ear.
//
// Index layout: frequency base (8000 Hz 0, 6000 Hz 5, 4000 Hz 10, 3000 Hz 15,
// 2000 Hz 20, 1000 Hz 25, 500 Hz 30) plus level offset (60 dB 0, 50 dB 1,
// 40 dB 2, 30 dB 3, 20 dB 4): index 0 is 8000 Hz at 60 dB, index 34 is 500 Hz
// at 20 dB. A frequency or level without a clip has no index: nothing stands
// in for it (the loudest clip least of all).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audiometry/tone_list.hpp"
#include "platform/audio/audio_clip.hpp"

namespace assets {

namespace detail {
template <std::size_t N>
constexpr std::array<int, N> Reversed(const std::array<int, N>& values) {
  std::array<int, N> reversed{};
  for (std::size_t i = 0; i < N; ++i) reversed[i] = values[N - 1 - i];
  return reversed;
}
}  // namespace detail

/// Frequencies in the order of the index layout: the tone list's, loudest
/// index first.
inline constexpr auto kTestToneFrequenciesHz =
    detail::Reversed(ORVHearingHelpers::ORVAudioToneList::FreqAvailable_HZ);
/// Hearing levels in the order of the index layout.
inline constexpr auto kTestToneLevelsDb =
    detail::Reversed(ORVHearingHelpers::ORVAudioToneList::LevelsAvailable_dB);
inline constexpr int kTestToneCount =
    static_cast<int>(kTestToneFrequenciesHz.size() * kTestToneLevelsDb.size());

struct TestTone {
  int frequencyHz = 0;
  int levelDb = 0;
};

/// The clip index of a frequency and level; nullopt for a frequency or level
/// that has no calibrated clip.
[[nodiscard]] std::optional<int> TestToneIndex(int frequencyHz, int levelDb);
/// Frequency and level of clip `index` (0..34); nullopt outside.
[[nodiscard]] std::optional<TestTone> TestToneAt(int index);

/// The reference equivalent threshold (0 dB HL) of a frequency in dB SPL;
/// nullopt for a frequency without one.
[[nodiscard]] std::optional<double> ReferenceThresholdSplDb(int frequencyHz);
/// The sound pressure in dB SPL that a full-scale sine stands for on a
/// calibrated device.
[[nodiscard]] double FullScaleSplDb();
/// Peak of the clip's sine in dBFS: level + reference threshold - full scale.
/// nullopt for a frequency without a reference threshold.
[[nodiscard]] std::optional<double> TestTonePeakDbfs(int frequencyHz, int levelDb);

struct TestToneShape {
  int sampleRate = 48000;
  double seconds = 1.0;
  /// Time the envelope takes from 10 % to 90 % of its full amplitude (and
  /// back down at the end), the figure audiometer standards bound to 20..50 ms.
  double riseSeconds = 0.025;
};
[[nodiscard]] TestToneShape DefaultTestToneShape();
/// Length of the raised-cosine ramp whose 10 %..90 % time is `riseSeconds`.
[[nodiscard]] double RampSecondsForRise(double riseSeconds);

/// One clip's samples (mono). Throws std::invalid_argument for a frequency
/// without a reference threshold, a frequency at or above half the sample
/// rate, or a shape too short for its two ramps.
[[nodiscard]] std::vector<float> SynthesizeTestTone(int frequencyHz, int levelDb,
                                                    const TestToneShape& shape);
/// The clip's name, "TestTone 1000Hz 40dB": how the clip library knows it.
[[nodiscard]] std::string TestToneClipName(int frequencyHz, int levelDb);
/// The 35 clips in index order, named by TestToneClipName.
[[nodiscard]] std::vector<std::shared_ptr<const platform::AudioClip>> SynthesizeTestTones(
    const TestToneShape& shape = DefaultTestToneShape());

}  // namespace assets

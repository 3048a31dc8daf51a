// ORVFreqBand: one adaptive staircase for one ear and test frequency.
//
// The band owns its ladder of levels, picks the level of each new tone from
// the outcome of its last played tone (one up after a miss, one down after a
// hit, bounded by the ladder), keeps the tones of its own that were played and
// classifies its threshold from the per-level tallies. Not thread-safe; the
// random tone durations and pauses come from the calling thread's generator.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audiometry/audio_tone.hpp"
#include "audiometry/ear_side.hpp"
#include "audiometry/threshold_type.hpp"

namespace ORVHearingHelpersDynamic {

class ORVFreqBand {
 public:
  /// Builds the ladder minDBLevel, minDBLevel + stepDBLevel, ... up to
  /// maxDBLevel. Throws std::runtime_error when the step is not positive or
  /// the ladder would hold fewer than two levels: the staircase starts at the
  /// second level.
  ORVFreqBand(ORVHearingHelpers::EarSide whichEar, int iFreqHz, int minDBLevel, int maxDBLevel,
              int stepDBLevel, int minToneDurationMS, int maxToneDurationMS,
              int minTimeToNextToneMS, int maxTimeToNextToneMS);
  virtual ~ORVFreqBand() = default;

  /// A new tone at the level the staircase chooses; not yet part of ToneList.
  [[nodiscard]] std::shared_ptr<ORVHearingHelpers::ORVAudioTone> GetNextTone();
  /// Records a tone of this band as played.
  void LogCurrentTonePlay(std::shared_ptr<ORVHearingHelpers::ORVAudioTone> tone);
  [[nodiscard]] bool IsToneFromThisFreqBand(const ORVHearingHelpers::ORVAudioTone& tone) const;

  [[nodiscard]] int RandomToneDuration() const;
  [[nodiscard]] int RandomTimeToNextTone() const;

  /// Classifies the threshold from the played tones and stores it in
  /// LastComputedThreshold.
  ThresholdType ComputeThresholdType();

  /// Frequency ascending, then Left before Right: negative, zero or positive.
  [[nodiscard]] virtual int CompareTo(const ORVFreqBand& other) const;

  [[nodiscard]] std::string ListTones() const;
  [[nodiscard]] std::string GraphFreqBand() const;
  /// The band's state, tones, history graph and threshold. Classifies the
  /// threshold anew, so LastComputedThreshold is refreshed.
  [[nodiscard]] virtual std::string ToString();

  ORVHearingHelpers::EarSide Ear;
  int FreqHz;
  int CurLevelIndex = -1;
  int NextLevelIndex = -1;
  int MinDBLevel;
  int MaxDBLevel;
  int StepDBLevel;
  std::vector<int> SoundLevelList;
  std::vector<std::shared_ptr<ORVHearingHelpers::ORVAudioTone>> ToneList;
  ThresholdType LastComputedThreshold = ThresholdType::InsufficientData();
  int MinToneDurationMS;
  int MaxToneDurationMS;
  int MinTimeToNextToneMS;
  int MaxTimeToNextToneMS;
};

}  // namespace ORVHearingHelpersDynamic

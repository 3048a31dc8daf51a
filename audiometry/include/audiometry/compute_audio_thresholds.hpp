// Turns the scores of a planned session into one hearing threshold per ear and
// frequency: the midpoint between the highest level that did not pass and the
// lowest that did, or half a level step beyond the tested range.
#pragma once

#include <string>
#include <vector>

#include "audiometry/ear_side.hpp"

namespace ORVHearingHelpersStatic {

class ORVAudioToneListStatic;

class ComputeAudioThresholds {
 public:
  /// Works on `ToneList`, which must outlive this object.
  explicit ComputeAudioThresholds(ORVAudioToneListStatic& ToneList);

  /// Scores the session afresh and checks that every frequency and level was
  /// presented to both ears and that at least two levels are set; on success
  /// sorts the list's frequencies and levels and prepares the threshold
  /// values. On failure `msg` holds the wrapped insufficient-data message.
  bool Init(std::string& msg);

  /// One threshold per entry of the list's FreqList, in its order.
  [[nodiscard]] std::vector<int> ComputeThresholdOfHearing(ORVHearingHelpers::EarSide es) const;
  /// The value of the lowest passing level's position, or the value above the
  /// highest level when none passes. The no-threshold value before a
  /// successful Init.
  [[nodiscard]] int ComputeThresholdOfHearing(ORVHearingHelpers::EarSide es, int freq) const;

  ORVAudioToneListStatic& m_ToneList;
  /// The threshold belonging to each level position: the lowest level less
  /// half a step, then each level plus half a step (one more than the levels).
  std::vector<int> m_lintThresholdLevelVal;
};

}  // namespace ORVHearingHelpersStatic

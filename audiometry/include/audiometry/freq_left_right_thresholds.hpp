// One test frequency with the hearing threshold found for each ear.
#pragma once

#include <string>

namespace ORVHearingHelpers {

/// A frequency (Hz) and its left and right thresholds (dB). A missing
/// threshold is the no-threshold value 2147483647.
class FreqLeftRightThresholds {
 public:
  FreqLeftRightThresholds(int Freq, int LeftThreshold, int RightThreshold)
      : m_Freq(Freq), m_LeftThreshold(LeftThreshold), m_RightThreshold(RightThreshold) {}

  /// "f:{freq}, l:{left}, r:{right}".
  [[nodiscard]] std::string ToString() const;

  bool operator==(const FreqLeftRightThresholds&) const = default;

  int m_Freq;
  int m_LeftThreshold;
  int m_RightThreshold;
};

}  // namespace ORVHearingHelpers

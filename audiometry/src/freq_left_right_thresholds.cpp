#include "audiometry/freq_left_right_thresholds.hpp"

namespace ORVHearingHelpers {

std::string FreqLeftRightThresholds::ToString() const {
  return "f:" + std::to_string(m_Freq) + ", l:" + std::to_string(m_LeftThreshold) +
         ", r:" + std::to_string(m_RightThreshold);
}

}  // namespace ORVHearingHelpers

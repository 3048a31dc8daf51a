#include "audiometry/frequency_pass_marks.hpp"

#include <algorithm>

namespace ORVHearingHelpers {
namespace {

std::optional<bool> Passes(int threshold, ORVResults::ORVHearingLossCategory category) {
  if (threshold == ORVResults::NoThreshold) return std::nullopt;
  return category == ORVResults::ORVHearingLossCategory::normal ||
         category == ORVResults::ORVHearingLossCategory::normal_age_adjusted;
}

}  // namespace

std::vector<FrequencyPassMark> FrequencyPassMarks(const ORVResults& results) {
  std::vector<FrequencyPassMark> marks;
  const size_t n = results.ThresholdsFreq.size();
  // The lists are parallel by construction; a result edited by hand is read
  // only as far as all of them reach.
  const size_t count =
      std::min({n, results.ThresholdsLeft.size(), results.ThresholdsRight.size(),
                results.HLCategoryLeftThresholds.size(), results.HLCategoryRightThresholds.size()});
  for (size_t i = 0; i < count; ++i) {
    const auto left = results.HLCategoryLeftThresholds[i];
    const auto right = results.HLCategoryRightThresholds[i];
    marks.push_back({results.ThresholdsFreq[i], Passes(results.ThresholdsLeft[i], left),
                     Passes(results.ThresholdsRight[i], right),
                     left == ORVResults::ORVHearingLossCategory::normal_age_adjusted,
                     right == ORVResults::ORVHearingLossCategory::normal_age_adjusted});
  }
  return marks;
}

}  // namespace ORVHearingHelpers

// Per-frequency pass marks of a result: for each tested frequency, whether
// each ear's threshold passes. Shown beside the overall category they tell
// where a loss lies that an average over several frequencies hides (a
// high-frequency loss under a normal four-frequency average).
#pragma once

#include <optional>
#include <vector>

#include "audiometry/results.hpp"

namespace ORVHearingHelpers {

struct FrequencyPassMark {
  int freqHz = 0;
  /// Whether the ear's threshold passes (its category is `normal` or
  /// `normal_age_adjusted`); nothing when the ear has no threshold there.
  std::optional<bool> leftPasses;
  std::optional<bool> rightPasses;
  /// Whether the ear passes only within the allowance for the child's age
  /// (its category is `normal_age_adjusted`).
  bool leftPassesByAgeAllowance = false;
  bool rightPassesByAgeAllowance = false;
};

/// One mark per entry of ThresholdsFreqLeftRight, in its order (ascending
/// frequency), from the per-threshold categories: the age-adjusted pass
/// level holds as far as it holds for those categories.
[[nodiscard]] std::vector<FrequencyPassMark> FrequencyPassMarks(const ORVResults& results);

}  // namespace ORVHearingHelpers

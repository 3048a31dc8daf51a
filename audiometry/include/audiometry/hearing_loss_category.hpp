// Hearing-loss category. Declared here, ahead of the results class, because
// the session-log values need it; ORVResults re-exports it as its nested type
// (`using ORVHearingLossCategory = detail::ORVHearingLossCategory;`).
#pragma once

#include <string>

namespace ORVHearingHelpers::detail {

enum class ORVHearingLossCategory : int {
  not_set = 0,
  normal = 1,
  normal_age_adjusted = 2,
  mild = 3,
  moderate = 4,
  severe = 5
};

/// The member's name, or the decimal number of a value without a name.
[[nodiscard]] std::string to_string(ORVHearingLossCategory category);

}  // namespace ORVHearingHelpers::detail

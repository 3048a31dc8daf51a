#include "audiometry/hearing_loss_category.hpp"

namespace ORVHearingHelpers::detail {

std::string to_string(ORVHearingLossCategory category) {
  switch (category) {
    case ORVHearingLossCategory::not_set:
      return "not_set";
    case ORVHearingLossCategory::normal:
      return "normal";
    case ORVHearingLossCategory::normal_age_adjusted:
      return "normal_age_adjusted";
    case ORVHearingLossCategory::mild:
      return "mild";
    case ORVHearingLossCategory::moderate:
      return "moderate";
    case ORVHearingLossCategory::severe:
      return "severe";
  }
  return std::to_string(static_cast<int>(category));
}

}  // namespace ORVHearingHelpers::detail

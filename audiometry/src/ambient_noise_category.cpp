#include "audiometry/ambient_noise_category.hpp"

namespace ORVHearingHelpers {

std::string to_string(AmbientNoiseCategory category) {
  switch (category) {
    case AmbientNoiseCategory::NA:
      return "NA";
    case AmbientNoiseCategory::quiet:
      return "quiet";
    case AmbientNoiseCategory::moderate:
      return "moderate";
    case AmbientNoiseCategory::noisey:
      return "noisey";
  }
  return std::to_string(static_cast<int>(category));
}

}  // namespace ORVHearingHelpers

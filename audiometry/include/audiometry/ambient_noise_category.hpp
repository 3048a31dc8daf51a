// Ambient noise category of the room; the values are sound levels in dB.
#pragma once

#include <string>

namespace ORVHearingHelpers {

enum class AmbientNoiseCategory : int { NA = 0, quiet = 20, moderate = 35, noisey = 45 };

/// The member's name, or the decimal number of a value without a name.
[[nodiscard]] std::string to_string(AmbientNoiseCategory category);

}  // namespace ORVHearingHelpers

// Ear of a tone presentation. Written by member name in logs and reports.
#pragma once

#include <string>

namespace ORVHearingHelpers {

/// There is no member 0: a value of 0 means "no particular ear" where a
/// caller gives it that meaning.
enum class EarSide : int { Left = 1, Right = 2 };

/// "Left", "Right", or the decimal number of a value without a name.
[[nodiscard]] std::string to_string(EarSide ear);

}  // namespace ORVHearingHelpers

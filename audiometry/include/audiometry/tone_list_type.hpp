// Kind of tone list. Declared here, ahead of the tone list class, because the
// session-log values need it; ORVAudioToneList re-exports it as its nested
// type (`using ToneListType = detail::ToneListType;`).
#pragma once

#include <string>

namespace ORVHearingHelpers::detail {

/// ScreeningList is 3: the factory keeps giving nothing for 2, as it always has.
enum class ToneListType : int { StaticRandomList = 0, DynamicList = 1, ScreeningList = 3 };

/// The member's name, or the decimal number of a value without a name.
[[nodiscard]] std::string to_string(ToneListType type);

}  // namespace ORVHearingHelpers::detail

// What `show N` prints before the library's text report: the outcome in
// plain words, what the averages cover, each ear's category, a pass mark
// per frequency, which tells where a loss lies that an average hides, and the
// frequencies room noise may have affected.
#pragma once

#include <memory>
#include <string>

#include "audiometry/results.hpp"

namespace hearing_archive {

/// The lines above the text report (ending in a blank line); for no
/// results, the plain outcome alone.
[[nodiscard]] std::string ShowSummary(
    const std::shared_ptr<ORVHearingHelpers::ORVResults>& results);

}  // namespace hearing_archive

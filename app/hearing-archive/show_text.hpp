// What `show N` prints before the library's text report: the verdict in
// plain words, whether the test is reliable, what the averages cover, each ear's category, a pass
// mark per frequency, which tells where a loss lies that an average hides, and the frequencies room
// noise may have affected.
#pragma once

#include <memory>
#include <string>

#include "audiometry/results.hpp"
#include "results/verdict_words.hpp"

namespace hearing_archive {

/// The lines above the text report (ending in a blank line); for no
/// results, the plain outcome alone. The first line is the screening
/// guideline's verdict, or by `rule` the method's own outcome; an unreliable
/// test says so next.
[[nodiscard]] std::string ShowSummary(const std::shared_ptr<ORVHearingHelpers::ORVResults>& results,
                                      results::VerdictRule rule = results::VerdictRule::guideline);

}  // namespace hearing_archive

// Plain words: the outcome of a screening as one line a parent understands,
// and which frequencies an ear's average stands for. The results screens,
// the archive's show command and the report page open with these; the text
// report keeps its own fixed-width form.
//
// An ear passes when its category is normal or normal after the adjustment
// for young children, as on the results screens' ear images.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audiometry/ear_side.hpp"
#include "audiometry/results.hpp"

namespace platform {
class Localization;
}

namespace results {

/// Each text below is English, or, given `words`, the term of the language
/// shown where its table has one (the term's name is in plain_words.cpp;
/// the coverage's term holds {0} for the frequencies).

/// The outcome of one ear.
enum class EarOutcome { passed = 0, notPassed = 1, notTested = 2 };

/// notTested when the results hold no threshold of that ear (or none at all).
[[nodiscard]] EarOutcome OutcomeOfEar(const ORVHearingHelpers::ORVResults& results,
                                      ORVHearingHelpers::EarSide ear);

/// Whether the results hold a finished screening: an overall category and at
/// least one threshold.
[[nodiscard]] bool IsFinishedScreening(const ORVHearingHelpers::ORVResults& results);

/// "Both ears passed the screening." / "The left ear did not pass: please see
/// a hearing specialist." (right ear, both ears likewise) / "The test could
/// not be finished." (no results, or no finished screening).
[[nodiscard]] std::string PlainOutcome(
    const std::shared_ptr<ORVHearingHelpers::ORVResults>& results,
    const platform::Localization* words = nullptr);

/// "Right ear: passed" / "Left ear: did not pass" / "Left ear: not tested".
[[nodiscard]] std::string EarOutcomeLine(const ORVHearingHelpers::ORVResults& results,
                                         ORVHearingHelpers::EarSide ear,
                                         const platform::Localization* words = nullptr);

/// The tested frequencies (Hz, ascending) that the ears' averages are taken
/// over: those of 500, 1000, 2000 and 4000 Hz with an entry in the results.
[[nodiscard]] std::vector<int> AveragedFrequencies(const ORVHearingHelpers::ORVResults& results);

/// "The averages are taken over 500, 1000, 2000 and 4000 Hz." for those
/// frequencies; "No average could be taken: none of 500, 1000, 2000 and
/// 4000 Hz was tested." when there is none.
[[nodiscard]] std::string AverageCoverage(const ORVHearingHelpers::ORVResults& results,
                                          const platform::Localization* words = nullptr);

/// "Room noise may have affected the result at 500 and 1000 Hz." for the
/// results' NoiseAffectedFreqs; empty when there are none.
[[nodiscard]] std::string NoiseLine(const ORVHearingHelpers::ORVResults& results,
                                    const platform::Localization* words = nullptr);

/// "500, 1000 and 2000 Hz" ("2000 Hz", "2000 and 4000 Hz").
[[nodiscard]] std::string FrequencyListText(const std::vector<int>& frequencies,
                                            const platform::Localization* words = nullptr);

/// The term's text in the language shown, or `english` where its table has none.
[[nodiscard]] std::string Say(const platform::Localization* words, const std::string& term,
                              std::string english);

}  // namespace results

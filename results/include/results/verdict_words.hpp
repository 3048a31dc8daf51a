// The first line of every result a parent or screener reads: the screening
// guideline's verdict (GuidelineVerdict), naming the ears and frequencies
// that were not heard, or, where the screener chose so, the method's own
// rule (PlainOutcome); and the line that says a test is not reliable. The
// results screens, the archive's show command and the report page open with
// them; the texts of the category below keep their own words.
#pragma once

#include <memory>
#include <string>

#include "audiometry/results.hpp"

namespace platform {
class Localization;
}

namespace results {

/// Which rule the first line follows.
enum class VerdictRule { guideline = 0, method = 1 };

/// "Pass: 20 dB HL heard at 1000, 2000 and 4000 Hz in both ears." /
/// "Refer: 20 dB HL not heard in the left ear at 4000 Hz. Please see a hearing
/// specialist." (a threshold test: "Refer: threshold above 20 dB HL in the
/// left ear at 4000 Hz. ..."), with "1000 Hz not tested." where the test left
/// a guideline frequency out; "The test could not be finished." without a
/// finished test. English, or given `words` the terms of the language shown.
[[nodiscard]] std::string VerdictLine(const std::shared_ptr<ORVHearingHelpers::ORVResults>& results,
                                      const platform::Localization* words = nullptr);

/// VerdictLine, or PlainOutcome by the method's own rule.
[[nodiscard]] std::string FirstLine(const std::shared_ptr<ORVHearingHelpers::ORVResults>& results,
                                    VerdictRule rule,
                                    const platform::Localization* words = nullptr);

/// "This test is not reliable: 14 touches came with no tone to answer, in 20
/// releases of bugs. Please repeat it."; empty for a test judged reliable
/// (or not judged: too few releases).
[[nodiscard]] std::string ReliabilityLine(const ORVHearingHelpers::ORVResults& results,
                                          const platform::Localization* words = nullptr);

}  // namespace results

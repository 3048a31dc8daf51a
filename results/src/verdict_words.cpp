#include "results/verdict_words.hpp"

#include <vector>

#include "audiometry/guideline_verdict.hpp"
#include "results/plain_words.hpp"

namespace results {

namespace {

using ORVHearingHelpers::GuidelineVerdict;

std::string Filled(std::string text, const std::string& first, const std::string& second = {}) {
  if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, first);
  if (const auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, second);
  return text;
}

// 500 Hz and below were screened at their own level.
std::string LowLevelNote(const ORVHearingHelpers::ORVResults& results, const GuidelineVerdict& v,
                         const platform::Localization* words) {
  if (!v.fromScreening || v.judged.empty() || v.judged.front() > 500) return {};
  const int low = results.ScreeningLowLevelDB;
  if (low <= 0 || low == results.ScreeningLevelDB) return {};
  return " " + Filled(Say(words, "VerdictLowLevel", "(500 Hz at {0} dB HL)"), std::to_string(low));
}

}  // namespace

std::string VerdictLine(const std::shared_ptr<ORVHearingHelpers::ORVResults>& results,
                        const platform::Localization* words) {
  if (!results) return Say(words, "PlainUnfinished", "The test could not be finished.");
  const GuidelineVerdict v = ORVHearingHelpers::GuidelineVerdictOf(*results);
  if (v.outcome == GuidelineVerdict::Outcome::unfinished)
    return Say(words, "PlainUnfinished", "The test could not be finished.");
  const std::string level = std::to_string(v.levelDb);
  std::string line;
  if (v.outcome == GuidelineVerdict::Outcome::pass) {
    line = v.fromScreening
               ? Say(words, "VerdictPassHeard", "Pass: {0} dB HL heard at {1} in both ears.")
               : Say(words, "VerdictPassThresholds",
                     "Pass: thresholds within {0} dB HL at {1} in both ears.");
    line =
        Filled(line, level, FrequencyListText(v.judged, words) + LowLevelNote(*results, v, words));
  } else {
    std::vector<std::string> where;
    if (!v.leftNotHeard.empty()) {
      where.push_back(Filled(Say(words, "VerdictLeftAt", "in the left ear at {0}"),
                             FrequencyListText(v.leftNotHeard, words)));
    }
    if (!v.rightNotHeard.empty()) {
      where.push_back(Filled(Say(words, "VerdictRightAt", "in the right ear at {0}"),
                             FrequencyListText(v.rightNotHeard, words)));
    }
    std::string places = where.front();
    if (where.size() > 1) places += Say(words, "ListLastSeparator", " and ") + where.back();
    line = v.fromScreening
               ? Say(words, "VerdictReferHeard",
                     "Refer: {0} dB HL not heard {1}. Please see a hearing specialist.")
               : Say(words, "VerdictReferThresholds",
                     "Refer: threshold above {0} dB HL {1}. Please see a hearing specialist.");
    line = Filled(line, level, places + LowLevelNote(*results, v, words));
  }
  if (!v.notTested.empty()) {
    line += " " + Filled(Say(words, "VerdictNotTested", "{0} not tested."),
                         FrequencyListText(v.notTested, words));
  }
  return line;
}

std::string FirstLine(const std::shared_ptr<ORVHearingHelpers::ORVResults>& results,
                      VerdictRule rule, const platform::Localization* words) {
  return rule == VerdictRule::method ? PlainOutcome(results, words) : VerdictLine(results, words);
}

std::string ReliabilityLine(const ORVHearingHelpers::ORVResults& results,
                            const platform::Localization* words) {
  if (results.Touches.Reliable()) return {};
  return Filled(Say(words, "NotReliable",
                    "This test is not reliable: {0} touches came with no tone to answer, in {1} "
                    "releases of bugs. Please repeat it."),
                std::to_string(results.Touches.falseTouches),
                std::to_string(results.Touches.releases));
}

}  // namespace results

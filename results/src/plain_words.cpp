#include "results/plain_words.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/text/localization.hpp"

namespace results {

using ORVHearingHelpers::EarSide;
using ORVHearingHelpers::ORVResults;
using Category = ORVResults::ORVHearingLossCategory;

bool IsFinishedScreening(const ORVResults& results) {
  return results.HLCategoryOverall != Category::not_set && !results.ThresholdsFreqLeftRight.empty();
}

EarOutcome OutcomeOfEar(const ORVResults& results, EarSide ear) {
  if (!IsFinishedScreening(results)) return EarOutcome::notTested;
  const Category c = ear == EarSide::Left ? results.HLCategoryLeftEar : results.HLCategoryRightEar;
  return c == Category::normal || c == Category::normal_age_adjusted ? EarOutcome::passed
                                                                     : EarOutcome::notPassed;
}

std::string Say(const platform::Localization* words, const std::string& term, std::string english) {
  return words != nullptr && words->HasTerm(term) ? words->GetTranslation(term)
                                                  : std::move(english);
}

std::string PlainOutcome(const std::shared_ptr<ORVResults>& results,
                         const platform::Localization* words) {
  if (!results || !IsFinishedScreening(*results))
    return Say(words, "PlainUnfinished", "The test could not be finished.");
  const bool left = OutcomeOfEar(*results, EarSide::Left) == EarOutcome::passed;
  const bool right = OutcomeOfEar(*results, EarSide::Right) == EarOutcome::passed;
  if (left && right) return Say(words, "PlainBothPassed", "Both ears passed the screening.");
  if (!left && !right) {
    return Say(words, "PlainNeitherPassed",
               "Both ears did not pass: please see a hearing specialist.");
  }
  return !left ? Say(words, "PlainLeftNotPassed",
                     "The left ear did not pass: please see a hearing specialist.")
               : Say(words, "PlainRightNotPassed",
                     "The right ear did not pass: please see a hearing specialist.");
}

std::string EarOutcomeLine(const ORVResults& results, EarSide ear,
                           const platform::Localization* words) {
  const bool left = ear == EarSide::Left;
  switch (OutcomeOfEar(results, ear)) {
    case EarOutcome::passed:
      return left ? Say(words, "LeftEarPassed", "Left ear: passed")
                  : Say(words, "RightEarPassed", "Right ear: passed");
    case EarOutcome::notPassed:
      return left ? Say(words, "LeftEarNotPassed", "Left ear: did not pass")
                  : Say(words, "RightEarNotPassed", "Right ear: did not pass");
    case EarOutcome::notTested:
      break;
  }
  return left ? Say(words, "LeftEarNotTested", "Left ear: not tested")
              : Say(words, "RightEarNotTested", "Right ear: not tested");
}

std::vector<int> AveragedFrequencies(const ORVResults& results) {
  static constexpr std::array<int, 4> averaged{500, 1000, 2000, 4000};
  std::vector<int> found;
  for (int f : averaged) {
    if (std::find(results.ThresholdsFreq.begin(), results.ThresholdsFreq.end(), f) !=
        results.ThresholdsFreq.end()) {
      found.push_back(f);
    }
  }
  return found;
}

std::string FrequencyListText(const std::vector<int>& frequencies,
                              const platform::Localization* words) {
  const std::string comma = Say(words, "ListSeparator", ", ");
  const std::string last = Say(words, "ListLastSeparator", " and ");
  std::string text;
  for (std::size_t i = 0; i < frequencies.size(); ++i) {
    if (i > 0) text += i + 1 == frequencies.size() ? last : comma;
    text += std::to_string(frequencies[i]);
  }
  return text.empty() ? text : text + " Hz";
}

std::string AverageCoverage(const ORVResults& results, const platform::Localization* words) {
  const auto frequencies = AveragedFrequencies(results);
  if (frequencies.empty()) {
    return Say(words, "PlainNoAverage",
               "No average could be taken: none of 500, 1000, 2000 and 4000 Hz was tested.");
  }
  std::string text = Say(words, "PlainCoverage", "The averages are taken over {0}.");
  if (const auto at = text.find("{0}"); at != std::string::npos)
    text.replace(at, 3, FrequencyListText(frequencies, words));
  return text;
}

std::string NoiseLine(const ORVResults& results, const platform::Localization* words) {
  if (results.NoiseAffectedFreqs.empty()) return {};
  std::string text =
      Say(words, "NoiseMayHaveAffected", "Room noise may have affected the result at {0}.");
  if (const auto at = text.find("{0}"); at != std::string::npos)
    text.replace(at, 3, FrequencyListText(results.NoiseAffectedFreqs, words));
  return text;
}

}  // namespace results

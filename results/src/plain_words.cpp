#include "results/plain_words.hpp"

#include <algorithm>
#include <array>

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

std::string PlainOutcome(const std::shared_ptr<ORVResults>& results) {
  if (!results || !IsFinishedScreening(*results)) return "The test could not be finished.";
  const bool left = OutcomeOfEar(*results, EarSide::Left) == EarOutcome::passed;
  const bool right = OutcomeOfEar(*results, EarSide::Right) == EarOutcome::passed;
  if (left && right) return "Both ears passed the screening.";
  const char* who = !left && !right ? "Both ears" : !left ? "The left ear" : "The right ear";
  return std::string(who) + " did not pass: please see a hearing specialist.";
}

std::string EarOutcomeLine(const ORVResults& results, EarSide ear) {
  const std::string name = ear == EarSide::Left ? "Left ear: " : "Right ear: ";
  switch (OutcomeOfEar(results, ear)) {
    case EarOutcome::passed:
      return name + "passed";
    case EarOutcome::notPassed:
      return name + "did not pass";
    case EarOutcome::notTested:
      break;
  }
  return name + "not tested";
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

std::string FrequencyListText(const std::vector<int>& frequencies) {
  std::string text;
  for (std::size_t i = 0; i < frequencies.size(); ++i) {
    if (i > 0) text += i + 1 == frequencies.size() ? " and " : ", ";
    text += std::to_string(frequencies[i]);
  }
  return text.empty() ? text : text + " Hz";
}

std::string AverageCoverage(const ORVResults& results) {
  const auto frequencies = AveragedFrequencies(results);
  if (frequencies.empty()) {
    return "No average could be taken: none of 500, 1000, 2000 and 4000 Hz was tested.";
  }
  return "The averages are taken over " + FrequencyListText(frequencies) + ".";
}

}  // namespace results

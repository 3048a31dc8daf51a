#include "audiometry/guideline_verdict.hpp"

#include <algorithm>

namespace ORVHearingHelpers {
namespace {

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

GuidelineVerdict FromScreening(const ORVResults& results) {
  GuidelineVerdict v;
  v.fromScreening = true;
  v.levelDb = results.ScreeningLevelDB;
  v.judged = results.ScreenedFreqs;
  std::sort(v.judged.begin(), v.judged.end());
  for (int f : v.judged) {
    if (Contains(results.ScreenNotPassedLeft, f)) v.leftNotHeard.push_back(f);
    if (Contains(results.ScreenNotPassedRight, f)) v.rightNotHeard.push_back(f);
  }
  for (int f : GuidelineVerdict::Frequencies) {
    if (!Contains(v.judged, f)) v.notTested.push_back(f);
  }
  if (v.judged.empty()) return v;
  v.outcome = v.leftNotHeard.empty() && v.rightNotHeard.empty() ? GuidelineVerdict::Outcome::pass
                                                                : GuidelineVerdict::Outcome::refer;
  return v;
}

}  // namespace

const char* to_string(GuidelineVerdict::Outcome outcome) {
  switch (outcome) {
    case GuidelineVerdict::Outcome::pass:
      return "pass";
    case GuidelineVerdict::Outcome::refer:
      return "refer";
    case GuidelineVerdict::Outcome::unfinished:
      break;
  }
  return "unfinished";
}

GuidelineVerdict GuidelineVerdictOf(const ORVResults& results) {
  if (results.ScreeningLevelDB > 0) return FromScreening(results);
  GuidelineVerdict v;
  const bool finished = results.HLCategoryOverall != ORVResults::ORVHearingLossCategory::not_set &&
                        !results.ThresholdsFreqLeftRight.empty();
  for (int f : GuidelineVerdict::Frequencies) {
    const auto entry =
        std::find_if(results.ThresholdsFreqLeftRight.begin(), results.ThresholdsFreqLeftRight.end(),
                     [f](const FreqLeftRightThresholds& e) { return e.m_Freq == f; });
    if (entry == results.ThresholdsFreqLeftRight.end()) {
      v.notTested.push_back(f);
      continue;
    }
    v.judged.push_back(f);
    // No threshold: the level was never shown to be heard.
    if (entry->m_LeftThreshold > v.levelDb) v.leftNotHeard.push_back(f);
    if (entry->m_RightThreshold > v.levelDb) v.rightNotHeard.push_back(f);
  }
  if (!finished || v.judged.empty()) {
    v.outcome = GuidelineVerdict::Outcome::unfinished;
    return v;
  }
  v.outcome = v.leftNotHeard.empty() && v.rightNotHeard.empty() ? GuidelineVerdict::Outcome::pass
                                                                : GuidelineVerdict::Outcome::refer;
  return v;
}

}  // namespace ORVHearingHelpers

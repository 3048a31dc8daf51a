#include "class_list/child_status.hpp"

#include <algorithm>
#include <iterator>

namespace class_list {

std::string to_string(ChildStatus status) {
  switch (status) {
    case ChildStatus::notTested:
      return "notTested";
    case ChildStatus::pass:
      return "pass";
    case ChildStatus::refer:
      return "refer";
    case ChildStatus::rescreen:
      return "rescreen";
    case ChildStatus::notReliable:
      return "notReliable";
    case ChildStatus::notFinished:
      return "notFinished";
  }
  return std::to_string(static_cast<int32_t>(status));
}

ChildStatus ChildStatusFromString(const std::string& name) {
  for (const ChildStatus status : {ChildStatus::pass, ChildStatus::refer, ChildStatus::rescreen,
                                   ChildStatus::notReliable, ChildStatus::notFinished}) {
    if (to_string(status) == name) return status;
  }
  return ChildStatus::notTested;
}

bool IsReliable(int missingThresholds, int strayTouches, int tonesHeard) {
  return missingThresholds == 0 && strayTouches <= tonesHeard;
}

ChildStatus StatusOf(std::vector<TestOutcome> tests) {
  if (tests.empty()) return ChildStatus::notTested;
  std::stable_sort(tests.begin(), tests.end(), [](const TestOutcome& a, const TestOutcome& b) {
    return a.startedTicks < b.startedTicks;
  });
  const TestOutcome& latest = tests.back();
  if (!latest.finished) return ChildStatus::notFinished;
  if (!latest.reliable) return ChildStatus::notReliable;
  if (latest.passed) return ChildStatus::pass;
  // The test before it that counts: finished, with answers to trust.
  for (auto earlier = tests.rbegin() + 1; earlier != tests.rend(); ++earlier) {
    if (earlier->finished && earlier->reliable)
      return earlier->passed ? ChildStatus::rescreen : ChildStatus::refer;
  }
  return ChildStatus::rescreen;
}

bool Passes(ORVHearingHelpers::ORVResults::ORVHearingLossCategory overall) {
  using Category = ORVHearingHelpers::ORVResults::ORVHearingLossCategory;
  return overall == Category::normal || overall == Category::normal_age_adjusted;
}

}  // namespace class_list

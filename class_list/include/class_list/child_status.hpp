// A child's screening status from the child's tests, the way a school
// screening programme follows a child up: a child who does not pass is
// screened again (rescreen), and one who does not pass the rescreen either is
// referred to an audiologist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audiometry/results.hpp"

namespace class_list {

enum class ChildStatus : int32_t {
  notTested = 0,
  pass = 1,
  refer = 2,
  rescreen = 3,
  notReliable = 4,
  notFinished = 5,
};
/// "notTested", "pass", ...; the decimal number for a value without a name.
[[nodiscard]] std::string to_string(ChildStatus status);
/// The member of that name; notTested for any other text.
[[nodiscard]] ChildStatus ChildStatusFromString(const std::string& name);

/// What one test says, as the status needs it.
struct TestOutcome {
  /// When the test began, as anything that orders tests (ticks).
  int64_t startedTicks = 0;
  /// Every round of the session was played and passed its check.
  bool finished = false;
  /// The answers followed the tones (see IsReliable).
  bool reliable = true;
  /// The overall category is normal or normal after the age adjustment.
  bool passed = false;
};

/// Whether a finished test's answers can be trusted: every tested frequency
/// got a threshold in both ears, and the touches that followed no tone
/// (outside every tone's response window) were no more than the tones that
/// were heard. A child who taps at random, or who stops answering at some
/// frequency, is tested again rather than passed or referred.
[[nodiscard]] bool IsReliable(int missingThresholds, int strayTouches, int tonesHeard);

/// The status from every test of the child, in any order: the latest test
/// decides. Not tested without a test; not finished or not reliable when
/// the latest is so; pass when it passed; refer when it did not pass and the
/// finished, reliable test before it did not pass either; rescreen otherwise.
[[nodiscard]] ChildStatus StatusOf(std::vector<TestOutcome> tests);

/// Whether the overall category passes the screening.
[[nodiscard]] bool Passes(ORVHearingHelpers::ORVResults::ORVHearingLossCategory overall);

}  // namespace class_list

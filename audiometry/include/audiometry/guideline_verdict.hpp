// The school-screening guideline's verdict on a result: refer when the
// screening level is not heard at any of 1000, 2000 and 4000 Hz in either
// ear, pass when it is heard at all of them. A screening test judges what it
// screened (500 Hz too, where it was screened), from its own outcome: heard
// on two presentations, after a rescreen where needed. A threshold test
// judges its thresholds there against the guideline's 20 dB HL: a threshold
// above it, or a tested frequency without one, is not heard.
//
// (The guidelines in use screen at 20 dB HL at 1, 2 and 4 kHz, refer on a
// miss at any one frequency in either ear and rescreen before referring:
// ASHA's guidelines for audiologic screening, AAA's childhood hearing
// screening guidelines, and state protocols built on them.)
#pragma once

#include <array>
#include <vector>

#include "audiometry/results.hpp"

namespace ORVHearingHelpers {

struct GuidelineVerdict {
  /// The frequencies the guideline screens, and its level (dB HL).
  static constexpr std::array<int, 3> Frequencies{1000, 2000, 4000};
  static constexpr int LevelDB = 20;

  enum class Outcome { pass = 0, refer = 1, unfinished = 2 };
  Outcome outcome = Outcome::unfinished;
  /// The level judged against: the screening's own, or LevelDB.
  int levelDb = LevelDB;
  /// Judged from a screening's outcome, not from thresholds.
  bool fromScreening = false;
  /// The frequencies judged, ascending.
  std::vector<int> judged;
  /// Of those, the ones each ear did not hear, ascending.
  std::vector<int> leftNotHeard;
  std::vector<int> rightNotHeard;
  /// The guideline's frequencies with no result at all (not tested).
  std::vector<int> notTested;
};

/// "pass", "refer", "unfinished".
[[nodiscard]] const char* to_string(GuidelineVerdict::Outcome outcome);

/// The verdict of `results`. Unfinished when the results hold no finished
/// test (no overall category, no threshold) or, for a screening, nothing
/// judged.
[[nodiscard]] GuidelineVerdict GuidelineVerdictOf(const ORVResults& results);

}  // namespace ORVHearingHelpers

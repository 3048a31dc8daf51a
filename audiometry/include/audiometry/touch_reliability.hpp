// How far a test's touches can be trusted: touches that no tone can explain
// against the releases of bugs the child saw. A touch is explained from a
// tone's start to the next release (it answers the tone in its window, late,
// or chases the tone's bugs again); a touch while a release's tone is still
// awaited, or in the response period of a release that carried no tone, is a
// false touch. A child who taps at random answers many tones "heard" by
// chance, so a test with too many false touches says so and asks to be
// repeated.
//
// Read from the session log alone (the order of its releases, tone plays and
// touches, and the catch-release marks of its tones), so that a log of any
// kind and age, replayed or not, gets the same figures.
#pragma once

#include <string>

#include "audiometry/orv_logger.hpp"

namespace ORVHearingHelpers {

struct TouchReliability {
  /// False touches per release above which a test of a child of `age` is not
  /// reliable: 0.5 at 4 and under (and an age not entered), 0.35 at 5 and 6,
  /// 0.3 at 7 and 8, 0.25 from 9 on. Set from the simulator's children (README,
  /// "Catch releases and the reliability mark"): a little above the 99th
  /// percentile of the children of that age who play as asked, so that the mark
  /// takes few of them and the most of those who tap at random.
  [[nodiscard]] static double MaxFalseTouchesPerRelease(int age);
  /// With fewer releases than this, nothing is judged.
  static constexpr int MinReleasesJudged = 6;

  /// Tones played and releases that carried no tone.
  int releases = 0;
  int catchReleases = 0;
  /// Catch releases touched.
  int catchReleasesTouched = 0;
  int touches = 0;
  /// The child's age (the limit depends on it); 0 or less: not entered.
  int age = 0;
  /// Touches no tone explains: while a tone is awaited, or in a catch release.
  int falseTouches = 0;

  /// falseTouches / releases; 0 without releases.
  [[nodiscard]] double FalseTouchRate() const;
  /// Whether the test was judged at all (enough releases).
  [[nodiscard]] bool Judged() const { return releases >= MinReleasesJudged; }
  /// False only for a judged test whose rate is above the limit.
  [[nodiscard]] bool Reliable() const;
};

/// The figures of the session log `log` of a child of `age`.
[[nodiscard]] TouchReliability TouchReliabilityOf(const ORVLogger& log, int age);

/// The report's note on an unreliable test, wrapped to 34 characters, or
/// empty for a reliable one.
[[nodiscard]] std::string UnreliableTestNote(const TouchReliability& reliability);

}  // namespace ORVHearingHelpers

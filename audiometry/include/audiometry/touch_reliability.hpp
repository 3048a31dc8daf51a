// How far a test's touches can be trusted: touches that no tone can explain
// (outside every tone's window, or in the response period of a release that
// carried no tone) against the releases of bugs the child saw. A child who
// taps at random answers many tones "heard" by chance, so a test with too
// many such touches says so and asks to be repeated.
//
// Read from the session log alone (its tone plays, its touches and the
// catch-release marks of its tones), so that a log of any kind and age,
// replayed or not, gets the same figures.
#pragma once

#include <string>

#include "audiometry/orv_logger.hpp"

namespace ORVHearingHelpers {

struct TouchReliability {
  /// False touches per release above which a test is not reliable. Set from
  /// the simulator's children (README, "Catch releases and the reliability
  /// mark"): it marks few of the children who play as asked, at every age,
  /// and nearly every child who taps at random.
  static constexpr double MaxFalseTouchesPerRelease = 0.5;
  /// With fewer releases than this, nothing is judged.
  static constexpr int MinReleasesJudged = 6;

  /// Tones played and releases that carried no tone.
  int releases = 0;
  int catchReleases = 0;
  /// Catch releases with a touch in their window.
  int catchReleasesTouched = 0;
  int touches = 0;
  /// Touches outside every tone's window, and touches in a catch release's window.
  int falseTouches = 0;

  /// falseTouches / releases; 0 without releases.
  [[nodiscard]] double FalseTouchRate() const;
  /// Whether the test was judged at all (enough releases).
  [[nodiscard]] bool Judged() const { return releases >= MinReleasesJudged; }
  /// False only for a judged test whose rate is above the limit.
  [[nodiscard]] bool Reliable() const;
};

/// The figures of the session log `log`.
[[nodiscard]] TouchReliability TouchReliabilityOf(const ORVLogger& log);

/// The report's note on an unreliable test, wrapped to 34 characters, or
/// empty for a reliable one.
[[nodiscard]] std::string UnreliableTestNote(const TouchReliability& reliability);

}  // namespace ORVHearingHelpers

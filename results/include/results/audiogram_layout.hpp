// The drawn audiogram's layout, as audiologists draw one: frequency on a
// logarithmic axis from 500 to 8000 Hz along the top, hearing level in dB HL
// growing downwards from -10 to 80, the right ear as red circles and the left
// as blue crosses, each ear's answered thresholds joined by a line, a
// no-response arrow where a threshold lies above the tested range, the pass
// range shaded (and the age-adjusted bound when it applied), and each ear's
// outcome below the plot.
//
// Everything is placed in a unit rectangle (x 0..1 left to right, y 0..1 top
// to bottom) of the aspect kAspect; the SVG and the results screen scale it to
// their size, so both draw from one layout. Sizes of marks and text are
// fractions of the width, so marks stay round.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "audiometry/ear_side.hpp"
#include "audiometry/results.hpp"

namespace results {

struct UnitPoint {
  double x = 0;
  double y = 0;
};

struct UnitRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

/// A grid line with its label (a frequency column or a level row).
struct AudiogramTick {
  int value = 0;
  /// x of a frequency line, y of a level line.
  double position = 0;
  std::string label;
  /// Octaves and every 10 dB; the others (3000, 6000 Hz) are drawn lighter.
  bool major = true;
};

/// A shaded level range across the plot, from `fromLevel` to `toLevel` dB HL.
struct AudiogramBand {
  int fromLevel = 0;
  int toLevel = 0;
  UnitRect area;
};

struct AudiogramMark {
  ORVHearingHelpers::EarSide ear = ORVHearingHelpers::EarSide::Right;
  int frequency = 0;
  /// The threshold (dB HL); at a no-response mark the highest tested level,
  /// for one heard at the softest level played (the engine's "<20", 15) that
  /// level.
  int level = 0;
  UnitPoint at;
  /// No answer up to the highest tested level: an arrow points down and out.
  bool noResponse = false;
  /// The arrow's tip (equal to `at` without an arrow).
  UnitPoint arrowTip;
};

struct AudiogramSegment {
  ORVHearingHelpers::EarSide ear = ORVHearingHelpers::EarSide::Right;
  UnitPoint from;
  UnitPoint to;
};

/// One ear's outcome line under the plot.
struct AudiogramVerdict {
  ORVHearingHelpers::EarSide ear = ORVHearingHelpers::EarSide::Right;
  bool passed = false;
  std::string text;
  /// Left end of the text's baseline.
  UnitPoint at;
};

struct AudiogramLayout {
  static constexpr double kAspect = 4.0 / 3.0;
  static constexpr int kLowestFrequency = 500;
  static constexpr int kHighestFrequency = 8000;
  static constexpr int kLowestLevel = -10;
  static constexpr int kHighestLevel = 80;

  UnitRect plot;
  std::vector<AudiogramTick> frequencyTicks;
  std::vector<AudiogramTick> levelTicks;
  AudiogramBand passBand;
  /// From the plain pass level to the age-adjusted one, when it applied.
  std::optional<AudiogramBand> ageAdjustedBand;
  std::vector<AudiogramSegment> lines;
  std::vector<AudiogramMark> marks;
  std::vector<AudiogramVerdict> verdicts;
  /// Radius of a circle and half the width of a cross, in widths.
  double markRadius = 0;
  /// Height of label text, in widths.
  double textSize = 0;
  /// Axis titles: frequency above the plot, level left of it (rotated).
  UnitPoint frequencyTitleAt;
  UnitPoint levelTitleAt;
};

/// The highest level the game's default test plays; a threshold above it is
/// a tone not answered at any level (the text report shows it as ">50").
inline constexpr int kDefaultHighestTestedLevel = 50;

/// x of a frequency on the logarithmic axis (outside the axis: clamped).
[[nodiscard]] double FrequencyToX(const UnitRect& plot, int frequency);
/// y of a level (outside the axis: clamped).
[[nodiscard]] double LevelToY(const UnitRect& plot, int level);

/// The layout of `results`. Thresholds above `highestTestedLevel` (the
/// no-threshold value included) are no-response marks at that level.
[[nodiscard]] AudiogramLayout LayoutAudiogram(const ORVHearingHelpers::ORVResults& results,
                                              int highestTestedLevel = kDefaultHighestTestedLevel);

}  // namespace results

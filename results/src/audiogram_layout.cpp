#include "results/audiogram_layout.hpp"

#include <algorithm>
#include <cmath>

#include "audiometry/orv_const.hpp"
#include "audiometry/tone_list.hpp"
#include "results/plain_words.hpp"

namespace results {

using ORVHearingHelpers::EarSide;
using ORVHearingHelpers::ORVResults;
using ORVUtilities::ORVConst;
using Category = ORVResults::ORVHearingLossCategory;

namespace {

// Room above the plot for the frequency labels and title, left of it for the
// level labels, below it for the two outcome lines.
constexpr UnitRect kPlot{0.12, 0.16, 0.96, 0.80};
constexpr double kMarkRadius = 0.012;
constexpr double kTextSize = 0.024;
// The softest level the game plays; a threshold under it means that level
// was heard.
constexpr int kSoftestPlayedLevel = ORVHearingHelpers::ORVAudioToneList::LevelsAvailable_dB.front();
// In widths and heights: the no-response arrow's reach.
constexpr double kArrowDx = 0.022;
constexpr double kArrowDy = 0.045;

// Octaves of 500 Hz get the major grid lines, as on an audiologist's chart;
// the half-octaves 3000 and 6000 Hz minor ones.
constexpr bool IsOctaveOf500(int frequency) {
  while (frequency > 500 && frequency % 2 == 0) frequency /= 2;
  return frequency == 500;
}

// The pass level the categories used for this child's ears, which is above
// the plain one only while the overall result counted as normal.
int AppliedAgeAdjustedPassLevel(const ORVResults& results) {
  const bool overallNormal = results.HLCategoryOverall == Category::not_set ||
                             results.HLCategoryOverall == Category::normal ||
                             results.HLCategoryOverall == Category::normal_age_adjusted;
  if (!overallNormal) return ORVConst::passDB;
  return ORVHearingHelpers::detail::AgeAdjustedPassLevel(
      results.Age, {ORVConst::passDB, ORVConst::passDB_4andUnder, ORVConst::passDB_6andUnder});
}

AudiogramBand Band(const UnitRect& plot, int from, int to) {
  return {from, to, {plot.left, LevelToY(plot, from), plot.right, LevelToY(plot, to)}};
}

}  // namespace

double FrequencyToX(const UnitRect& plot, int frequency) {
  const double f = std::clamp(static_cast<double>(frequency),
                              static_cast<double>(AudiogramLayout::kLowestFrequency),
                              static_cast<double>(AudiogramLayout::kHighestFrequency));
  const double octaves = std::log2(f / AudiogramLayout::kLowestFrequency);
  const double span = std::log2(static_cast<double>(AudiogramLayout::kHighestFrequency) /
                                AudiogramLayout::kLowestFrequency);
  return plot.left + (plot.right - plot.left) * octaves / span;
}

double LevelToY(const UnitRect& plot, int level) {
  const int l = std::clamp(level, AudiogramLayout::kLowestLevel, AudiogramLayout::kHighestLevel);
  const double share = static_cast<double>(l - AudiogramLayout::kLowestLevel) /
                       (AudiogramLayout::kHighestLevel - AudiogramLayout::kLowestLevel);
  return plot.top + (plot.bottom - plot.top) * share;
}

AudiogramLayout LayoutAudiogram(const ORVResults& results, int highestTestedLevel) {
  AudiogramLayout layout;
  layout.plot = kPlot;
  layout.markRadius = kMarkRadius;
  layout.textSize = kTextSize;
  const UnitRect& plot = layout.plot;
  const double textHeight = kTextSize * AudiogramLayout::kAspect;
  layout.frequencyTitleAt = {(plot.left + plot.right) / 2, plot.top - 2.2 * textHeight};
  layout.levelTitleAt = {0.03, (plot.top + plot.bottom) / 2};

  for (const int frequency : ORVHearingHelpers::ORVAudioToneList::FreqAvailable_HZ) {
    layout.frequencyTicks.push_back({frequency, FrequencyToX(plot, frequency),
                                     std::to_string(frequency), IsOctaveOf500(frequency)});
  }
  for (int level = AudiogramLayout::kLowestLevel; level <= AudiogramLayout::kHighestLevel;
       level += 10) {
    layout.levelTicks.push_back({level, LevelToY(plot, level), std::to_string(level), true});
  }

  layout.passBand = Band(plot, AudiogramLayout::kLowestLevel, ORVConst::passDB);
  const int adjusted = AppliedAgeAdjustedPassLevel(results);
  if (adjusted > ORVConst::passDB) layout.ageAdjustedBand = Band(plot, ORVConst::passDB, adjusted);

  const int noResponseLevel = std::min(highestTestedLevel, AudiogramLayout::kHighestLevel);
  for (EarSide ear : {EarSide::Right, EarSide::Left}) {
    const AudiogramMark* previous = nullptr;
    const std::size_t firstOfEar = layout.marks.size();
    for (const auto& entry : results.ThresholdsFreqLeftRight) {
      if (entry.m_Freq < AudiogramLayout::kLowestFrequency ||
          entry.m_Freq > AudiogramLayout::kHighestFrequency) {
        continue;
      }
      const int threshold = ear == EarSide::Left ? entry.m_LeftThreshold : entry.m_RightThreshold;
      AudiogramMark mark;
      mark.ear = ear;
      mark.frequency = entry.m_Freq;
      mark.noResponse = threshold > highestTestedLevel;
      // Heard at the softest level played: the engine's value 5 dB under it
      // is no level heard, so the mark goes where the answer was.
      mark.level = mark.noResponse ? noResponseLevel : std::max(threshold, kSoftestPlayedLevel);
      mark.at = {FrequencyToX(plot, entry.m_Freq), LevelToY(plot, mark.level)};
      // Down and away from the plot's middle: left for the right ear, right
      // for the left ear, as on a paper audiogram.
      const double outward = ear == EarSide::Right ? -kArrowDx : kArrowDx;
      mark.arrowTip =
          mark.noResponse ? UnitPoint{mark.at.x + outward, mark.at.y + kArrowDy} : mark.at;
      layout.marks.push_back(mark);
    }
    // Only answered thresholds are joined; a no-response mark breaks the line.
    for (std::size_t i = firstOfEar; i < layout.marks.size(); ++i) {
      const AudiogramMark& mark = layout.marks[i];
      if (previous && !previous->noResponse && !mark.noResponse) {
        layout.lines.push_back({ear, previous->at, mark.at});
      }
      previous = &mark;
    }
  }

  double y = plot.bottom + 2.0 * textHeight + 0.02;
  for (EarSide ear : {EarSide::Right, EarSide::Left}) {
    layout.verdicts.push_back({ear,
                               OutcomeOfEar(results, ear) == EarOutcome::passed,
                               EarOutcomeLine(results, ear),
                               {plot.left, y}});
    y += 1.6 * textHeight;
  }
  return layout;
}

}  // namespace results

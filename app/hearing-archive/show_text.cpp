#include "show_text.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "audiometry/frequency_pass_marks.hpp"
#include "audiometry/hearing_loss_category.hpp"
#include "audiometry/orv_const.hpp"
#include "audiometry/session_info.hpp"
#include "results/plain_words.hpp"

namespace hearing_archive {

namespace {

using ORVHearingHelpers::EarSide;
using ORVHearingHelpers::ORVResults;

constexpr int kLabelWidth = 10;
constexpr int kColumnWidth = 6;

std::string Padded(const std::string& text, int width, bool right) {
  char line[64];
  std::snprintf(line, sizeof line, right ? "%*s" : "%-*s", width, text.c_str());
  return line;
}

std::string Mark(const std::optional<bool>& passes, bool byAgeAllowance) {
  if (!passes) return "-";
  if (!*passes) return "fail";
  return byAgeAllowance ? "pass*" : "pass";
}

// An ear that passes on its average while some of its frequencies do not:
// the rule lets that loss pass, so it is said in words.
std::string HiddenLossLine(const std::vector<ORVHearingHelpers::FrequencyPassMark>& marks,
                           const ORVResults& results, EarSide ear) {
  const bool left = ear == EarSide::Left;
  const auto category = left ? results.HLCategoryLeftEar : results.HLCategoryRightEar;
  if (category != ORVResults::ORVHearingLossCategory::normal &&
      category != ORVResults::ORVHearingLossCategory::normal_age_adjusted) {
    return {};
  }
  std::vector<int> failed;
  for (const auto& mark : marks) {
    if ((left ? mark.leftPasses : mark.rightPasses) == false) failed.push_back(mark.freqHz);
  }
  if (failed.empty()) return {};
  return std::string(left ? "Left" : "Right") + " ear passed on its average, though not at " +
         results::FrequencyListText(failed) + ".\n";
}

std::string EarLine(const ORVResults& results, EarSide ear) {
  const bool left = ear == EarSide::Left;
  const int average = left ? results.PTA4_Left : results.PTA4_Right;
  std::string line = results::EarOutcomeLine(results, ear) + " (" +
                     to_string(left ? results.HLCategoryLeftEar : results.HLCategoryRightEar);
  if (average != ORVResults::NoThreshold) line += ", average " + std::to_string(average) + " dB HL";
  return line + ")\n";
}

// The level the marks were judged against, and why it is that one.
std::string PassLevelLine(const ORVResults& results) {
  const int level = results.AgeAdjustedPassLevel();
  const int agesLevel = ORVHearingHelpers::detail::AgeAdjustedPassLevel(
      results.Age, {ORVUtilities::ORVConst::passDB, ORVUtilities::ORVConst::passDB_4andUnder,
                    ORVUtilities::ORVConst::passDB_6andUnder});
  const std::string age = ORVHearingHelpers::AgeEntered(results.Age)
                              ? "age " + std::to_string(results.Age)
                              : "an age not entered";
  const std::string line = "Pass level: " + std::to_string(level) + " dB HL";
  if (agesLevel == level) return line + ", for " + age + ".\n";
  return line + "; the allowance for " + age + " (" + std::to_string(agesLevel) +
         " dB HL) holds only while the overall result passes.\n";
}

// The averaged frequencies of an ear that were tested without a threshold:
// the average is that of the others, or missing when none is left.
std::string LeftOutOfAverageLine(const ORVResults& results, EarSide ear) {
  const bool left = ear == EarSide::Left;
  std::vector<int> missing;
  for (int freq : results::AveragedFrequencies(results)) {
    for (const auto& entry : results.ThresholdsFreqLeftRight) {
      const int threshold = left ? entry.m_LeftThreshold : entry.m_RightThreshold;
      if (entry.m_Freq == freq && threshold == ORVResults::NoThreshold) missing.push_back(freq);
    }
  }
  if (missing.empty()) return {};
  const int average = left ? results.PTA4_Left : results.PTA4_Right;
  return std::string(left ? "Left" : "Right") + " ear: no threshold at " +
         results::FrequencyListText(missing) +
         (average == ORVResults::NoThreshold ? ", so it has no average.\n"
                                             : ", left out of its average.\n");
}

std::string PassMarkTable(const ORVResults& results) {
  const auto marks = ORVHearingHelpers::FrequencyPassMarks(results);
  if (marks.empty()) return {};
  std::string head = Padded("Hz", kLabelWidth, false);
  std::string right = Padded("Right ear", kLabelWidth, false);
  std::string left = Padded("Left ear", kLabelWidth, false);
  for (const auto& mark : marks) {
    head += Padded(std::to_string(mark.freqHz), kColumnWidth, true);
    right += Padded(Mark(mark.rightPasses, mark.rightPassesByAgeAllowance), kColumnWidth, true);
    left += Padded(Mark(mark.leftPasses, mark.leftPassesByAgeAllowance), kColumnWidth, true);
  }
  return "Pass marks per frequency (pass: at or below the pass level; pass*: within the\n"
         "allowance for the age only; fail: above it; -: no threshold).\n" +
         PassLevelLine(results) + head + "\n" + right + "\n" + left + "\n" +
         HiddenLossLine(marks, results, EarSide::Right) +
         HiddenLossLine(marks, results, EarSide::Left);
}

}  // namespace

std::string ShowSummary(const std::shared_ptr<ORVResults>& results, results::VerdictRule rule) {
  std::string text = results::FirstLine(results, rule) + "\n";
  if (!results) return text + "\n";
  if (const std::string reliability = results::ReliabilityLine(*results); !reliability.empty()) {
    const auto& t = results->Touches;
    text += reliability + " (catch releases touched: " + std::to_string(t.catchReleasesTouched) +
            " of " + std::to_string(t.catchReleases) + ")\n";
  }
  text += results::AverageCoverage(*results) + "\n\n";
  text += "Overall: " + to_string(results->HLCategoryOverall) + "\n";
  text += EarLine(*results, EarSide::Right);
  text += EarLine(*results, EarSide::Left);
  text += LeftOutOfAverageLine(*results, EarSide::Right);
  text += LeftOutOfAverageLine(*results, EarSide::Left);
  text += PassMarkTable(*results);
  if (const std::string noise = results::NoiseLine(*results); !noise.empty()) {
    text += noise + " (room: " + to_string(results->AmbientNoise) + ")\n";
  }
  return text + "\n";
}

}  // namespace hearing_archive

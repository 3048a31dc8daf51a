#include "show_text.hpp"

#include <cstdio>
#include <optional>

#include "audiometry/frequency_pass_marks.hpp"
#include "audiometry/hearing_loss_category.hpp"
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

std::string Mark(const std::optional<bool>& passes) {
  if (!passes) return "-";
  return *passes ? "pass" : "fail";
}

std::string EarLine(const ORVResults& results, EarSide ear) {
  const bool left = ear == EarSide::Left;
  const int average = left ? results.PTA4_Left : results.PTA4_Right;
  std::string line = results::EarOutcomeLine(results, ear) + " (" +
                     to_string(left ? results.HLCategoryLeftEar : results.HLCategoryRightEar);
  if (average != ORVResults::NoThreshold) line += ", average " + std::to_string(average) + " dB HL";
  return line + ")\n";
}

std::string PassMarkTable(const ORVResults& results) {
  const auto marks = ORVHearingHelpers::FrequencyPassMarks(results);
  if (marks.empty()) return {};
  std::string head = Padded("Hz", kLabelWidth, false);
  std::string right = Padded("Right ear", kLabelWidth, false);
  std::string left = Padded("Left ear", kLabelWidth, false);
  for (const auto& mark : marks) {
    head += Padded(std::to_string(mark.freqHz), kColumnWidth, true);
    right += Padded(Mark(mark.rightPasses), kColumnWidth, true);
    left += Padded(Mark(mark.leftPasses), kColumnWidth, true);
  }
  return "Pass marks per frequency (pass: within the pass level for the age; fail: above it;\n"
         "-: no threshold):\n" +
         head + "\n" + right + "\n" + left + "\n";
}

}  // namespace

std::string ShowSummary(const std::shared_ptr<ORVResults>& results) {
  std::string text = results::PlainOutcome(results) + "\n";
  if (!results) return text + "\n";
  text += results::AverageCoverage(*results) + "\n\n";
  text += "Overall: " + to_string(results->HLCategoryOverall) + "\n";
  text += EarLine(*results, EarSide::Right);
  text += EarLine(*results, EarSide::Left);
  text += PassMarkTable(*results);
  return text + "\n";
}

}  // namespace hearing_archive

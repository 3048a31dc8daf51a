// The pass marks per frequency that `hearing-archive show` prints, and the
// pass level they are judged against, for known results, with each result's
// report query: the golden file is what the report page must show too
// (tests/browser/report_page.test.mjs reads it), so the library and the page
// cannot drift apart.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "audiometry/frequency_pass_marks.hpp"
#include "common/golden.hpp"
#include "known_results.hpp"
#include "settings/menus.hpp"

namespace {

using ORVHearingHelpers::ORVResults;

std::string MarkText(const std::optional<bool>& passes, bool byAgeAllowance) {
  if (!passes) return "none";
  if (!*passes) return "fail";
  return byAgeAllowance ? "pass-age" : "pass";
}

std::string CaseJson(const std::string& name, const std::shared_ptr<ORVResults>& results) {
  // The report date in UTC, so that the file is the same in every zone.
  results->StartTestDateTime =
      ORVUtilities::DateTime::FromParts(2026, 3, 14, 9, 26, 53, 0, ORVUtilities::DateTimeKind::Utc);
  std::string json =
      "    {\n      \"name\": \"" + name + "\",\n      \"query\": \"" +
      settings::Menus::MakeDetailedReportURLFragment(*results) +
      "\",\n      \"passLevel\": " + std::to_string(results->AgeAdjustedPassLevel()) +
      ",\n      \"marks\": [\n";
  const auto marks = ORVHearingHelpers::FrequencyPassMarks(*results);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    json += "        { \"hz\": " + std::to_string(marks[i].freqHz) + ", \"right\": \"" +
            MarkText(marks[i].rightPasses, marks[i].rightPassesByAgeAllowance) +
            "\", \"left\": \"" + MarkText(marks[i].leftPasses, marks[i].leftPassesByAgeAllowance) +
            "\" }" + (i + 1 < marks.size() ? ",\n" : "\n");
  }
  return json + "      ]\n    }";
}

TEST(ArchiveShowPassMarks, KnownResultsForTheReportPage) {
  // Overall moderate: the age adjustment no longer holds, so the right ear's
  // 25 dB thresholds do not pass though the ear does.
  const std::string mixed =
      CaseJson("six-year-old, left ear moderate", testing_support::KnownMixedResults());
  // Overall normal for the age: 25 dB passes at four, 35 dB does not; no
  // mark where a threshold is missing.
  const std::string young =
      CaseJson("four-year-old, normal for the age", testing_support::KnownAgeAdjustedResults());
  // Overall mild at six: the left ear's 25 dB thresholds, within the
  // six-year-old's level, are judged against 20 dB.
  const std::string mild =
      CaseJson("six-year-old, right ear mild",
               testing_support::MakeResults(
                   6, {{500, 25, 30}, {1000, 20, 25}, {2000, 25, 30}, {4000, 15, 25}}));
  testing_support::ExpectMatchesGolden(
      "{\n  \"cases\": [\n" + mixed + ",\n" + young + ",\n" + mild + "\n  ]\n}\n",
      "results/golden/archive_show_pass_marks.json");
}

}  // namespace

// ORVAudiogram: the fixed-width text report of one results object. A header
// with the child's data, the pure-tone averages, a pass/fail table per ear
// and frequency, an audiogram drawn in characters (x left, o right, one row
// per 5 dB from 20 to 50 dB), a table of thresholds and the fixed messages.
// Every line ends in ORVConst::newline; widths and alignment count
// characters, not bytes, so the "½k" label and non-ASCII names line up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audiometry/ear_side.hpp"
#include "audiometry/results.hpp"

namespace ORVHearingHelpers {

class ORVAudiogram {
 public:
  /// Absent results report like results without any threshold.
  explicit ORVAudiogram(std::shared_ptr<ORVResults> results);

  /// The whole report; the full form adds the averages and the plot.
  [[nodiscard]] std::string Report(bool fullReport) const;

  /// Title, underline, then the identifier (first 20 characters), the age
  /// (only 1 to 119) and the gender (first 5 characters) when given and not
  /// the "NA" placeholder, then an empty line. Every line but the last starts
  /// with `PadLeft` spaces.
  [[nodiscard]] static std::string ReportHeader(const std::string& sessionID, int age,
                                                const std::string& gender, int PadLeft);

  /// The averages of both ears (PTAToString) under their title.
  [[nodiscard]] std::string PureToneAverageReportString(int PadLeft) const;
  /// "P " pass, "P*" pass after age adjustment (sets `normative_adjustment`),
  /// "F " fail, per ear and column; a blank cell for an untested frequency.
  [[nodiscard]] std::string EarFreqPassFailTable(bool& normative_adjustment, int padLeft) const;
  /// Each ear's threshold per column in the level format (GreaterOrLess).
  [[nodiscard]] std::string ThresholdsTable(int padleft) const;
  /// The audiogram with its key.
  [[nodiscard]] std::string PlotAudiogram(int LeftPad) const;

  /// The ear's average in the level format, or the Err text when it is
  /// missing, right-aligned to 4.
  [[nodiscard]] std::string PTAToString(EarSide es) const;
  /// The level in decimal, "<20" below the plot's first row and ">50" above
  /// its last (the no-threshold value included).
  [[nodiscard]] std::string GreaterOrLess(int Level) const;
  /// True when both thresholds of every frequency are above
  /// `intFailingLevel`, and when there is no threshold at all.
  [[nodiscard]] bool DetectAllFrequenciesFailAtReasonableLevel(int intFailingLevel) const;

  std::shared_ptr<ORVResults> testResults;
  /// The plot's rows (dB).
  std::vector<int> m_SoundLevels{20, 25, 30, 35, 40, 45, 50};
  /// The report's columns (Hz); 3000 Hz is only in the threshold string.
  std::vector<int> m_FreqList{500, 1000, 2000, 4000, 6000, 8000};

 private:
  [[nodiscard]] const std::vector<FreqLeftRightThresholds>& Entries() const;
  [[nodiscard]] const FreqLeftRightThresholds* FirstEntryAt(int freq) const;
  [[nodiscard]] std::string HeadLine(const std::string& pad) const;
};

}  // namespace ORVHearingHelpers

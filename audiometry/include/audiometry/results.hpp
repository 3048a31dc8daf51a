// ORVResults: the outcome of one hearing test. The test's metadata, one
// threshold per ear and frequency (sorted by frequency), each ear's pure-tone
// average over 500, 1000, 2000 and 4000 Hz, and the hearing-loss category
// overall, per ear and per threshold, with the pass level adjusted for young
// children while the overall result is normal. Also the parameters of the
// detailed-report link and the session-log record.
//
// The value 2147483647 (NoThreshold) stands for a missing threshold or
// average wherever one is expected.
//
// Limitations: thresholds come in the 10 dB steps of the test's levels (20 to
// 60 dB HL), so each is known to within a step and none is below 20 or above
// 60; an average over four frequencies can pass a loss at one of them alone.
#pragma once

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "audiometry/ambient_noise_category.hpp"
#include "audiometry/ear_side.hpp"
#include "audiometry/freq_left_right_thresholds.hpp"
#include "audiometry/hearing_loss_category.hpp"
#include "audiometry/orv_object.hpp"
#include "audiometry/tone_list_type.hpp"
#include "audiometry/touch_reliability.hpp"
#include "base/date_time.hpp"
#include "base/guid.hpp"

namespace ORVHearingHelpers {

class ORVAudioToneList;

/// Inconsistent input to the results, or a broken constant table.
class ORVResultsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {

/// The pass levels (dB) that the categories rest on.
struct PassLevels {
  int passDB;
  int passDB_4andUnder;
  int passDB_6andUnder;
};

/// The pass level of a child of `age` years: the plain one at age 0 (not
/// entered) and from 7 on, the under-5 one at 4 or less (negative included),
/// the 5-and-6 one at 5 and 6. Throws ORVResultsError when that comes out
/// below the plain level, which only a broken table can cause.
[[nodiscard]] int AgeAdjustedPassLevel(int age, const PassLevels& levels);

}  // namespace detail

class ORVResults {
 public:
  using ORVHearingLossCategory = detail::ORVHearingLossCategory;
  using ToneListType = detail::ToneListType;

  /// The frequency set of an average (see ComputePureToneAverage).
  enum class PTAType : int { two = 0, three = 1, threeLow = 2, four = 3, five = 4 };

  /// A missing threshold or average.
  static constexpr int NoThreshold = std::numeric_limits<int>::max();

  /// Results of `toneList`'s session from one entry per frequency. The list
  /// becomes ThresholdsFreqLeftRight, sorted by frequency.
  ORVResults(const ORVAudioToneList& toneList,
             std::vector<FreqLeftRightThresholds> listFLRThresholds);
  /// Results from three parallel lists (frequency, left and right threshold
  /// at each index). Throws ORVResultsError when their counts differ.
  ORVResults(const ORVAudioToneList& toneList, const std::vector<int>& Freqs,
             const std::vector<int>& LeftEarThresholds, const std::vector<int>& RightEarThresholds);

  /// One entry per index, in index order. Throws ORVResultsError ("All lists
  /// must have the same count of members.") when the counts differ.
  [[nodiscard]] static std::vector<FreqLeftRightThresholds> ConvertToListFLRThresholds(
      const std::vector<int>& Freqs, const std::vector<int>& LeftEarThresholds,
      const std::vector<int>& RightEarThresholds);

  /// Copies the list's metadata; CreationDateTime becomes now (UTC).
  void InitializeMetaData(const ORVAudioToneList& toneList);
  /// Sorts the list by frequency, fills the parallel lists, the two averages
  /// of the set `four` and every category.
  void InitializeFreqThresholdPTACategory(std::vector<FreqLeftRightThresholds> listFLRThresholds);

  /// Average of ear `es` over the thresholds measured at the frequencies of
  /// `ptaType`, truncated toward zero: entries holding NoThreshold are left
  /// out, and the average is NoThreshold only when none was measured. A type
  /// outside the enumeration uses the set of `five` (500, 1000, 2000, 4000,
  /// 8000 Hz).
  [[nodiscard]] int ComputePureToneAverage(EarSide es, PTAType ptaType) const;

  /// The age-adjusted pass level the categories use, given HLCategoryOverall
  /// as it stands: the one of this child's age while the overall result is
  /// not_set, normal or normal_age_adjusted, the plain passDB once it is a
  /// loss. Throws ORVResultsError when the age's level comes out below passDB.
  [[nodiscard]] int AgeAdjustedPassLevel() const;
  /// Category of one threshold at this child's age, given HLCategoryOverall
  /// as it stands. Throws ORVResultsError when the age-adjusted pass level
  /// comes out below the plain one.
  [[nodiscard]] ORVHearingLossCategory ComputeHLCategory(int threshold) const;
  /// Sets every category: overall first (from the worse ear's average), then
  /// both ears, then each threshold, so that the age adjustment applies to the
  /// ears and thresholds only when the overall result is normal.
  void ComputeHLCategory();

  /// "," when `prefaceWithComma`, then the threshold of ear `es` of every
  /// entry at `Freq` in decimal (nothing for an untested frequency).
  [[nodiscard]] std::string GetThreshold(EarSide es, int Freq, bool prefaceWithComma) const;
  /// The left thresholds at 500, 1000, 2000, 3000, 4000, 6000 and 8000 Hz,
  /// then the right ones: fourteen comma-separated fields, empty when untested.
  [[nodiscard]] std::string MkThresholdString() const;

  /// The detailed-report parameters in their order, optional ones left out
  /// when empty (texts, all-zero identifiers, a negative age). Values are
  /// plain, not escaped for an address. After "AmbNoise" comes
  /// "AmbNoiseFreqs" ("500,1000"), the frequencies the room may have
  /// affected, where there are any; then the guideline's verdict
  /// (GuidelineVerdictOf): "Verdict" (pass, refer, unfinished),
  /// "VerdictLevel", "VerdictBy" ("screening", a screening's own outcome),
  /// "VerdictLowLevel" (500 Hz's own level), "VerdictFreqs", "VerdictLeft",
  /// "VerdictRight", "VerdictNotTested" (frequency lists, where not empty);
  /// then "FalseTouches" (false touches and releases, "3,24") and
  /// "Reliable" ("yes", "no").
  [[nodiscard]] std::vector<std::pair<std::string, std::string>>
  MakeDetailedReportParameterCollection() const;

  /// The session-log record of these results.
  [[nodiscard]] ORVObject ToLog() const;

  /// Format version of the results record.
  int Version = 2;
  std::string SessionID;
  /// Years; 0 when none was entered, negative when the list's metadata was
  /// never set.
  int Age = 0;
  std::string Gender;
  ORVUtilities::Guid ArchiveGuid;
  ORVUtilities::Guid SessionGuid;
  std::string PlatformDeviceType;
  std::string ORVDeviceType;
  std::string HeadphoneType;
  ToneListType GameMode = ToneListType::StaticRandomList;
  /// When the tone list was created (local time).
  ORVUtilities::DateTime StartTestDateTime;
  /// When these results were made (UTC).
  ORVUtilities::DateTime CreationDateTime;
  AmbientNoiseCategory AmbientNoise = AmbientNoiseCategory::NA;
  /// The tested frequencies at which the room may have masked a tone
  /// (NoiseAffectedFrequencies of the list's log), ascending. Not logged: the
  /// log's notes on the room are where it comes from.
  std::vector<int> NoiseAffectedFreqs;
  /// The test's touches against its releases (TouchReliabilityOf the list's
  /// log). Not logged, for the same reason.
  TouchReliability Touches;
  /// A screening's own outcome, set by the screening list (a replay of its log
  /// sets it again); not logged. The level screened at (0: not a screening),
  /// the frequencies screened, and those each ear did not pass after its
  /// rescreen, ascending. The thresholds above hold what was measured (a
  /// threshold search at the frequencies not passed), not this outcome.
  int ScreeningLevelDB = 0;
  /// The level 500 Hz and below were screened at.
  int ScreeningLowLevelDB = 0;
  std::vector<int> ScreenedFreqs;
  std::vector<int> ScreenNotPassedLeft;
  std::vector<int> ScreenNotPassedRight;
  /// Sorted by ascending frequency; the lists below follow its order.
  std::vector<FreqLeftRightThresholds> ThresholdsFreqLeftRight;
  std::vector<int> ThresholdsFreq;
  std::vector<int> ThresholdsLeft;
  std::vector<int> ThresholdsRight;
  int PTA4_Left = NoThreshold;
  int PTA4_Right = NoThreshold;
  ORVHearingLossCategory HLCategoryOverall = ORVHearingLossCategory::not_set;
  ORVHearingLossCategory HLCategoryLeftEar = ORVHearingLossCategory::not_set;
  ORVHearingLossCategory HLCategoryRightEar = ORVHearingLossCategory::not_set;
  std::vector<ORVHearingLossCategory> HLCategoryLeftThresholds;
  std::vector<ORVHearingLossCategory> HLCategoryRightThresholds;
  std::string AudiometryLibraryVersion;
};

/// "two", "three", "threeLow", "four", "five", or the decimal number.
[[nodiscard]] std::string to_string(ORVResults::PTAType type);

}  // namespace ORVHearingHelpers

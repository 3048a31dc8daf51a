// ORVAudioToneListStatic: the tone list of the classic mode. InitSession plans
// every tone of the test (each ear, frequency and level a fixed number of
// times, random durations and pauses, shuffled); the rounds hand out
// consecutive slices of the plan. A touch belongs to the tone played last.
// Once 95% of the plan was presented, the presented tones are scored per ear,
// frequency and level and turned into thresholds, results and report text.
//
// Single-threaded, like its base.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "audiometry/audio_tone.hpp"
#include "audiometry/results.hpp"
#include "audiometry/tone_list.hpp"
#include "audiometry/tone_score.hpp"
#include "base/date_time.hpp"

namespace ORVHearingHelpersStatic {

/// Results that cannot be computed from the session's data; what() is the
/// message shown in their place.
class StaticResultsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ORVAudioToneListStatic : public ORVHearingHelpers::ORVAudioToneList {
 public:
  /// Message of GetResults when the plan holds no tone at all.
  inline static const std::string NoToneDataMsg = "Error: no static Tone data Available.";

  ORVAudioToneListStatic();

  /// Plans the session's tones from the settings as they are now. Children
  /// aged 1 to 12 are not tested above 4000 Hz; FreqList and SoundLevelList
  /// are left sorted ascending.
  void GenerateList();

  /// Plans the tones, then logs the settings as planned.
  void InitSession() override;
  bool InitTonesForRound(int RoundNum) override;
  /// The next tone of the round's slice of the plan (or `tone` put in its
  /// place), its touches cleared and its index set; nothing once the slice is
  /// used up.
  std::shared_ptr<ORVHearingHelpers::ORVAudioTone> GetNextToneForRound(
      std::shared_ptr<ORVHearingHelpers::ORVAudioTone> tone) override;
  void LogTonePlay(std::shared_ptr<ORVHearingHelpers::ORVAudioTone> tone,
                   ORVUtilities::DateTime dt) override;
  /// Adds the touch to the tone played last (the first planned tone before
  /// any play; no tone when that index is not in the plan), then logs it.
  void LogTouch(ORVUtilities::DateTime dt) override;
  void LogToneInterrupted(std::shared_ptr<ORVHearingHelpers::ORVAudioTone> tone,
                          const std::string& why) override;
  /// The report header, then the report of the results, or the
  /// insufficient-data message while fewer than 95% of the tones were
  /// presented.
  std::string SummarizeSessionScoreString(bool fullReport) override;
  /// At least 95% of the planned tones presented.
  bool ResultsAvailable() override;
  /// The short summary, then the framed JSON log (which thus already holds
  /// a results entry that the summary caused).
  std::string SessionLog() override;
  /// Nothing before 95% of the tones were presented; the cached results
  /// while the log's last entry is a results entry; otherwise computed and
  /// logged. Throws StaticResultsError with NoToneDataMsg for a plan without
  /// tones, and with the wrapped insufficient-data message when the scores do
  /// not cover every frequency and level for both ears.
  std::shared_ptr<ORVHearingHelpers::ORVResults> GetResults() override;

  /// Rebuilds m_dScore from the presented tones; false when there are no tones.
  bool ScoreSession();
  /// Tones of the plan that were played.
  [[nodiscard]] int NumTonesPresentedToUser() const;
  /// Presented tones >= planned tones x `dMinPercentOfSamplesNeeded` (a
  /// fraction: 0.95 for 95%).
  [[nodiscard]] bool DetectSufficientSamples(double dMinPercentOfSamplesNeeded) const;
  /// The report of the results; the message of an error on the way, or the
  /// insufficient-data message when there are no results yet, instead.
  std::string PlottedSessionScoreString2(bool fullReport);

  /// Index in ListOfTones of the tone played last; 0 until a tone is played.
  int IndexOfLastTonePresented = 0;
  /// Scores by tone key, in key order; absent whenever it may be stale.
  std::optional<std::map<std::string, ToneScore>> m_dScore;
};

}  // namespace ORVHearingHelpersStatic

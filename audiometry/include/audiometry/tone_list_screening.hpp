// ORVAudioToneListScreening: the tone list of the screening mode, the rule of
// school hearing screens. Each ear is screened at every frequency of FreqList
// (1000, 2000 and 4000 Hz by default; 500 Hz where chosen) at the screening
// level (500 Hz and below at LowFrequencyLevelDB, as the guidelines allow for
// the room's low-frequency noise). A frequency is presented up to
// NumTimesForEachFreqLevelPair times and passes on PassResponses heard tones;
// once it can no longer pass it is screened again at once, after a short
// re-instruction (its first tone carries the Rescreen mark), and an ear whose
// rescreen fails too does not pass at that frequency. The frequencies of a
// round are interleaved in a shuffled rotation; a rescreen's tones come one
// after another. Some releases carry no tone (CatchRelease): a touch then is a
// false touch. With ThresholdSearch, the last round ends with a staircase
// (ORVFreqBand, on SoundLevelList) at each frequency not passed, so that a
// referred child leaves with thresholds for the specialist.
//
// The screen's state is worked out from the tones handed out, each time it is
// needed, so that a tone supplied from a log (a replay) counts exactly as one
// the list chose. A round started again (it failed its check) screens its
// frequencies afresh; its earlier tones stay in ListOfTones and the log.
//
// Single-threaded, like its base. Random choices (the rotation, the catch
// releases, tone durations) come from the calling thread's generator.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audiometry/audio_tone.hpp"
#include "audiometry/ear_side.hpp"
#include "audiometry/freq_band.hpp"
#include "audiometry/results.hpp"
#include "audiometry/tone_list.hpp"
#include "base/date_time.hpp"

namespace ORVHearingHelpersScreening {

/// What the screen of one ear at one frequency came to.
enum class ScreenOutcome { undecided = 0, passed = 1, notPassed = 2 };

class ORVAudioToneListScreening : public ORVHearingHelpers::ORVAudioToneList {
 public:
  using ORVAudioTone = ORVHearingHelpers::ORVAudioTone;
  using EarSide = ORVHearingHelpers::EarSide;

  static constexpr int DefaultScreeningLevelDB = 20;
  static constexpr int DefaultLowFrequencyLevelDB = 25;
  static constexpr int DefaultPassResponses = 2;
  static constexpr int DefaultMaxPresentations = 4;
  /// Frequencies up to this one are screened at LowFrequencyLevelDB.
  static constexpr int LowFrequencyLimitHz = 500;
  /// Chance that a release carries no tone, once MinTonesBeforeCatchRelease
  /// tones came since the last one (and never between a re-instruction and
  /// its rescreen): about one release in five or six.
  static constexpr double CatchReleaseChance = 0.3;
  static constexpr int MinTonesBeforeCatchRelease = 2;
  /// The threshold search leaves a frequency after this many tones there.
  static constexpr int MaxSearchTonesPerFrequency = 10;

  ORVAudioToneListScreening();

  /// Makes the screen's frequencies from EarList and FreqList (sorted; above
  /// 4000 Hz only for ages not from 1 to 12) and logs the settings with the
  /// screening's own: ScreeningLevelDB, LowFrequencyLevelDB, PassResponses,
  /// ThresholdSearch.
  void InitSession() override;
  /// Starts a try of round `RoundNum`: its frequencies are screened afresh.
  bool InitTonesForRound(int RoundNum) override;
  /// The next release of the round (a tone, a catch release, a rescreen or
  /// the threshold search), logged; nothing once the round is done. A tone
  /// given is taken in its place, as the log says it came.
  std::shared_ptr<ORVAudioTone> GetNextToneForRound(std::shared_ptr<ORVAudioTone> tone) override;
  /// The releases handed out so far and those the screen still expects at
  /// least (the test's length is not known in advance).
  [[nodiscard]] int TotalNumberOfTones() const override;
  /// Adds the touch to the release handed out last, then logs it.
  void LogTouch(ORVUtilities::DateTime dt) override;
  /// True when any of the round's last five tones (catch releases left out)
  /// of its latest try was touched; as the base check otherwise.
  bool ValidateRound(int RoundNum, std::string& msg) override;
  [[nodiscard]] std::pair<int, int> TonesOfRound(int RoundNum) const override;

  /// Every frequency of both ears has passed or not passed (the threshold
  /// search need not be over).
  bool ResultsAvailable() override;
  /// One entry per frequency: a pass as the level less 5 dB, a frequency not
  /// passed as its search's threshold, or the level plus 5 dB without one.
  /// The results carry the screen's own outcome (ScreeningLevelDB,
  /// ScreenNotPassedLeft/Right).
  std::shared_ptr<ORVHearingHelpers::ORVResults> GetResults() override;
  /// The header, the note on an unreliable test, the screening table and its
  /// outcome, then the report of the results (or the insufficient-data text).
  std::string SummarizeSessionScoreString(bool fullReport) override;
  /// The summary followed by the framed JSON log.
  std::string SessionLog() override;

  /// The level a frequency is screened at.
  [[nodiscard]] int LevelFor(int freqHz) const;
  [[nodiscard]] ScreenOutcome Outcome(EarSide ear, int freqHz) const;
  /// Heard tones a frequency needs: PassResponses, or all its presentations
  /// when fewer are allowed.
  [[nodiscard]] int PassCount() const;

  int ScreeningLevelDB = DefaultScreeningLevelDB;
  int LowFrequencyLevelDB = DefaultLowFrequencyLevelDB;
  int PassResponses = DefaultPassResponses;
  bool ThresholdSearch = true;

 private:
  struct Item {
    EarSide ear;
    int freqHz;
    int round;
  };
  struct Presentation {
    std::shared_ptr<ORVAudioTone> tone;
    int round;
    int attempt;
  };
  struct ItemState {
    ScreenOutcome outcome = ScreenOutcome::undecided;
    /// In its rescreen (the first screen could no longer pass).
    bool rescreening = false;
    /// Presented and heard in the screen under way.
    int presented = 0;
    int heard = 0;
    /// Threshold search tones played, in order.
    std::vector<std::shared_ptr<ORVAudioTone>> searchTones;
  };
  /// The next release when none is given; nothing once the round is done.
  std::shared_ptr<ORVAudioTone> ChooseNextRelease();
  [[nodiscard]] std::vector<ItemState> States() const;
  /// The item of a tone (by ear and frequency), or -1.
  [[nodiscard]] int ItemOf(const ORVAudioTone& tone) const;
  [[nodiscard]] bool CountsForCurrentTry(const Presentation& p) const;
  [[nodiscard]] bool SearchNeedsTones(std::size_t item, const ItemState& state) const;
  [[nodiscard]] bool SearchPossible() const;
  /// The search staircase of an item rebuilt from its played search tones.
  [[nodiscard]] std::shared_ptr<ORVHearingHelpersDynamic::ORVFreqBand> SearchBand(
      std::size_t item, const ItemState& state) const;
  /// The least number of releases the current round still needs.
  [[nodiscard]] int ExpectedTonesLeft(int round) const;
  [[nodiscard]] bool IsLastRound(int round) const { return round == NumRounds - 1; }
  std::shared_ptr<ORVAudioTone> MakeTone(std::size_t item, int levelDb) const;
  std::shared_ptr<ORVAudioTone> HandOut(std::shared_ptr<ORVAudioTone> tone);
  [[nodiscard]] std::string ScreeningTable() const;
  [[nodiscard]] std::string OutcomeText() const;

  std::vector<Item> items_;
  std::vector<Presentation> history_;
  /// Tries begun per round.
  std::vector<int> attempts_;
  /// First release of each round's latest try, and one past its last.
  std::vector<std::pair<int, int>> roundTones_;
  /// The round's items in their shuffled order, and where the rotation stands.
  std::vector<std::size_t> order_;
  std::size_t rotation_ = 0;
  int tonesSinceCatch_ = 0;
};

}  // namespace ORVHearingHelpersScreening

// ORVAudioToneList: the tone list of one test session and the protocol the
// game drives it with (set-up, rounds of tones, plays, touches, round checks,
// session log, results). The base class is usable on its own: it logs every
// step, splits a session's tones into rounds and checks each finished round;
// the static and adaptive kinds choose the tones and compute the results.
//
// Single-threaded: the game loop calls one operation at a time.
#pragma once

#include <array>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audiometry/ambient_noise_category.hpp"
#include "audiometry/audio_tone.hpp"
#include "audiometry/ear_side.hpp"
#include "audiometry/orv_logger.hpp"
#include "audiometry/orv_object.hpp"
#include "audiometry/tone_list_type.hpp"
#include "base/date_time.hpp"
#include "base/guid.hpp"
#include "base/random.hpp"

namespace ORVHearingHelpers {

class ORVResults;

class ORVAudioToneList {
 public:
  using ToneListType = detail::ToneListType;

  static constexpr std::array<EarSide, 2> EarSideAvailable{EarSide::Left, EarSide::Right};
  static constexpr std::array<int, 5> LevelsAvailable_dB{20, 30, 40, 50, 60};
  static constexpr std::array<int, 7> FreqAvailable_HZ{500, 1000, 2000, 3000, 4000, 6000, 8000};
  inline static const std::string LogBeginJSON = "Begin ORVAudioToneList JSON 2.0";
  inline static const std::string LogEndID = "End Log";
  /// How many of a round's last tones the round check looks at.
  static constexpr int KidGotUpAndWentAwayCount = 5;

  /// Sets AppVersion, Version and the generator, then Initialize().
  ORVAudioToneList();
  virtual ~ORVAudioToneList() = default;
  // A list is one session with one identity and one log: not copied.
  ORVAudioToneList(const ORVAudioToneList&) = delete;
  ORVAudioToneList& operator=(const ORVAudioToneList&) = delete;

  /// The kind named by `type`; nothing for a value without a kind.
  [[nodiscard]] static std::shared_ptr<ORVAudioToneList> ORVAudioToneListFactory(ToneListType type);

  /// Every field back to its initial value: new creation time (now), new
  /// session GUID, empty metadata, default settings, no tones, a new empty
  /// log.
  bool Initialize();
  void InitializeMetaData();
  void SetMetaData(std::string sessionID, int age, std::string gender,
                   ORVUtilities::Guid archiveGuid, std::string platformDeviceType,
                   std::string orvdeviceType, std::string headphoneType);
  /// True for lists made after version 3.190728: young children skip the
  /// frequencies above 4000 Hz.
  [[nodiscard]] bool bDoAgeDependentFreqInitialization() const;
  /// The list's settings and metadata for the session log.
  [[nodiscard]] ORVObject ToLog() const;

  /// One line per tone: the index right-aligned in 6, ", ", the tone's text.
  [[nodiscard]] virtual std::string ToString() const;

  /// Logs the settings (an "InitSession" entry).
  virtual void InitSession();
  /// Starts round `RoundNum` (from 0). A round outside 0 .. NumRounds - 1
  /// gives false and changes and logs nothing.
  virtual bool InitTonesForRound(int RoundNum);
  /// Logs the tone handed out and returns it; nothing gives nothing, unlogged.
  virtual std::shared_ptr<ORVAudioTone> GetNextToneForRound(std::shared_ptr<ORVAudioTone> tone);
  /// Ears x frequencies x levels x repetitions (0 for a negative count,
  /// at most the largest int).
  [[nodiscard]] virtual int TotalNumberOfTones() const;
  /// Sets the tone's presentation time and logs the play; nothing is ignored.
  virtual void LogTonePlay(std::shared_ptr<ORVAudioTone> tone, ORVUtilities::DateTime dt);
  /// Logs a touch; which tone it belongs to is the derived list's choice.
  virtual void LogTouch(ORVUtilities::DateTime dt);
  /// How the Information entry of LogToneInterrupted begins; the session
  /// replay knows the entry by it.
  static constexpr const char* ToneInterruptedText = "Tone interrupted: ";
  /// The tone's last presentation did not reach the ear whole (the output
  /// played silence inside it): it is withdrawn, so that it counts for
  /// nothing. Its presentation time goes back to not presented, its touches
  /// are cleared, and an Information entry says so: ToneInterruptedText,
  /// the tone's key, ": " and `why`. The game presents it again. Nothing for
  /// no tone.
  virtual void LogToneInterrupted(std::shared_ptr<ORVAudioTone> tone, const std::string& why);
  /// True when any of the round's last KidGotUpAndWentAwayCount tones was
  /// touched. On a failure after that many untouched tones `msg` holds the
  /// wrapped too-many-tones-missed message, otherwise it is empty. A round
  /// outside 0 .. NumRounds - 1 gives false with an empty message, unlogged.
  virtual bool ValidateRound(int RoundNum, std::string& msg);
  /// Index of the first tone of round `RoundNum` when `ListCount` tones are
  /// split into `NumberOfRounds` rounds, the first ones one tone longer.
  /// Round NumberOfRounds starts at ListCount. Out-of-range input is clamped:
  /// the round to 0 .. NumberOfRounds, the count to 0 or more; fewer than one
  /// round gives 0.
  [[nodiscard]] virtual int ComputeFirstIndexOfToneForRound(int RoundNum, int NumberOfRounds,
                                                            int ListCount) const;
  /// The tones of round `RoundNum` as indexes into ListOfTones, first and one
  /// past the last: the split of ComputeFirstIndexOfToneForRound over the
  /// tones there are, or a list's own record of the round's latest try.
  [[nodiscard]] virtual std::pair<int, int> TonesOfRound(int RoundNum) const;
  /// The session's summary; empty for the base list.
  virtual std::string SummarizeSessionScoreString(bool fullReport);

  /// Rounds of the session (0 .. NumRounds - 1) whose check passed since the
  /// last InitSession.
  [[nodiscard]] int NumRoundsPassed() const;
  /// A round was begun or checked, but not all of them passed: a test that
  /// stopped (the game or its page was closed or killed) before its last
  /// round, or one still under way. Its results are no outcome, whatever
  /// ResultsAvailable says.
  [[nodiscard]] bool IsUnfinished() const;
  /// "Test not finished: 2 of 4 rounds played.", wrapped to 34 characters,
  /// with its line ends.
  [[nodiscard]] std::string UnfinishedText() const;
  /// False for the base list.
  virtual bool ResultsAvailable();
  /// The indented JSON log between its begin and end lines.
  virtual std::string SessionLog();
  /// The cached results while the log's last entry is a results entry;
  /// otherwise nothing.
  virtual std::shared_ptr<ORVResults> GetResults();

  std::vector<int> AppVersion;
  /// Format version of the list's log object.
  int Version = 3;
  /// Local time at which the list was initialised.
  ORVUtilities::DateTime CreationDateTimeStamp;
  ToneListType MyToneListType = ToneListType::StaticRandomList;
  int NumRounds = 6;
  /// The list's own generator, seeded from the clock at construction.
  ORVUtilities::Random rand;
  /// The round started last.
  int CurrentRound = 0;
  int FirstToneOfCurrentRound = 0;
  /// One past the current round's last tone.
  int FirstToneOfNextRound = 0;
  /// The next tone to hand out in the current round.
  int CurrentToneOfCurrentRound = 0;
  std::vector<EarSide> EarList;
  std::vector<int> FreqList;
  std::vector<int> SoundLevelList;
  int NumTimesForEachFreqLevelPair = 3;
  int MinToneDurationMS = 500;
  int MaxToneDurationMS = 1500;
  int MinTimeToNextToneMS = 2000;
  int MaxTimeToNextToneMS = 3000;
  /// The session's tones in presentation order; the list owns them.
  std::vector<std::shared_ptr<ORVAudioTone>> ListOfTones;
  ORVLogger ListLog;
  std::string SessionID;
  /// The smallest int: age not given.
  int Age = std::numeric_limits<int>::min();
  std::string Gender;
  ORVUtilities::Guid ArchiveGuid;
  ORVUtilities::Guid SessionGuid;
  std::string PlatformDeviceType;
  std::string ORVDeviceType;
  std::string HeadphoneType;
  AmbientNoiseCategory ANCat = AmbientNoiseCategory::NA;
  std::shared_ptr<ORVResults> CachedORVResults;

 private:
  std::set<int> roundsPassed_;  // since the last InitSession
  bool roundsChecked_ = false;  // a round was begun or checked
};

}  // namespace ORVHearingHelpers

// ORVAudioTone: one tone presentation (ear, frequency, level, duration and the
// pause after it), the moment it started to sound and the touches recorded
// for it. Its Heard() rule is the engine's one definition of a response.
#pragma once

#include <string>
#include <vector>

#include "audiometry/ear_side.hpp"
#include "audiometry/orv_object.hpp"
#include "base/date_time.hpp"

namespace ORVHearingHelpers {

class ORVAudioTone {
 public:
  /// Format version of the tone's log object.
  static constexpr int Version = 2;
  inline static const std::string defaultFMT = "2";
  static constexpr char v2DelimiterChar = ',';
  inline static const std::string v2dtFMT = "O";

  /// Left ear, 500 Hz, 20 dB, 500 ms, 1500 ms pause, not presented.
  ORVAudioTone();
  ORVAudioTone(EarSide Ear, int FreqHz, int LevelDB, int ToneDurationMS, int TimeToNextToneMS);

  /// Back to the default tone: not presented, no touches, no index.
  void Init();
  void Init(EarSide Ear, int FreqHz, int LevelDB, int ToneDurationMS, int TimeToNextToneMS);

  /// Ear letter (L, R, B for 0, E otherwise), frequency in 8 digits, level in
  /// 4 digits: "L000010000030". Equal for tones of equal ear, frequency, level.
  [[nodiscard]] std::string Key() const;
  [[nodiscard]] static std::string Key(EarSide ear, int freqHz, int levelDB);

  void LogTonePlay(ORVUtilities::DateTime dt);
  void LogTouch(ORVUtilities::DateTime dt);

  /// True when some touch lies in [0, 1500) ms after the presentation, the
  /// distance rounded to whole milliseconds with halves to even. A distance
  /// beyond 32-bit milliseconds never counts.
  [[nodiscard]] bool Heard() const;
  /// Whether a touch at `touch` lies in the window of a tone presented at
  /// `presentation`: the rule of Heard() for one touch.
  [[nodiscard]] static bool InTouchWindow(const ORVUtilities::DateTime& presentation,
                                          const ORVUtilities::DateTime& touch);

  /// The one-line text form (format "2", also for an empty format):
  /// "Left, 1000, 30, 734, 2456, 2019-10-08T14:23:05.1234567-07:00, 1, 523.4567".
  /// Other format names give the same text.
  [[nodiscard]] std::string ToString(const std::string& fmt = defaultFMT) const;

  /// "Version", "Ear", "FreqHz", "LevelDB", "ToneDurationMS", "TimeToNextToneMS",
  /// then "CatchRelease" and "Rescreen" (Bool true) only where they are set.
  [[nodiscard]] ORVObject ToLog() const;

  EarSide Ear = EarSide::Left;
  int FreqHz = 0;
  int LevelDB = 0;
  int ToneDurationMS = 0;
  int TimeToNextToneMS = 0;
  /// Local time the tone started to sound; MinValue() until it is presented.
  ORVUtilities::DateTime TimeOfPresentation;
  /// Local times of the touches, in the order they came.
  std::vector<ORVUtilities::DateTime> ListOfTouches;
  /// Position in the list's tone sequence, set by a static list; -1 otherwise.
  int IndexOfTone = -1;
  /// A release of bugs that carries no tone (the screening list's check on
  /// touches made without hearing anything): the game plays nothing, and a
  /// touch in its response period is a false touch.
  bool CatchRelease = false;
  /// The first tone of a frequency screened again after it was not passed:
  /// the game says a short re-instruction before it.
  bool Rescreen = false;
  std::string v2DelimiterStr;
};

}  // namespace ORVHearingHelpers

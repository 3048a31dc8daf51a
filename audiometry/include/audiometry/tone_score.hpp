// Score of one ear, frequency and level of a planned session: how many of its
// presentations were heard, and whether that is enough to pass the level.
#pragma once

#include <string>

#include "audiometry/audio_tone.hpp"
#include "audiometry/ear_side.hpp"

namespace ORVHearingHelpersStatic {

class ToneScore {
 public:
  enum class TonePass : int { Yes = 0, No = 1, NA = 2 };

  ToneScore() = default;
  /// Counts 0; ear, frequency and level from the tone; `targetTrials` planned
  /// repetitions.
  ToneScore(const ORVHearingHelpers::ORVAudioTone& tone, int targetTrials);

  void Init(ORVHearingHelpers::EarSide EarSide, int FreqHz, int LevelDB,
            int minInTimeTouchesToPass);

  /// One more presented tone, and one more heard tone when `t` was heard.
  void AddTouch(const ORVHearingHelpers::ORVAudioTone& t);

  /// Yes once more than half the planned repetitions were heard, No once more
  /// than half were missed, NA while neither holds.
  [[nodiscard]] TonePass Pass() const;

  /// The fewest heard tones that pass: numTrials / 2 + 1.
  [[nodiscard]] static int PassCount(int numTrials);
  [[nodiscard]] int PassCount() const;

  /// "Key:{key,12}, Cnt:{presented,4}, InTime:{heard,4}, Pass:{member}".
  [[nodiscard]] std::string ToString() const;

  int m_CntOfTonesPresented = 0;
  int m_CntOfTouchInTime = 0;
  ORVHearingHelpers::EarSide m_EarSide = ORVHearingHelpers::EarSide::Left;
  int m_FreqHz = 0;
  int m_LevelDB = 0;
  int m_minInTimeTouchesToPass = 0;
};

/// "Yes", "No", "NA", or the decimal number of a value without a name.
[[nodiscard]] std::string to_string(ToneScore::TonePass pass);

}  // namespace ORVHearingHelpersStatic

// LevelDBEntry: the tally of heard and missed tones at one ladder level of an
// adaptive band, and the level's three-valued verdict.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "audiometry/audio_tone.hpp"

namespace ORVHearingHelpersDynamic {

class LevelDBEntry {
 public:
  /// Counts the tones of `tones` at `levelDB` once; later changes of the list
  /// are not followed.
  LevelDBEntry(int levelDB,
               const std::vector<std::shared_ptr<ORVHearingHelpers::ORVAudioTone>>& tones);

  /// Heard (true), not heard (false) or undecided (no value): fewer than two
  /// tones are undecided, two must agree, three or more go by the majority with
  /// a tie counting as heard.
  [[nodiscard]] std::optional<bool> LeveldBEntry_Heard() const;

  int LevelDB = 0;
  int CntHeard = 0;
  int CntNotHeard = 0;
  int CntTotal = 0;
};

}  // namespace ORVHearingHelpersDynamic

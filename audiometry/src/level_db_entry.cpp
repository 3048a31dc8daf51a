#include "audiometry/level_db_entry.hpp"

namespace ORVHearingHelpersDynamic {

LevelDBEntry::LevelDBEntry(
    int levelDB, const std::vector<std::shared_ptr<ORVHearingHelpers::ORVAudioTone>>& tones)
    : LevelDB(levelDB) {
  for (const auto& tone : tones) {
    if (!tone || tone->LevelDB != levelDB) continue;
    ++CntTotal;
    if (tone->Heard()) {
      ++CntHeard;
    } else {
      ++CntNotHeard;
    }
  }
}

std::optional<bool> LevelDBEntry::LeveldBEntry_Heard() const {
  if (CntTotal < 2) return std::nullopt;
  if (CntTotal == 2) {
    if (CntHeard == 2) return true;
    if (CntNotHeard == 2) return false;
    return std::nullopt;
  }
  return CntHeard >= CntNotHeard;
}

}  // namespace ORVHearingHelpersDynamic

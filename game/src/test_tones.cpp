#include "game/test_tones.hpp"

#include "assets/calibrated_tones.hpp"

namespace game {

std::shared_ptr<const platform::AudioClip> TestTones::Clip(int freqHz, int levelDb) const {
  const std::optional<int> index = assets::TestToneIndex(freqHz, levelDb);
  if (!index) return nullptr;
  const auto slot = static_cast<std::size_t>(*index);
  return slot < tTone.size() ? tTone[slot] : nullptr;
}

}  // namespace game

#include "game/test_tones.hpp"

#include "content/calibrated_tones.hpp"

namespace game {

std::shared_ptr<const platform::AudioClip> TestTones::Clip(int freqHz, int levelDb) const {
  const auto index = static_cast<std::size_t>(content::TestToneIndex(freqHz, levelDb));
  return index < tTone.size() ? tTone[index] : nullptr;
}

}  // namespace game

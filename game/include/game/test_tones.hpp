// The test-tone clips of scene object "TestTones": 35 pure tones, seven
// frequencies at five levels, in the index layout of assets::TestToneIndex.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/scene/component.hpp"

namespace game {

class TestTones : public platform::Component {
 public:
  /// Set in the scene; index 0 is 8000 Hz at 60 dB, index 34 is 500 Hz at 20 dB.
  std::vector<std::shared_ptr<const platform::AudioClip>> tTone;

  /// The clip of a frequency and level; nullptr for a frequency or level
  /// without a calibrated clip (never another clip in its place), or when
  /// the scene left the slot empty.
  [[nodiscard]] std::shared_ptr<const platform::AudioClip> Clip(int freqHz, int levelDb) const;
};

}  // namespace game

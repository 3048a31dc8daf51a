// SpecialBonus: the pop-up at a special bug's end; it starts the special
// sound and leaves like the other score pop-ups.
#pragma once

#include "game/popup_motion.hpp"

namespace game {

class SpecialBonus : public PopupMotion {
 public:
  SpecialBonus() : PopupMotion({0, 0, -2, 2, -2, 2, 0.3}) {}

  /// Template of the sound object (a SpecialAudio).
  platform::GameObject* specialAudioPref = nullptr;

  void Start() override;
};

}  // namespace game

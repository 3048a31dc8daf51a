// SpeedBonus: the points for a quick first touch (under 0.5 s after the tone
// started), added to the game score the moment the pop-up is created and
// shown on it: trunc((1 - response time) x 10) x 10, so 50 to 100.
#pragma once

#include <cstdint>

#include "game/popup_motion.hpp"

namespace platform {
class TextMesh;
}

namespace game {

class GameflowState;

class SpeedBonus : public PopupMotion {
 public:
  SpeedBonus() : PopupMotion({-2, 2, 0, 0, -2, 2, 0.3}) {}

  GameflowState* gameFlow = nullptr;
  /// Its text; the first text on the pop-up when left empty.
  platform::TextMesh* multText = nullptr;
  /// The bonus points (not a time).
  int32_t responseTime = 0;

  void Awake() override;
  void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace game

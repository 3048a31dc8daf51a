// Multiplier: the pop-up "x n" after one swipe put n >= 2 bugs into the jar;
// the more bugs, the redder its yellow.
#pragma once

#include <cstdint>

#include "game/popup_motion.hpp"

namespace platform {
class TextMesh;
}

namespace game {

class GameflowState;

class Multiplier : public PopupMotion {
 public:
  Multiplier() : PopupMotion({2, 4, 2, 4, -5, 5, 0.3}) {}

  GameflowState* gameFlow = nullptr;
  /// Its text; the first text on the pop-up when left empty.
  platform::TextMesh* multText = nullptr;
  int32_t mult = 0;

  void Awake() override;
  void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace game

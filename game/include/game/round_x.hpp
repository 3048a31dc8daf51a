// RoundX: the round banner at a round's first tone, "Round " and the 1-based
// round number. The scene may localize the banner after its creation; in the
// first frame the number at its end is written again, so a localized text
// keeps the right number (also for rounds of two or more digits).
#pragma once

#include <cstdint>

#include "game/popup_motion.hpp"

namespace platform {
class TextMesh;
}

namespace game {

class GameflowState;

class RoundX : public PopupMotion {
 public:
  RoundX() : PopupMotion({2, 4, 2, 4, -5, 5, 0.6}) {}

  GameflowState* gameFlow = nullptr;
  /// Its text; the first text on the banner when left empty.
  platform::TextMesh* roundText = nullptr;
  /// 1-based.
  int32_t round = 0;
  bool bRoundNumHasBeenUpdated = false;

  void Awake() override;
  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  void BeforeTumble() override;
};

}  // namespace game

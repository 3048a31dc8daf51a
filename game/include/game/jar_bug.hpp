// JarBug: a caught bug glowing in the jar. It sits at the jar's place
// (objects tagged "JarAnimator") that holds the fewest bugs so far (one of
// them at random), a little off its centre, so that the bugs of a round
// stay apart instead of heaping into one glowing blob.
#pragma once

#include <vector>

#include "platform/scene/component.hpp"

namespace game {

class JarBug : public platform::Component {
 public:
  std::vector<platform::GameObject*> animators;
  platform::GameObject* animator = nullptr;
  /// How far off its place's centre it sits, at most, on each axis (local
  /// units of the place).
  float spread = 0.35f;

  void Awake() override;
};

}  // namespace game

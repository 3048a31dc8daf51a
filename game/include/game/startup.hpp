// startup: the opening screen. The back button ("escape") quits; a touch
// fades the opening music out by 0.005 a frame and then switches to the game
// scene (build index 1) at once, whose title takes the same touch as its own.
#pragma once

#include <functional>

#include "platform/scene/component.hpp"

namespace platform {
class AudioSourceComponent;
}

namespace game {

/// Set by the opening screen's touch: the game's own title takes it for its
/// touch, so that one tap goes on to the mode selection.
struct OpeningTouched {
  bool touched = false;
};

class startup : public platform::Component {
 public:
  /// The audio source of the object "Music".
  platform::AudioSourceComponent* music = nullptr;
  bool fade = false;
  float volume = 0;
  /// When set, the switch to the game scene waits after the fade until it
  /// says yes (the browser's sounds still being made elsewhere).
  std::function<bool()> readyToLoad;

  void Start() override;
  void Update() override;
};

}  // namespace game

// BugPing: the sound of a catch, at a random pitch; its audio source plays by
// itself when the ping is created. It removes itself after 1.5 s. The pings
// of one swing (created within 0.1 s) sound each at half the volume of the
// one before, so a swing through many bugs does not add up to a blast.
#pragma once

#include "platform/scene/component.hpp"

namespace platform {
class AudioSourceComponent;
}

namespace game {

class BugPing : public platform::Component {
 public:
  platform::AudioSourceComponent* audioSource = nullptr;
  /// Game-clock seconds of its creation.
  double destroyTime = 0;

  void Awake() override;
  void Update() override;
};

}  // namespace game

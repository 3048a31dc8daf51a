// NetTriggerCatch: the child's net. A touch swipes it (one of the swipe
// animations "NetAnim01" and "NetAnim02", a swoosh at a random pitch, an
// effort sound) while the game allows a catch and the net is shown.
//
// The net catches only while it swipes: its catching part's trigger volume
// (the collider beside the BugCollisionChecker among the net's children) is
// switched on while a swipe animation runs and off at rest, so a bug that
// flies through a resting net is not caught, and one already inside when a
// swipe starts is. A touch that lands on a bug (within kReach of where it
// flies, in the world's plane) catches that bug too: a child aims at the bug,
// not at the net.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/component.hpp"

namespace platform {
class Animation;
class AudioSourceComponent;
class Collider;
}  // namespace platform

namespace game {

class EffortClips;

class NetTriggerCatch : public platform::Component {
 public:
  platform::Animation* anim = nullptr;
  std::vector<std::string> netAni{"NetAnim01", "NetAnim02"};
  /// The child "Net" and its swoosh.
  platform::GameObject* net = nullptr;
  platform::AudioSourceComponent* audioSource = nullptr;
  platform::GameObject* effortAudioGO = nullptr;
  platform::AudioSourceComponent* effortAudio = nullptr;
  EffortClips* effort = nullptr;
  /// Whether a touch swipes the net; only the game sets it.
  bool canCatch = false;
  /// How near (world units) a touch must land to a bug to catch it: about a
  /// fingertip on a tablet, with the bug's flight during a child's reaction.
  static constexpr float kReach = 1.5f;

  /// 0 and 1 choose the animation, 2 one of them at random.
  void netSwipe(int32_t anima);
  /// Whether a swipe animation is running (the net can catch).
  [[nodiscard]] bool isSwiping() const;

  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void FindParts();
  void ArmCatchVolume();
  /// Catches the bug nearest to where the touch of this frame landed, if it
  /// is within reach.
  void CatchAtTouch();

  platform::Collider* catchVolume_ = nullptr;
};

}  // namespace game

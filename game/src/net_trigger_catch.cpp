#include "game/net_trigger_catch.hpp"

#include <cmath>

#include "game/bug_collision_checker.hpp"
#include "game/effort_clips.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/app.hpp"
#include "platform/core/random.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/animation.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/physics.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/screen_frame.hpp"

namespace game {

void NetTriggerCatch::OnEnable() {
  FindParts();
}

void NetTriggerCatch::FindParts() {
  net = gameObject().FindChild("Net");
  audioSource = net != nullptr ? net->GetComponent<platform::AudioSourceComponent>() : nullptr;
  if (effortAudioGO != nullptr) {
    effortAudio = effortAudioGO->GetComponent<platform::AudioSourceComponent>();
    effort = effortAudioGO->GetComponent<EffortClips>();
  }
  anim = gameObject().GetComponent<platform::Animation>();
  const auto* checker = gameObject().GetComponentInChildren<BugCollisionChecker>(true);
  catchVolume_ =
      checker != nullptr ? checker->gameObject().GetComponent<platform::Collider>() : nullptr;
  ArmCatchVolume();
}

void NetTriggerCatch::Update() {
  if (input().GetPointerDown() && net != nullptr && net->activeInHierarchy() && canCatch) {
    netSwipe(2);
    CatchAtTouch();
  }
}

void NetTriggerCatch::CatchAtTouch() {
  auto* checker = gameObject().GetComponentInChildren<BugCollisionChecker>(true);
  platform::Vector3 touched;
  if (checker == nullptr ||
      !platform::ScreenToWorld(app().drawList(), input().pointerDownPosition(), touched)) {
    return;
  }
  platform::GameObject* nearest = nullptr;
  float nearestDistance = kReach;
  for (platform::GameObject* bug : scene().FindGameObjectsWithTag("Bug")) {
    if (!bug->activeInHierarchy()) continue;
    const platform::Vector3 at = bug->position();
    const float distance = std::hypot(at.x - touched.x, at.y - touched.y);
    if (distance <= nearestDistance) {
      nearest = bug;
      nearestDistance = distance;
    }
  }
  if (nearest != nullptr) checker->Catch(*nearest, nearest->position());
}

void NetTriggerCatch::LateUpdate() {
  ArmCatchVolume();
}

bool NetTriggerCatch::isSwiping() const {
  return anim != nullptr && anim->isPlaying();
}

void NetTriggerCatch::ArmCatchVolume() {
  // Switched after the frame's contacts: a swipe started in this frame
  // catches from the next one, when its first pose shows.
  if (catchVolume_ == nullptr) {
    const auto* checker = gameObject().GetComponentInChildren<BugCollisionChecker>(true);
    if (checker == nullptr) return;
    catchVolume_ = checker->gameObject().GetComponent<platform::Collider>();
  }
  if (catchVolume_ != nullptr) catchVolume_->SetEnabled(isSwiping());
}

void NetTriggerCatch::netSwipe(int32_t anima) {
  // A net put together after it was enabled finds its parts at its first swipe.
  if (anim == nullptr || (effortAudioGO != nullptr && effortAudio == nullptr)) FindParts();
  if (anima == 2) anima = random().Range(0, 2);
  if (anima < 0 || static_cast<std::size_t>(anima) >= netAni.size()) return;
  if (anim != nullptr) anim->Play(netAni[static_cast<std::size_t>(anima)]);
  // Each swing starts its swoosh and effort afresh instead of over the last
  // ones: quick taps must not pile the sounds up into a blast.
  if (audioSource != nullptr) {
    audioSource->SetPitch(random().Range(0.8f, 1.0f));
    audioSource->Play();
  }
  if (effortAudio != nullptr && effort != nullptr && !effort->effortClips.empty()) {
    const int pick = random().Range(0, static_cast<int>(effort->effortClips.size()));
    effortAudio->SetClip(effort->effortClips[static_cast<std::size_t>(pick)]);
    effortAudio->Play();
  }
}

void NetTriggerCatch::RemapReferences(const platform::CloneMap& map) {
  anim = map(anim);
  net = map(net);
  audioSource = map(audioSource);
  effortAudioGO = map(effortAudioGO);
  effortAudio = map(effortAudio);
  effort = map(effort);
}

}  // namespace game

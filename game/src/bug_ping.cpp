#include "game/bug_ping.hpp"

#include "platform/audio_source_component.hpp"
#include "platform/game_object.hpp"
#include "platform/random.hpp"
#include "platform/scene.hpp"
#include "platform/time.hpp"

namespace game {

void BugPing::Awake() {
  audioSource = gameObject().GetComponent<platform::AudioSourceComponent>();
  if (audioSource != nullptr) audioSource->SetPitch(random().Range(0.9f, 1.25f));
  destroyTime = time().time;
}

void BugPing::Update() {
  if (time().time > destroyTime + 1.5) scene().Destroy(&gameObject());
}

}  // namespace game

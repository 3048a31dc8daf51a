#include "game/bug_ping.hpp"

#include <cmath>

#include "platform/core/app.hpp"

#include "platform/audio/audio_source_component.hpp"
#include "platform/core/random.hpp"
#include "platform/core/time.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace game {

namespace {
// Pings that start together: one swing through several bugs.
struct PingsTogether {
  double lastAt = -1;
  int count = 0;
};
constexpr double kTogetherSeconds = 0.1;
}  // namespace

void BugPing::Awake() {
  audioSource = gameObject().GetComponent<platform::AudioSourceComponent>();
  if (audioSource != nullptr) audioSource->SetPitch(random().Range(0.9f, 1.25f));
  destroyTime = time().time;
  // Each further ping of one swing at half the last one's volume: together
  // they stay below twice one ping, however many bugs the swing caught.
  PingsTogether& together = app().Global<PingsTogether>();
  together.count = time().time - together.lastAt < kTogetherSeconds ? together.count + 1 : 0;
  together.lastAt = time().time;
  if (audioSource != nullptr && together.count > 0) {
    const bool playing = audioSource->IsPlaying();
    audioSource->Stop();
    audioSource->SetVolume(audioSource->Volume() *
                           std::pow(0.5f, static_cast<float>(together.count)));
    if (playing) audioSource->Play();
  }
}

void BugPing::Update() {
  if (time().time > destroyTime + 1.5) scene().Destroy(&gameObject());
}

}  // namespace game

#include "game/startup.hpp"

#include "platform/audio/audio_source_component.hpp"
#include "platform/core/app.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace game {

namespace {
constexpr int kGameScene = 1;
constexpr float kFadeStep = 0.005f;
}  // namespace

void startup::Start() {
  const platform::GameObject* object = scene().Find("Music");
  music = object != nullptr ? object->GetComponent<platform::AudioSourceComponent>() : nullptr;
}

void startup::Update() {
  if (input().GetKey("escape")) app().Quit();
  if (input().GetPointerDown() && !fade) {
    volume = music != nullptr ? music->Volume() : 0;
    fade = true;
    app().Global<OpeningTouched>().touched = true;
  }
  if (!fade) return;
  if (volume > 0) {
    volume -= kFadeStep;
    // What float rounding leaves after the last step is silence, so a fade
    // from full volume takes 200 frames, not 201.
    if (volume < kFadeStep / 2) volume = 0;
    if (music != nullptr) music->SetVolume(volume);
  } else if (!readyToLoad || readyToLoad()) {
    app().LoadScene(kGameScene);
  }
}

}  // namespace game

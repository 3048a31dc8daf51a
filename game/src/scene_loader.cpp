#include "game/scene_loader.hpp"

#include "platform/app.hpp"
#include "platform/game_object.hpp"
#include "platform/math.hpp"
#include "platform/step_sequence.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"

namespace game {

namespace {
constexpr int kGameScene = 1;
}

void SceneLoader::Update() {
  if (loadingText == nullptr)
    loadingText = gameObject().GetComponentInChildren<platform::Text>(true);
  if (go && !loadScene) {
    loadScene = true;
    if (loadingText != nullptr) loadingText->text = "Loading...";
    StartSequence(platform::StepSequence()
                      .Wait(3)
                      .Do([this] { load_ = app().LoadSceneAsync(kGameScene); })
                      .WaitUntil([this] { return load_ == nullptr || load_->isDone(); }));
    go = false;
  }
  if (loadScene && loadingText != nullptr) {
    loadingText->color.a = platform::PingPong(static_cast<float>(time().time), 1.0f);
  }
}

void SceneLoader::RemapReferences(const platform::CloneMap& map) {
  loadingText = map(loadingText);
}

}  // namespace game

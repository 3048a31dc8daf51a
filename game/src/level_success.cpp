#include "game/level_success.hpp"

#include "flow_state/find_gameflow.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/random.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace game {

namespace {

template <class T, std::size_t N>
T Pick(platform::Random& random, const std::array<T, N>& from) {
  return from[static_cast<std::size_t>(random.Range(0, static_cast<int>(N)))];
}

}  // namespace

void LevelSuccess::Start() {
  started_ = true;
  gameflow = FindGameflow(scene());
  chord = gameObject().GetComponent<platform::AudioSourceComponent>();
  if (chord != nullptr && !clips.empty()) {
    chord->SetClip(
        clips[static_cast<std::size_t>(random().Range(0, static_cast<int>(clips.size())))]);
    chord->Play();
  }
  const platform::GameObject* voObject = scene().Find("VO");
  vo = voObject != nullptr ? voObject->GetComponent<platform::AudioSourceComponent>() : nullptr;
  if (gameflow == nullptr) return;
  // Runs before the game moves on to the next round, so currentRound is
  // still the round just counted.
  const bool lastRound = gameflow->numRounds == gameflow->currentRound + 1;
  SayLine(lastRound ? kFinalSuccessLine : Pick(random(), successClips));
}

void LevelSuccess::Update() {
  if (chord == nullptr || !chord->IsPlaying()) scene().Destroy(&gameObject());
}

void LevelSuccess::OnDisable() {
  if (!started_ || IsGoingAway(gameflow)) return;
  // By now the game has moved currentRound on.
  const int32_t round = gameflow->currentRound;
  if (round != 0 && round != gameflow->numRounds && gameflow->gameState != gamestate::game &&
      vo != nullptr) {
    SayLine(Pick(random(), nextLanternClips));
  } else if (round == gameflow->numRounds) {
    const platform::GameObject* music = scene().Find("Music");
    if (auto* source =
            music != nullptr ? music->GetComponent<platform::AudioSourceComponent>() : nullptr) {
      source->SetVolume(0.75f);
      source->Play();
    }
  }
}

void LevelSuccess::SayLine(assets::VoiceLine line) {
  if (vo == nullptr) return;
  vo->SetClip(gameflow->voClip(line));
  vo->Play();
}

}  // namespace game

// Gameflow: the fades of the title music and the game music, and the ambient
// sounds that follow the title.
#include <memory>

#include "game/gameflow.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/time.hpp"
#include "platform/scene/step_sequence.hpp"

namespace game {

namespace {
constexpr float kTitleFadeSeconds = 1.5f;
constexpr float kMusicFloor = 0.1f;
constexpr float kMusicStep = 0.01f;
}  // namespace

void Gameflow::fadeTitleMusic() {
  FadeOut(titleMusic, kTitleFadeSeconds);
  Invoke("activateAmbientSfx", kTitleFadeSeconds);
}

void Gameflow::activateAmbientSfx() {
  ambientWanted_ = true;
  if (!TonesMayPlay()) SetActive(ambientSfxGO, true);
}

bool Gameflow::TonesMayPlay() const {
  return gameState == gamestate::intro || gameState == gamestate::introPart2 ||
         gameState == gamestate::introPart3 || gameState == gamestate::game;
}

void Gameflow::KeepTonesAlone() {
  // From the tutorial (its sample tone) to the end of a round nothing but
  // the voice may sound beside a tone: music and the night's crickets and
  // water (which sit in the band of the 4000 Hz tones) would mask the
  // softest ones.
  const bool tonesMayPlay = TonesMayPlay();
  if (tonesMayPlay) {
    if (titleMusic && titleMusic->IsPlaying()) titleMusic->Stop();
    if (music && music->IsPlaying()) music->Stop();
  }
  if (tonesMayPlay == tonesMayPlayBefore_) return;
  tonesMayPlayBefore_ = tonesMayPlay;
  if (tonesMayPlay) {
    SetActive(ambientSfxGO, false);
  } else if (ambientWanted_) {
    SetActive(ambientSfxGO, true);
  }
}

void Gameflow::FadeOut(platform::AudioSourceComponent* source, float FadeTime) {
  if (!source) return;
  auto startVolume = std::make_shared<float>(source->Volume());
  StartSequence(platform::StepSequence().While([this, source, startVolume, FadeTime] {
    if (source->Volume() > 0) {
      const auto delta = static_cast<float>(time().deltaTime);
      source->SetVolume(source->Volume() - *startVolume * delta / FadeTime);
      return true;
    }
    source->Stop();
    source->SetVolume(*startVolume);
    return false;
  }));
}

void Gameflow::fadeMusic() {
  if (!music) return;
  StartSequence(platform::StepSequence().While([this] {
    if (music->Volume() > kMusicFloor) {
      music->SetVolume(music->Volume() - kMusicStep);
      return true;
    }
    music->Stop();
    return false;
  }));
}

}  // namespace game

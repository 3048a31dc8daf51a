// The audio settings screen's samples: a test-tone loop through five clips
// (to judge the levels by ear), a sample per group played while its slider is
// dragged, and the ambient noise meter's switch (stored at each change, and
// handed to the NoiseMonitor, which starts or stops the microphone).
#pragma once

#include <array>
#include <memory>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/ui.hpp"

namespace settings {

class NoiseMonitor;

class audioAudition : public platform::Component {
 public:
  audioAudition();
  std::array<std::shared_ptr<const platform::AudioClip>, 5> tTones{};
  int tTonesIndex = 0;
  bool tTonesPlaying = false;
  platform::GameObject* tTonesAudGO = nullptr;
  platform::GameObject* voAudGO = nullptr;
  platform::GameObject* sfxAudGO = nullptr;
  platform::GameObject* musicAudGO = nullptr;
  platform::AudioSourceComponent* tTonesAud = nullptr;
  platform::AudioSourceComponent* voAud = nullptr;
  platform::AudioSourceComponent* sfxAud = nullptr;
  platform::AudioSourceComponent* musicAud = nullptr;
  platform::Toggle* toggleEnableAmbientNoiseMeter = nullptr;
  platform::GameObject* imageEnableAmbientNoiseMeter = nullptr;
  platform::Text* tToneButtonText = nullptr;
  /// Found as the object "NoiseMonitor" when left empty.
  NoiseMonitor* noiseMonitor = nullptr;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void playTestTones();
  /// The switch's action: the screener's own act, so the microphone may be
  /// asked for.
  void OnToggleEnableAmbientNoiseMeter();

 private:
  void FindSources();
  void ApplyMeterSwitch(bool userAsked);
};

}  // namespace settings

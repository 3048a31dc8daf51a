#include "settings/audio_audition.hpp"

#include "platform/core/app.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "settings/noise_monitor.hpp"
#include "settings/settings_store.hpp"

namespace settings {

namespace {

platform::AudioSourceComponent* SourceOf(platform::GameObject* object) {
  return object ? object->GetComponent<platform::AudioSourceComponent>() : nullptr;
}

void Stop(platform::AudioSourceComponent* source) {
  if (source) source->Stop();
}

}  // namespace

audioAudition::audioAudition() {
  Expose("playTestTones", &audioAudition::playTestTones);
  Expose("OnToggleEnableAmbientNoiseMeter", &audioAudition::OnToggleEnableAmbientNoiseMeter);
}

void audioAudition::FindSources() {
  if (!tTonesAud) tTonesAud = SourceOf(tTonesAudGO);
  if (!voAud) voAud = SourceOf(voAudGO);
  if (!sfxAud) sfxAud = SourceOf(sfxAudGO);
  if (!musicAud) musicAud = SourceOf(musicAudGO);
  if (!noiseMonitor) {
    if (platform::GameObject* object = scene().Find("NoiseMonitor"))
      noiseMonitor = object->GetComponent<NoiseMonitor>();
  }
}

void audioAudition::Awake() {
  FindSources();
}

void audioAudition::Start() {
  FindSources();
  tTonesIndex = 0;
}

void audioAudition::OnEnable() {
  FindSources();
  if (!toggleEnableAmbientNoiseMeter) return;
  // Bound once, however often the screen opens.
  toggleEnableAmbientNoiseMeter->onValueChanged.Remove(
      this, &audioAudition::OnToggleEnableAmbientNoiseMeter);
  toggleEnableAmbientNoiseMeter->onValueChanged.Bind(
      this, &audioAudition::OnToggleEnableAmbientNoiseMeter);
  toggleEnableAmbientNoiseMeter->SetIsOnWithoutNotify(
      SettingsStore::GetStoredBool(app().store(), ORVTags::AmbientNoiseToggleSetting));
  ApplyMeterSwitch(false);
}

void audioAudition::OnDisable() {
  tTonesPlaying = false;
  for (auto* source : {tTonesAud, voAud, sfxAud, musicAud}) Stop(source);
}

void audioAudition::Update() {
  if (!tTonesPlaying || !tTonesAud || tTonesAud->IsPlaying()) return;
  tTonesIndex = (tTonesIndex + 1) % 5;
  tTonesAud->SetClip(tTones[static_cast<std::size_t>(tTonesIndex)]);
  tTonesAud->Play();
}

void audioAudition::playTestTones() {
  FindSources();
  if (!tTonesAud) return;
  if (tTonesPlaying) {
    tTonesAud->Stop();
    tTonesPlaying = false;
    if (tToneButtonText) tToneButtonText->text = "Play Test Tones";
  } else {
    tTonesAud->Play();
    tTonesPlaying = true;
    if (tToneButtonText) tToneButtonText->text = "Stop";
  }
}

void audioAudition::OnToggleEnableAmbientNoiseMeter() {
  ApplyMeterSwitch(true);
}

void audioAudition::ApplyMeterSwitch(bool userAsked) {
  if (!toggleEnableAmbientNoiseMeter) return;
  const bool on = toggleEnableAmbientNoiseMeter->isOn();
  if (imageEnableAmbientNoiseMeter) imageEnableAmbientNoiseMeter->SetActive(on);
  SettingsStore::SaveStoredSetting(app().store(), on, ORVTags::AmbientNoiseToggleSetting);
  if (noiseMonitor) noiseMonitor->SetEnabled(on, userAsked);
}

}  // namespace settings

#include "settings/mixer_control.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets/headphone_calibration_data.hpp"
#include "float_text.hpp"
#include "flow_state/find_gameflow.hpp"
#include "platform/core/app.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "settings/audio_audition.hpp"
#include "settings/menus.hpp"

namespace settings {

namespace {

void PlaySample(platform::AudioSourceComponent* sample) {
  if (sample && !sample->IsPlaying()) sample->Play();
}

// The whole text must be a finite number in 0..100.
bool ParseSetting(const std::string& text, float& setting) {
  if (text.empty()) return false;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return false;
  if (value < 0.0f || value > 100.0f) return false;
  setting = value;
  return true;
}

}  // namespace

MixerControl::MixerControl() {
  Expose("MasterVolUp", &MixerControl::MasterVolUp);
  Expose("MasterVolDown", &MixerControl::MasterVolDown);
  Expose("ResetMasterVol", &MixerControl::ResetMasterVol);
}

float MixerControl::MasterDb(float setting) {
  return std::min(0.0f, std::clamp(setting, 0.0f, 100.0f) * 80.0f / 100.0f - 80.0f);
}

void MixerControl::Find() {
  if (!mixer) mixer = &app().mixer();
  if (!gameflow) gameflow = game::FindGameflow(scene());
  if (!audioAud && audioSettingsGO)
    audioAud = audioSettingsGO->GetComponentInChildren<audioAudition>(true);
  if (!menus) {
    if (auto* canvas = scene().Find("MenuCanvas")) menus = canvas->GetComponent<Menus>();
  }
}

void MixerControl::Start() {
  Find();
}

void MixerControl::setVoVol(float lvl) {
  Find();
  mixer->SetFloat("voVol", lvl);
  if (gameflow) gameflow->voLevel = lvl;
  if (audioAud) PlaySample(audioAud->voAud);
}

void MixerControl::setSfxVol(float lvl) {
  Find();
  mixer->SetFloat("sfxVol", lvl);
  if (gameflow) gameflow->sfxLevel = lvl;
  if (audioAud) PlaySample(audioAud->sfxAud);
}

void MixerControl::setMusicVol(float lvl) {
  Find();
  mixer->SetFloat("musicVol", lvl);
  if (gameflow) gameflow->musicLevel = lvl;
  if (audioAud) PlaySample(audioAud->musicAud);
}

void MixerControl::setAmbientSfxVol(float lvl) {
  Find();
  mixer->SetFloat("ambientSfxVol", lvl);
  if (gameflow) gameflow->ambientSfxLevel = lvl;
}

void MixerControl::ApplyMaster(float setting) {
  const float db = MasterDb(setting);
  mixer->SetFloat("masterVol", db);
  if (gameflow) gameflow->masterLevel = db;
  if (menus) menus->saveMasterLevelSetting();
}

void MixerControl::setMasterVol(float lvl) {
  Find();
  if (!std::isfinite(lvl)) return;
  if (masterVolPlaceHolderText) masterVolPlaceHolderText->text = detail::FloatText(lvl);
  if (masterVolText) masterVolText->SetTextWithoutNotify("");
  ApplyMaster(lvl);
}

void MixerControl::setMasterVolFromInput(const std::string& lvlStr) {
  Find();
  if (masterVolPlaceHolderText) masterVolPlaceHolderText->text = lvlStr;
  float setting = 0;
  if (!ParseSetting(lvlStr, setting)) return;
  if (masterVolSlider) masterVolSlider->SetValueWithoutNotify(setting);
  ApplyMaster(setting);
}

void MixerControl::MasterVolUp() {
  Find();
  if (!masterVolSlider) return;
  const float next = std::min(masterVolSlider->value() + volDelta, masterVolSlider->maxValue);
  masterVolSlider->SetValueWithoutNotify(next);
  setMasterVol(next);
  setMasterVolFromInput(detail::FloatText(next));
}

void MixerControl::MasterVolDown() {
  Find();
  if (!masterVolSlider) return;
  const float next = std::max(masterVolSlider->value() - volDelta, masterVolSlider->minValue);
  masterVolSlider->SetValueWithoutNotify(next);
  setMasterVol(next);
  setMasterVolFromInput(detail::FloatText(next));
}

void MixerControl::ResetMasterVol() {
  Find();
  const int setting = HeadphoneCalibrationData::GetCalibrationSetting(
      HeadphoneCalibrationData::GetDeviceType(app().deviceInfo()),
      gameflow ? gameflow->headphoneType : headphonetype::Other);
  if (masterVolSlider) masterVolSlider->SetValueWithoutNotify(static_cast<float>(setting));
  setMasterVol(static_cast<float>(setting));
  setMasterVolFromInput(std::to_string(setting));
}

}  // namespace settings

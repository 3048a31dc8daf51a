#include "settings/microphone_setting.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets/headphone_calibration_data.hpp"
#include "float_text.hpp"
#include "flow_state/find_gameflow.hpp"
#include "flow_state/gameflow_state.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/text/localization.hpp"
#include "platform/ui/ui.hpp"
#include "settings/noise_monitor.hpp"

namespace settings {

namespace {

// The thresholds' range on the panel, in dB over the permissible levels.
constexpr float kLowestThreshold = 0;
constexpr float kHighestThreshold = 20;
constexpr float kThresholdStep = 1;

// The whole text must be a finite number.
bool ParseNumber(const std::string& text, float& number) {
  if (text.empty()) return false;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return false;
  number = value;
  return true;
}

bool IsGenericApple(devicetype device) {
  return device == devicetype::iPhone || device == devicetype::iPad;
}

float Usable(float stored, const std::string& tag, devicetype device) {
  if (std::isfinite(stored)) return stored;
  const float fallback = microphoneSetting::GetDefaultSetting(tag, device);
  platform::Console::LogWarning("settings: " + microphoneSetting::storeFilename + ": " + tag +
                                " is not a number; the default " + detail::FloatText(fallback) +
                                " is used");
  return fallback;
}

}  // namespace

std::string microphoneSetting::storeFilenameAndParam(const std::string& filename,
                                                     const std::string& parameter) {
  return platform::StoreKey{filename, parameter}.Path();
}

void microphoneSetting::SaveStoredSetting(platform::SaveStore& store, const std::string& tag,
                                          float micSetting) {
  store.Save(storeFilenameAndParam(storeFilename, tag), micSetting);
}

float microphoneSetting::GetStoredSetting(const platform::SaveStore& store, const std::string& tag,
                                          devicetype device) {
  const std::string path = storeFilenameAndParam(storeFilename, tag);
  if (!store.Exists(path)) return GetDefaultSetting(tag, device);
  return Usable(store.Load<float>(path), tag, device);
}

float microphoneSetting::GetStoredSetting(const platform::StoreSnapshot& snapshot,
                                          const std::string& tag, devicetype device) {
  if (!snapshot.TagExists(tag)) return GetDefaultSetting(tag, device);
  return Usable(snapshot.Load<float>(tag), tag, device);
}

float microphoneSetting::GetDefaultSetting(const std::string& tag, devicetype device) {
  const bool iosGeneric = IsGenericApple(device);
  if (tag == storeTagMicWarnSetting) return iosGeneric ? 3.0f : 4.0f;
  if (tag == storeTagMicTooLoudSetting && iosGeneric) return 6.0f;
  return 8.0f;
}

microphoneSetting::microphoneSetting() {
  Expose("MicWarnUp", &microphoneSetting::MicWarnUp);
  Expose("MicWarnDown", &microphoneSetting::MicWarnDown);
  Expose("MicTooLoudUp", &microphoneSetting::MicTooLoudUp);
  Expose("MicTooLoudDown", &microphoneSetting::MicTooLoudDown);
  Expose("ResetMicSettings", &microphoneSetting::ResetMicSettings);
  Expose("calibrateMicrophone", &microphoneSetting::calibrateMicrophone);
  Expose("forgetMicrophoneCalibration", &microphoneSetting::forgetMicrophoneCalibration);
}

void microphoneSetting::OnEnable() {
  if (gameFlow == nullptr) gameFlow = game::FindGameflow(scene());
  if (microphonesetting == nullptr) {
    microphonesetting = scene().Find("MicrophoneCalibration");
    if (gameFlow != nullptr) {
      gameFlow->DebugLog(microphonesetting == nullptr
                             ? "microphonesetting in microphoneSettingis null."
                             : "microphonesetting in microphoneSetting was null, suitable object "
                               "MicrophoneCalibration was found.");
    }
  }
  if (monitor == nullptr) {
    if (platform::GameObject* object = scene().Find("NoiseMonitor"))
      monitor = object->GetComponent<NoiseMonitor>();
  }
  // Nothing to calibrate on a device without a microphone.
  if (app().microphone().State() == platform::MicrophoneState::Absent) {
    if (microphonesetting != nullptr) microphonesetting->SetActive(false);
    return;
  }
  ShowValues();
  ShowCalibration();
}

void microphoneSetting::Set(SettingType type, float value) {
  if (gameFlow == nullptr || !std::isfinite(value)) return;
  value = std::clamp(value, kLowestThreshold, kHighestThreshold);
  const bool warn = type == SettingType::warn;
  (warn ? gameFlow->MicWarnSetting : gameFlow->MicTooLoudSetting) = value;
  SaveStoredSetting(app().store(), warn ? storeTagMicWarnSetting : storeTagMicTooLoudSetting,
                    value);
  ShowValues();
}

void microphoneSetting::ShowValues() {
  if (gameFlow == nullptr) return;
  const auto show = [](platform::Slider* slider, platform::InputField* field, platform::Text* text,
                       float value) {
    if (slider != nullptr) {
      slider->minValue = kLowestThreshold;
      slider->maxValue = kHighestThreshold;
      slider->SetValueWithoutNotify(value);
    }
    if (field != nullptr && !field->isFocused()) field->SetTextWithoutNotify("");
    if (text != nullptr) text->text = detail::FloatText(value) + " dB";
  };
  show(SliderMicWarnSetting, InputFieldMicWarnSetting, TextMicWarnSetting,
       gameFlow->MicWarnSetting);
  show(SliderMicTooLoudSetting, InputFieldMicTooLoudSetting, TextMicTooLoudSetting,
       gameFlow->MicTooLoudSetting);
}

void microphoneSetting::setMicWarn(float value) {
  Set(SettingType::warn, value);
}

void microphoneSetting::setMicTooLoud(float value) {
  Set(SettingType::tooloud, value);
}

void microphoneSetting::setMicWarnFromInput(const std::string& text) {
  float value = 0;
  if (ParseNumber(text, value)) Set(SettingType::warn, value);
}

void microphoneSetting::setMicTooLoudFromInput(const std::string& text) {
  float value = 0;
  if (ParseNumber(text, value)) Set(SettingType::tooloud, value);
}

void microphoneSetting::MicWarnUp() {
  if (gameFlow) Set(SettingType::warn, gameFlow->MicWarnSetting + kThresholdStep);
}

void microphoneSetting::MicWarnDown() {
  if (gameFlow) Set(SettingType::warn, gameFlow->MicWarnSetting - kThresholdStep);
}

void microphoneSetting::MicTooLoudUp() {
  if (gameFlow) Set(SettingType::tooloud, gameFlow->MicTooLoudSetting + kThresholdStep);
}

void microphoneSetting::MicTooLoudDown() {
  if (gameFlow) Set(SettingType::tooloud, gameFlow->MicTooLoudSetting - kThresholdStep);
}

void microphoneSetting::ResetMicSettings() {
  const devicetype device = HeadphoneCalibrationData::GetDeviceType(app().deviceInfo());
  Set(SettingType::warn, GetDefaultSetting(storeTagMicWarnSetting, device));
  Set(SettingType::tooloud, GetDefaultSetting(storeTagMicTooLoudSetting, device));
}

void microphoneSetting::calibrateMicrophone() {
  if (monitor == nullptr || InputFieldReferenceLevel == nullptr) return;
  float reference = 0;
  if (!ParseNumber(InputFieldReferenceLevel->text(), reference)) {
    ShowCalibration("MicCalibrationNotANumber");
    return;
  }
  if (!monitor->measuring()) {
    ShowCalibration("MicCalibrationNothingMeasured");
    return;
  }
  if (!monitor->Calibrate(reference)) {
    ShowCalibration("MicCalibrationOutOfRange");
    return;
  }
  InputFieldReferenceLevel->SetTextWithoutNotify("");
  ShowCalibration();
}

void microphoneSetting::forgetMicrophoneCalibration() {
  if (monitor == nullptr) return;
  monitor->ForgetCalibration();
  ShowCalibration();
}

void microphoneSetting::ShowCalibration(const std::string& problem) {
  if (CalibrationStatusText == nullptr || monitor == nullptr) return;
  const platform::Localization& texts = app().localization();
  if (!problem.empty()) {
    CalibrationStatusText->text = texts.GetTranslation(problem);
    return;
  }
  const auto& anm = monitor->anm;
  CalibrationStatusText->text =
      texts.GetTranslation(anm.Calibrated ? "MicCalibrated" : "MicNotCalibrated") + " " +
      detail::FloatText(std::round(anm.FullScaleSPL * 10) / 10) + " dB SPL";
}

void microphoneSetting::RemapReferences(const platform::CloneMap& map) {
  gameFlow = map(gameFlow);
  microphonesetting = map(microphonesetting);
  SliderMicWarnSetting = map(SliderMicWarnSetting);
  InputFieldMicWarnSetting = map(InputFieldMicWarnSetting);
  ButtonMicWarnUp = map(ButtonMicWarnUp);
  ButtonMicWarnDown = map(ButtonMicWarnDown);
  SliderMicTooLoudSetting = map(SliderMicTooLoudSetting);
  InputFieldMicTooLoudSetting = map(InputFieldMicTooLoudSetting);
  ButtonMicTooLoudUp = map(ButtonMicTooLoudUp);
  ButtonMicTooLoudDown = map(ButtonMicTooLoudDown);
  ResetButton = map(ResetButton);
  ResetDialog = map(ResetDialog);
  TextMicWarnSetting = map(TextMicWarnSetting);
  TextMicTooLoudSetting = map(TextMicTooLoudSetting);
  InputFieldReferenceLevel = map(InputFieldReferenceLevel);
  CalibrationStatusText = map(CalibrationStatusText);
  monitor = map(monitor);
}

}  // namespace settings

#include "settings/microphone_setting.hpp"

#include <cmath>

#include "float_text.hpp"
#include "flow_state/find_gameflow.hpp"
#include "flow_state/gameflow_state.hpp"
#include "platform/core/console.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui.hpp"

namespace settings {

namespace {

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
  // Microphone use is excluded from this build.
  if (microphonesetting != nullptr) microphonesetting->SetActive(false);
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
}

}  // namespace settings

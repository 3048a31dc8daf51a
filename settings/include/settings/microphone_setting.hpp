// The two room-noise thresholds (warning, too loud) in the settings file,
// with defaults by device, and the microphone calibration panel: the two
// thresholds (decibels over the permissible levels of ambient_noise_limits.hpp)
// on sliders and input fields, and the reference level a sound level meter
// beside the device reads, which calibrates the microphone (NoiseMonitor).
// Where the device has no microphone the panel hides itself whenever it is
// enabled.
#pragma once

#include <cstdint>
#include <string>

#include "assets/calibration_types.hpp"
#include "platform/scene/component.hpp"
#include "platform/store/store.hpp"

namespace platform {
class Button;
class GameObject;
class InputField;
class Slider;
class Text;
}  // namespace platform

namespace game {
class GameflowState;
}

namespace settings {

class NoiseMonitor;

class microphoneSetting : public platform::Component {
 public:
  enum class SettingType : int32_t { warn = 0, tooloud = 1 };

  inline static const std::string storeFilename = "orvSettings.txt";
  inline static const std::string storeTagMicWarnSetting = "micWarnSetting";
  inline static const std::string storeTagMicTooLoudSetting = "micTooLoudSetting";

  /// filename + "?tag=" + parameter.
  [[nodiscard]] static std::string storeFilenameAndParam(const std::string& filename,
                                                         const std::string& parameter);
  static void SaveStoredSetting(platform::SaveStore& store, const std::string& tag,
                                float micSetting);
  /// The stored value when the file holds a finite one, else the default of `device`.
  [[nodiscard]] static float GetStoredSetting(const platform::SaveStore& store,
                                              const std::string& tag, devicetype device);
  [[nodiscard]] static float GetStoredSetting(const platform::StoreSnapshot& snapshot,
                                              const std::string& tag, devicetype device);
  /// Warn 3 and too loud 6 on the generic iPhone and iPad, 4 and 8 elsewhere;
  /// 8 for any other tag (compared exactly).
  [[nodiscard]] static float GetDefaultSetting(const std::string& tag, devicetype device);

  // Scene references (found when left empty).
  game::GameflowState* gameFlow = nullptr;
  platform::GameObject* microphonesetting = nullptr;
  platform::Slider* SliderMicWarnSetting = nullptr;
  platform::InputField* InputFieldMicWarnSetting = nullptr;
  platform::Button* ButtonMicWarnUp = nullptr;
  platform::Button* ButtonMicWarnDown = nullptr;
  platform::Slider* SliderMicTooLoudSetting = nullptr;
  platform::InputField* InputFieldMicTooLoudSetting = nullptr;
  platform::Button* ButtonMicTooLoudUp = nullptr;
  platform::Button* ButtonMicTooLoudDown = nullptr;
  platform::Button* ResetButton = nullptr;
  platform::GameObject* ResetDialog = nullptr;
  // Our additions: the calibration's controls and the monitor it sets.
  platform::Text* TextMicWarnSetting = nullptr;
  platform::Text* TextMicTooLoudSetting = nullptr;
  platform::InputField* InputFieldReferenceLevel = nullptr;
  platform::Text* CalibrationStatusText = nullptr;
  /// Found as the object "NoiseMonitor" when left empty.
  NoiseMonitor* monitor = nullptr;

  microphoneSetting();

  /// Finds the flow and the panel ("MicrophoneCalibration"); hides the panel
  /// where there is no microphone, otherwise shows the stored values.
  void OnEnable() override;
  void RemapReferences(const platform::CloneMap& map) override;

  // The controls' actions: the flow's value, the controls and the file follow.
  void setMicWarn(float value);
  void setMicTooLoud(float value);
  void setMicWarnFromInput(const std::string& text);
  void setMicTooLoudFromInput(const std::string& text);
  void MicWarnUp();
  void MicWarnDown();
  void MicTooLoudUp();
  void MicTooLoudDown();
  /// Both back to the device's defaults.
  void ResetMicSettings();
  /// The reference level typed into InputFieldReferenceLevel (dB SPL) makes
  /// the microphone read it; the status text says whether it took.
  void calibrateMicrophone();
  void forgetMicrophoneCalibration();

 private:
  void Set(SettingType type, float value);
  void ShowValues();
  void ShowCalibration(const std::string& problem = {});
};

}  // namespace settings

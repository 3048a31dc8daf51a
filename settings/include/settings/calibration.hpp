// The calibration screen: a listening check. The user picks an ear and a tone
// button and hears that test tone looping in that ear; switching ears while a
// tone plays restarts the same tone in the other ear one frame later. While
// the screen shows, the ambient sounds are hidden and the music group is
// silent ("musicVol" at its lowest, given back when the screen closes).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/ui.hpp"

namespace settings {

class CalibrationSelector;

class Calibration : public platform::Component {
 public:
  bool leftEar = true;
  platform::GameObject* leftEarGO = nullptr;
  platform::GameObject* rightEarGO = nullptr;
  /// Tone button i plays tTone[i].
  std::vector<platform::GameObject*> toneSelectors;
  /// The object that plays the scene's ambient sound (silenced here).
  platform::GameObject* ambientSFX = nullptr;
  /// The test-tone channel (master bus).
  platform::AudioSourceComponent* toneAudio = nullptr;
  /// The test tones in their index layout (the game's TestTones clips).
  std::vector<std::shared_ptr<const platform::AudioClip>> tTone;
  platform::GameObject* lastSelected = nullptr;
  /// Says, when the screen opens, whether the calibration value leaves the
  /// softest tones below the output's floor.
  platform::Text* resolutionText = nullptr;

  Calibration();
  void OnEnable() override;
  void OnDisable() override;

  /// Called by a CalibrationSelector when its button becomes the selected control.
  void selectMe(platform::GameObject* selectedGO);
  void setLeftEar();
  void setRightEar();
  void setTone(platform::GameObject* selectedGO);

 private:
  void SetEar(bool left);
  void Highlight(platform::GameObject* ear, bool on);
  void DebugLog(const std::string& text);

  static constexpr const char* kMusicParameter = "musicVol";
  bool musicHeld_ = false;
  float musicDb_ = 0;
};

class CalibrationSelector : public platform::Component {
 public:
  Calibration* calibScr = nullptr;
  platform::Button* button = nullptr;
  platform::Color highlightColor{128 / 255.0f, 218 / 255.0f, 1.0f, 1.0f};

  CalibrationSelector();
  void Awake() override;
  void RemapReferences(const platform::CloneMap& map) override;
  /// Makes its button the selected control again.
  void selectButton();
  void setHighlight(bool on);

 private:
  void Selected();
};

}  // namespace settings

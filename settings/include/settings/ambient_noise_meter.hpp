// The room-noise meter of the audio settings screen: the live level and its
// category in words and colour, large enough to read across a room, from the
// NoiseMonitor that measures all the time the meter is switched on.
//
// The texts are the scene's values; a text that is a localization term is
// shown in the current language. With ShowNoiseAsNumber the level is
// NoiseAsNumberPreText, the broadband level in dB SPL and the category's
// text; a DetailText, where there is one, gets the four bands against the
// level at which tones are held, and whether the microphone is calibrated.
#pragma once

#include <string>
#include <vector>

#include "audiometry/ambient_noise.hpp"
#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"

namespace platform {
class AudioSource;
class Text;
}  // namespace platform

namespace game {
class GameflowState;
}

namespace settings {

class NoiseMonitor;

class AmbientNoiseMeter : public platform::Component {
 public:
  platform::Text* OutputText = nullptr;
  platform::AudioSource* audioSource = nullptr;
  game::GameflowState* gameflow = nullptr;
  int targetSampleRate = 0;
  float TimeBetweenSubSamplesInSeconds = 0;
  float DurationOfSubSamplesInSeconds = 0;
  float TimeBetweenDisplayUpdatesInSeconds = 0;
  int LengthOfRMSList = 0;
  bool ShowNoiseAsNumber = false;
  std::string NoiseAsNumberPreText;
  std::string NoiseMeterNotAvailableText;
  platform::Color NoiseMeterNotAvailableTextColor;
  std::string AcceptableNoiseText;
  platform::Color AcceptableNoiseTextColor;
  std::string WarningText;
  platform::Color WarningTextColor;
  std::string WayToLoudText;
  platform::Color WayToLoudTextColor;
  std::vector<float> samples;
  ORVHearingHelpers::AmbientNoise anm;

  // Our additions: where the measurement comes from, and a line of detail.
  /// Found as the object "NoiseMonitor" when left empty.
  NoiseMonitor* monitor = nullptr;
  platform::Text* DetailText = nullptr;

  /// Clears the output text, then shows the monitor's state at once; hands
  /// the meter's sampling values (those set) to the monitor.
  void OnEnable() override;
  /// Every TimeBetweenDisplayUpdatesInSeconds: the text, its colour and the detail.
  void Update() override;
  void RemapReferences(const platform::CloneMap& map) override;

  /// What the output text shows now, and its colour.
  [[nodiscard]] std::string LevelText() const;
  [[nodiscard]] platform::Color LevelColor() const;
  [[nodiscard]] std::string DetailLine() const;

 private:
  void Show();
  [[nodiscard]] std::string Say(const std::string& textOrTerm) const;
  double nextUpdate_ = 0;
};

}  // namespace settings

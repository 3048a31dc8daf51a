#include "settings/ambient_noise_meter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audiometry/ambient_noise_limits.hpp"
#include "flow_state/find_gameflow.hpp"
#include "flow_state/gameflow_state.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/app.hpp"
#include "platform/core/time.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui.hpp"
#include "settings/noise_monitor.hpp"

namespace settings {

namespace {

using ORVHearingHelpers::AmbientNoiseCategory;
using ORVHearingHelpers::AmbientNoiseLimits;

std::string Whole(float value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
  return text;
}

}  // namespace

void AmbientNoiseMeter::OnEnable() {
  if (OutputText != nullptr) OutputText->text.clear();
  if (gameflow == nullptr) gameflow = game::FindGameflow(scene());
  if (monitor == nullptr) {
    if (platform::GameObject* object = scene().Find("NoiseMonitor"))
      monitor = object->GetComponent<NoiseMonitor>();
  }
  if (monitor != nullptr) {
    NoiseMeterConfig& config = monitor->config;
    if (targetSampleRate > 0) config.targetSampleRate = targetSampleRate;
    if (DurationOfSubSamplesInSeconds > 0)
      config.DurationOfSubSamplesInSeconds = DurationOfSubSamplesInSeconds;
    if (TimeBetweenSubSamplesInSeconds > 0)
      config.TimeBetweenSubSamplesInSeconds = TimeBetweenSubSamplesInSeconds;
    if (LengthOfRMSList > 0) config.LengthOfRMSList = LengthOfRMSList;
  }
  Show();
}

void AmbientNoiseMeter::Update() {
  if (time().time < nextUpdate_) return;
  Show();
}

void AmbientNoiseMeter::Show() {
  nextUpdate_ = time().time + std::max(0.05f, TimeBetweenDisplayUpdatesInSeconds);
  if (monitor != nullptr) anm = monitor->anm;
  anm.ShowAsNumber = ShowNoiseAsNumber;
  anm.TimeBetweenDisplayUpdates = TimeBetweenDisplayUpdatesInSeconds;
  if (OutputText != nullptr) {
    OutputText->text = LevelText();
    OutputText->color = LevelColor();
  }
  if (DetailText != nullptr) DetailText->text = DetailLine();
}

std::string AmbientNoiseMeter::Say(const std::string& textOrTerm) const {
  const platform::Localization& texts = app().localization();
  return texts.HasTerm(textOrTerm) ? texts.GetTranslation(textOrTerm) : textOrTerm;
}

std::string AmbientNoiseMeter::LevelText() const {
  if (monitor == nullptr || !monitor->enabled() || !monitor->measuring()) {
    return Say(NoiseMeterNotAvailableText);
  }
  std::string category;
  switch (anm.AmbientNoiseCat) {
    case AmbientNoiseCategory::quiet:
      category = Say(AcceptableNoiseText);
      break;
    case AmbientNoiseCategory::moderate:
      category = Say(WarningText);
      break;
    case AmbientNoiseCategory::noisey:
      category = Say(WayToLoudText);
      break;
    case AmbientNoiseCategory::NA:
      return Say(NoiseMeterNotAvailableText);
  }
  if (!ShowNoiseAsNumber) return category;
  return Say(NoiseAsNumberPreText) + Whole(anm.avgSPL) + " dB\n" + category;
}

platform::Color AmbientNoiseMeter::LevelColor() const {
  if (monitor == nullptr || !monitor->measuring()) return NoiseMeterNotAvailableTextColor;
  switch (anm.AmbientNoiseCat) {
    case AmbientNoiseCategory::quiet:
      return AcceptableNoiseTextColor;
    case AmbientNoiseCategory::moderate:
      return WarningTextColor;
    case AmbientNoiseCategory::noisey:
      return WayToLoudTextColor;
    case AmbientNoiseCategory::NA:
      break;
  }
  return NoiseMeterNotAvailableTextColor;
}

std::string AmbientNoiseMeter::DetailLine() const {
  if (monitor == nullptr) return {};
  if (!monitor->enabled()) return Say("NoiseMeterOff");
  switch (monitor->microphoneState()) {
    case platform::MicrophoneState::Absent:
      return Say("NoiseMicAbsent");
    case platform::MicrophoneState::Refused:
      return Say("NoiseMicRefused");
    case platform::MicrophoneState::NeedsPermission:
      return Say("NoiseMicAsk");
    case platform::MicrophoneState::Failed:
      return Say("NoiseMicFailed") + " " + monitor->problem();
    case platform::MicrophoneState::Starting:
    case platform::MicrophoneState::Off:
      return Say("NoiseMicStarting");
    case platform::MicrophoneState::On:
      break;
  }
  if (!monitor->measuring()) return Say("NoiseMicStarting");
  // The four bands and the levels at which the tones wait.
  std::string levels, holds;
  for (std::size_t b = 0; b < AmbientNoiseLimits::BandCount; ++b) {
    const float hold = AmbientNoiseLimits::PermissibleLevelDb(b) + anm.MicTooLoudSetting;
    levels += (b == 0 ? "" : ", ") + Whole(anm.BandLevels[b]);
    holds += (b == 0 ? "" : ", ") + Whole(hold);
  }
  std::string line = Say("NoiseBandsLine");
  if (const auto at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, levels);
  if (const auto at = line.find("{1}"); at != std::string::npos) line.replace(at, 3, holds);
  return line + " " + Say(anm.Calibrated ? "NoiseCalibrated" : "NoiseNotCalibrated");
}

void AmbientNoiseMeter::RemapReferences(const platform::CloneMap& map) {
  OutputText = map(OutputText);
  gameflow = map(gameflow);
  monitor = map(monitor);
  DetailText = map(DetailText);
}

}  // namespace settings

// Every tag of the settings file that is written as text, the per-mode test
// settings with their defaults, and the bounds a stored value must keep to
// be used.
//
//   tag (classic / quick / functional)        type            default
//   tonesToUse, -QM, -FM                      7 booleans      per mode (DefaultTestSettings)
//   volLevelsToUse, -QM, -FM                  5 booleans      per mode
//   toneComboNumTimes, -QM, -FM               int32           per mode
//   toneDuration, toneIntervalLowLimit,
//   toneIntervalHighLimit,
//   successfulCaptureTime, -QM, -FM           float seconds   per mode
//   numRounds, numFliesPerTone, -QM, -FM      int32           per mode
//   (the screening mode's nine: the same tags with "SM", no marker)
//   tagUpdatedToNov2018DefaultsQM, -FM        int32, always 1 (marker: quick and functional
//                                                             settings count only with it)
//   screeningLevelSM                          int32 dB HL     20
//   thresholdSearchSM                         bool            true
//   plainWordsByMethodRule                    bool            false (the guideline's verdict)
//   voLevel, sfxLevel, ambientSfxLevel,
//   musicLevel                                float dB        -2, -5, -6, -3
//   masterLevel                               float dB        0
//   calib_version                             text            none
//   calibrationSetting                        int32 0..100    none (999: never chosen)
//   headphoneType                             int32           none (Other)
//   AmbientNoiseToggleSetting                 bool            true
//   micWarnSetting, micTooLoudSetting         float           by device (microphoneSetting)
//   resultsHistory, sessionLog                text            none
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flow_state/gameflow_state.hpp"

namespace settings {

struct StoredTags {
  inline static const std::string tonesToUse = "tonesToUse";
  inline static const std::string volLevelsToUse = "volLevelsToUse";
  inline static const std::string toneComboNumTimes = "toneComboNumTimes";
  inline static const std::string toneDuration = "toneDuration";
  inline static const std::string toneIntervalLowLimit = "toneIntervalLowLimit";
  inline static const std::string toneIntervalHighLimit = "toneIntervalHighLimit";
  inline static const std::string successfulCaptureTime = "successfulCaptureTime";
  inline static const std::string numRounds = "numRounds";
  inline static const std::string numFliesPerTone = "numFliesPerTone";
  inline static const std::string tagUpdatedToNov2018Defaults = "tagUpdatedToNov2018Defaults";
  inline static const std::string voLevel = "voLevel";
  inline static const std::string sfxLevel = "sfxLevel";
  inline static const std::string ambientSfxLevel = "ambientSfxLevel";
  inline static const std::string musicLevel = "musicLevel";
  inline static const std::string masterLevel = "masterLevel";
  inline static const std::string calibrationSetting = "calibrationSetting";
  inline static const std::string headphoneType = "headphoneType";
  inline static const std::string resultsHistory = "resultsHistory";
  inline static const std::string sessionLog = "sessionLog";
  inline static const std::string screeningLevel = "screeningLevelSM";
  inline static const std::string thresholdSearch = "thresholdSearchSM";
  inline static const std::string plainWordsByMethodRule = "plainWordsByMethodRule";
};

/// The nine test settings of one game mode.
struct TestSettings {
  std::vector<bool> tonesToUse;
  std::vector<bool> volLevelsToUse;
  int32_t toneComboNumTimes = 0;
  float toneDuration = 0;
  float toneIntervalLowLimit = 0;
  float toneIntervalHighLimit = 0;
  float successfulCaptureTime = 0;
  int32_t numRounds = 0;
  int32_t numFliesPerTone = 0;
};

/// The mode's nine tags in load order, and its marker (empty for classic).
struct TestSettingTags {
  std::string tonesToUse, volLevelsToUse, toneComboNumTimes, toneDuration, toneIntervalLowLimit,
      toneIntervalHighLimit, successfulCaptureTime, numRounds, numFliesPerTone;
  std::string marker;
};

/// "", "QM", "FM", "SM"; nothing for a mode value without settings.
[[nodiscard]] std::optional<std::string> ModeSuffix(game::gamemode mode);
[[nodiscard]] std::optional<TestSettingTags> TestSettingTagsFor(game::gamemode mode);
/// The mode's defaults, new arrays each call; nothing for an unknown mode value.
[[nodiscard]] std::optional<TestSettings> DefaultTestSettings(game::gamemode mode);

[[nodiscard]] TestSettings TestSettingsOf(const game::GameflowState& flow);
void ApplyTestSettings(const TestSettings& settings, game::GameflowState& flow);

/// What a stored value must keep to be used. Outside it the value counts as
/// absent: a hand-edited count of millions would otherwise plan billions of
/// tones.
struct SettingBounds {
  static constexpr int32_t minRepetitions = 1, maxRepetitions = 10;
  static constexpr int32_t minRounds = 1, maxRounds = 20;
  static constexpr int32_t minBugsPerTone = 0, maxBugsPerTone = 20;
  static constexpr float minSeconds = 0, maxSeconds = 60;
  static constexpr std::size_t tonesCount = 7, levelsCount = 5;
  /// The mixer's group levels and the master level, in dB.
  static constexpr float minLevelDb = -80, maxGroupLevelDb = 20, maxMasterLevelDb = 0;
  static constexpr int32_t minCalibration = 0, maxCalibration = 100;
  /// The screening level (dB HL): the tones are made from 20 dB HL up, and
  /// softer ones from the 20 dB HL tone turned down.
  static constexpr int32_t minScreeningLevelDb = 10, maxScreeningLevelDb = 40;
};

}  // namespace settings

#include "settings/stored_settings.hpp"

namespace settings {

std::optional<std::string> ModeSuffix(game::gamemode mode) {
  switch (mode) {
    case game::gamemode::classicMode:
      return "";
    case game::gamemode::quickMode:
      return "QM";
    case game::gamemode::speechMode:
      return "FM";
    case game::gamemode::screeningMode:
      return "SM";
  }
  return std::nullopt;
}

std::optional<TestSettingTags> TestSettingTagsFor(game::gamemode mode) {
  const auto suffix = ModeSuffix(mode);
  if (!suffix) return std::nullopt;
  const std::string& s = *suffix;
  using T = StoredTags;
  return TestSettingTags{T::tonesToUse + s, T::volLevelsToUse + s, T::toneComboNumTimes + s,
                         T::toneDuration + s, T::toneIntervalLowLimit + s,
                         T::toneIntervalHighLimit + s, T::successfulCaptureTime + s,
                         T::numRounds + s, T::numFliesPerTone + s,
                         // Only the quick and functional sets predate their defaults.
                         mode == game::gamemode::quickMode || mode == game::gamemode::speechMode
                             ? T::tagUpdatedToNov2018Defaults + s
                             : std::string()};
}

std::optional<TestSettings> DefaultTestSettings(game::gamemode mode) {
  TestSettings settings;
  settings.tonesToUse = {true, true, true, false, true, true, true};
  settings.volLevelsToUse = {true, true, true, true, false};
  settings.toneDuration = 1.0f;
  settings.toneIntervalLowLimit = 1.0f;
  settings.toneIntervalHighLimit = 2.5f;
  settings.successfulCaptureTime = 2.5f;
  settings.numFliesPerTone = 5;
  switch (mode) {
    case game::gamemode::classicMode:
      settings.toneComboNumTimes = 3;
      settings.numRounds = 5;
      return settings;
    case game::gamemode::quickMode:
      settings.toneComboNumTimes = 2;
      settings.numRounds = 4;
      return settings;
    case game::gamemode::speechMode:
      settings.tonesToUse = {false, false, true, false, true, false, false};
      settings.toneComboNumTimes = 2;
      settings.numRounds = 3;
      return settings;
    case game::gamemode::screeningMode:
      // 1, 2 and 4 kHz (500 Hz a choice), up to four presentations each, one
      // round; every level on, the ladder of the threshold search.
      settings.tonesToUse = {false, true, true, false, true, false, false};
      settings.volLevelsToUse = {true, true, true, true, true};
      settings.toneComboNumTimes = 4;
      settings.numRounds = 1;
      return settings;
  }
  return std::nullopt;
}

TestSettings TestSettingsOf(const game::GameflowState& flow) {
  return TestSettings{flow.tonesToUse,
                      flow.volLevelsToUse,
                      flow.toneComboNumTimes,
                      flow.toneDuration,
                      flow.toneIntervalLowLimit,
                      flow.toneIntervalHighLimit,
                      flow.successfulCaptureTime,
                      flow.numRounds,
                      flow.numFliesPerTone};
}

void ApplyTestSettings(const TestSettings& settings, game::GameflowState& flow) {
  flow.tonesToUse = settings.tonesToUse;
  flow.volLevelsToUse = settings.volLevelsToUse;
  flow.toneComboNumTimes = settings.toneComboNumTimes;
  flow.toneDuration = settings.toneDuration;
  flow.toneIntervalLowLimit = settings.toneIntervalLowLimit;
  flow.toneIntervalHighLimit = settings.toneIntervalHighLimit;
  flow.successfulCaptureTime = settings.successfulCaptureTime;
  flow.numRounds = settings.numRounds;
  flow.numFliesPerTone = settings.numFliesPerTone;
}

}  // namespace settings

// Until the settings and results layers arrive: each mode's default test
// settings, no archive, and the two results texts saved into the settings file.
#include "gameflow_settings_bridge.hpp"

#include "game/gameflow.hpp"
#include "platform/app.hpp"
#include "platform/store.hpp"

namespace game::bridge {

namespace {

void ApplyModeDefaults(Gameflow& flow) {
  const bool functional = flow.gameMode == gamemode::speechMode;
  flow.tonesToUse = functional ? std::vector<bool>{false, false, true, false, true, false, false}
                               : std::vector<bool>{true, true, true, false, true, true, true};
  flow.volLevelsToUse = {true, true, true, true, false};
  flow.toneComboNumTimes = flow.gameMode == gamemode::classicMode ? 3 : 2;
  flow.toneDuration = 1.0f;
  flow.toneIntervalLowLimit = 1.0f;
  flow.toneIntervalHighLimit = 2.5f;
  flow.successfulCaptureTime = 2.5f;
  flow.numRounds = flow.gameMode == gamemode::classicMode ? 5 : functional ? 3 : 4;
  flow.numFliesPerTone = 5;
}

}  // namespace

void StartupSettingsLoad(Gameflow& flow) { ApplyModeDefaults(flow); }

void LoadModeSettings(Gameflow& flow) { ApplyModeDefaults(flow); }

float MicrophoneSetting(Gameflow& flow, const std::string& tag) {
  return tag == "micTooLoudSetting" ? flow.MicTooLoudSetting : flow.MicWarnSetting;
}

ORVUtilities::Guid ArchiveGuid(Gameflow& /*flow*/) {
  static const ORVUtilities::Guid guid = ORVUtilities::Guid::NewGuid();
  return guid;
}

bool ArchiveAdd(Gameflow& /*flow*/, ORVHearingHelpers::ORVAudioToneList& /*list*/) { return true; }

std::string DeviceString(Gameflow& /*flow*/) { return "NA"; }

std::string DeviceTypeName(Gameflow& /*flow*/) { return "Other"; }

void SaveSettingsText(Gameflow& flow, const std::string& tag, const std::string& text) {
  flow.app().store().Save("orvSettings.txt?tag=" + tag, text);
}

}  // namespace game::bridge

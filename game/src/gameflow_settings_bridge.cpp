// The flow's calls into the settings file, the calibration table, the
// microphone thresholds and the results archive.
#include "gameflow_settings_bridge.hpp"

#include "assets/device_string.hpp"
#include "assets/headphone_calibration_data.hpp"
#include "game/gameflow.hpp"
#include "platform/core/app.hpp"
#include "platform/core/services.hpp"
#include "platform/store/store.hpp"
#include "results/archive_results.hpp"
#include "results/share_test.hpp"
#include "settings/language_setting.hpp"
#include "settings/microphone_setting.hpp"
#include "settings/settings_file.hpp"
#include "settings/settings_store.hpp"

namespace game::bridge {

namespace {
settings::devicetype Device(Gameflow& flow) {
  return settings::HeadphoneCalibrationData::GetDeviceType(flow.app().deviceInfo());
}
}  // namespace

void StartupSettingsLoad(Gameflow& flow) {
  settings::SettingsFile(flow, flow.app().store()).StartupLoad(Device(flow));
  // The levels reach the mixer now, before any sound: the menus' controls
  // set it only when they are used.
  settings::SettingsFile::ApplyAudioLevels(flow, flow.app().mixer());
}

void LoadModeSettings(Gameflow& flow) {
  settings::SettingsFile(flow, flow.app().store()).loadSettings();
}

float MicrophoneSetting(Gameflow& flow, const std::string& tag) {
  return settings::microphoneSetting::GetStoredSetting(flow.app().store(), tag, Device(flow));
}

ORVUtilities::Guid ArchiveGuid(Gameflow& flow) {
  return results::ArchiveResults::GetArchiveGuid(flow.app().store());
}

bool ArchiveAdd(Gameflow& flow, ORVHearingHelpers::ORVAudioToneList& list,
                const std::string& sessionLog) {
  if (!results::ArchiveResults::ResultsArchiveAdd(flow.app().store(), list, sessionLog))
    return false;
  results::ShareArchivedTest(flow.app(), list, sessionLog);
  return true;
}

std::string DeviceString(Gameflow& flow) {
  return settings::MkDeviceString(flow.app().deviceInfo().GetDeviceInfo(), flow.headphoneType,
                                  false);
}

std::string DeviceTypeName(Gameflow& flow) {
  return settings::to_string(Device(flow));
}

std::string StoredLanguage(Gameflow& flow) {
  return settings::LanguageSetting::Load(flow.app().store());
}

void SaveSettingsText(Gameflow& flow, const std::string& tag, const std::string& text) {
  flow.app().store().Save(settings::SettingsStore::Key(tag), text);
}

}  // namespace game::bridge

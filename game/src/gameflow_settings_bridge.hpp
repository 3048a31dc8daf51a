// Where the flow meets the settings file, the calibration table, the
// microphone thresholds and the results archive (the settings and results
// layers). Kept in one place so the flow's own code reads the same whatever
// those layers look like.
#pragma once

#include <string>

#include "audiometry/tone_list.hpp"
#include "base/guid.hpp"

namespace game {

class Gameflow;

namespace bridge {

/// The start-up load: the calibration table version check, the current mode's
/// test settings, the audio levels, the master level and the headphones; on a
/// first run the defaults, written to the file.
void StartupSettingsLoad(Gameflow& flow);
/// The test settings of `flow.gameMode` from the settings file as it is now.
void LoadModeSettings(Gameflow& flow);
/// The microphone threshold stored under `tag`, or the device's default.
[[nodiscard]] float MicrophoneSetting(Gameflow& flow, const std::string& tag);
[[nodiscard]] ORVUtilities::Guid ArchiveGuid(Gameflow& flow);
/// Adds the session, whose log is `sessionLog`, to the archive (replacing its
/// entry); false when it was not stored.
bool ArchiveAdd(Gameflow& flow, ORVHearingHelpers::ORVAudioToneList& list,
                const std::string& sessionLog);
[[nodiscard]] std::string DeviceString(Gameflow& flow);
[[nodiscard]] std::string DeviceTypeName(Gameflow& flow);
/// The language kept from the last run ("English" or "Chinese").
[[nodiscard]] std::string StoredLanguage(Gameflow& flow);
/// Saves a text under `tag` of the settings file.
void SaveSettingsText(Gameflow& flow, const std::string& tag, const std::string& text);

}  // namespace bridge
}  // namespace game

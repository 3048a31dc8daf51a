#include "settings/settings_file.hpp"

#include <algorithm>
#include <cmath>

#include "assets/headphone_calibration_computed_settings.hpp"
#include "bounded_value.hpp"
#include "float_text.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/core/console.hpp"
#include "settings/microphone_setting.hpp"
#include "settings/settings_store.hpp"
#include "settings/stored_settings.hpp"

namespace settings {

namespace {

using detail::ReadBounded;
using detail::Within;
using B = SettingBounds;

SettingsView& NoView() {
  // No controls: it holds no state, so one serves every settings file.
  static SettingsView none;
  return none;
}

std::string Range(double low, double high, const char* unit = "") {
  return detail::FloatText(static_cast<float>(low)) + ".." +
         detail::FloatText(static_cast<float>(high)) + unit;
}

auto Length(std::size_t count) {
  return [count](const std::vector<bool>& value) { return value.size() == count; };
}

/// A stored test setting, or the mode's default with a warning: the nine tags
/// are written together, so a missing one means a damaged or edited file.
template <class T, class InBounds>
T TestSetting(const platform::StoreSnapshot& snapshot, const std::string& tag, T fallback,
              InBounds inBounds, const std::string& bounds) {
  if (!snapshot.TagExists(tag)) {
    detail::WarnIgnored(snapshot.FileName(), tag, "is missing from the stored settings");
    return fallback;
  }
  return ReadBounded<T>(snapshot, tag, inBounds, bounds).value_or(fallback);
}

/// The stored set of `tags`, each value bounded; the defaults where one is unusable.
TestSettings ReadTestSettings(const platform::StoreSnapshot& snapshot, const TestSettingTags& tags,
                              const TestSettings& defaults) {
  TestSettings read;
  const auto seconds = Within(B::minSeconds, B::maxSeconds);
  const std::string secondsText = Range(B::minSeconds, B::maxSeconds, " s");
  // A tones array of the wrong length is left for the caller's length check.
  read.tonesToUse = TestSetting(
      snapshot, tags.tonesToUse, defaults.tonesToUse, [](const std::vector<bool>&) { return true; },
      "");
  read.volLevelsToUse = TestSetting(snapshot, tags.volLevelsToUse, defaults.volLevelsToUse,
                                    Length(B::levelsCount), "5 booleans");
  read.toneComboNumTimes = TestSetting(snapshot, tags.toneComboNumTimes, defaults.toneComboNumTimes,
                                       Within(B::minRepetitions, B::maxRepetitions),
                                       Range(B::minRepetitions, B::maxRepetitions));
  read.toneDuration =
      TestSetting(snapshot, tags.toneDuration, defaults.toneDuration, seconds, secondsText);
  read.toneIntervalLowLimit = TestSetting(snapshot, tags.toneIntervalLowLimit,
                                          defaults.toneIntervalLowLimit, seconds, secondsText);
  read.toneIntervalHighLimit = TestSetting(snapshot, tags.toneIntervalHighLimit,
                                           defaults.toneIntervalHighLimit, seconds, secondsText);
  read.successfulCaptureTime = TestSetting(snapshot, tags.successfulCaptureTime,
                                           defaults.successfulCaptureTime, seconds, secondsText);
  read.numRounds =
      TestSetting(snapshot, tags.numRounds, defaults.numRounds, Within(B::minRounds, B::maxRounds),
                  Range(B::minRounds, B::maxRounds));
  read.numFliesPerTone = TestSetting(snapshot, tags.numFliesPerTone, defaults.numFliesPerTone,
                                     Within(B::minBugsPerTone, B::maxBugsPerTone),
                                     Range(B::minBugsPerTone, B::maxBugsPerTone));
  return read;
}

// Runs `saves`; a store failure ends them with a warning instead of an error,
// which would stop the handler that saves (start-up, a menu's confirm).
template <class Saves>
void SaveOrWarn(const char* what, Saves&& saves) {
  try {
    saves();
  } catch (const platform::StoreError& e) {
    platform::Console::LogWarning(std::string("settings: the ") + what +
                                  " could not be saved: " + e.what());
  }
}

}  // namespace

SettingsFile::SettingsFile(game::GameflowState& flow, platform::SaveStore& store)
    : SettingsFile(flow, store, NoView()) {}

SettingsFile::SettingsFile(game::GameflowState& flow, platform::SaveStore& store,
                           SettingsView& view)
    : flow_(flow), store_(store), view_(view) {}

float SettingsFile::MasterLevelFromCalibration(int32_t calibrationSetting) {
  return static_cast<float>(calibrationSetting) * 80.0f / 100.0f - 80.0f;
}

void SettingsFile::StartupLoad(devicetype device) {
  (void)KeepDamageAside();
  if (SameCalibrationTableVersion()) {
    const platform::StoreSnapshot snapshot = store_.LoadSnapshot(SettingsStore::storeFilename);
    loadSettings(snapshot);
    LoadAudioLevels(snapshot);
    LoadMasterLevel(snapshot);
    LoadCalibration(snapshot);
  } else {
    // First run, or another calibration table: nothing stored is used.
    resetDefaults(false);
    resetAudioDefaults();
    saveSettings();
  }
  flow_.MicWarnSetting = microphoneSetting::GetStoredSetting(
      store_, microphoneSetting::storeTagMicWarnSetting, device);
  flow_.MicTooLoudSetting = microphoneSetting::GetStoredSetting(
      store_, microphoneSetting::storeTagMicTooLoudSetting, device);
}

bool SettingsFile::KeepDamageAside() {
  const std::string& file = SettingsStore::storeFilename;
  try {
    const platform::StoreDamage damage = store_.Damage(file);
    if (damage.damagedLines == 0) return false;
    const std::string lines =
        std::to_string(damage.damagedLines) + (damage.damagedLines == 1 ? " line" : " lines");
    std::string notice;
    if (store_.Access() == platform::StoreAccess::ReadWrite) {
      (void)store_.SetDamageAside(file);
      notice = "The settings file could not be read whole: " + lines + " of it " +
               (damage.damagedLines == 1 ? "was" : "were") + " kept in " +
               damage.setAsideFile.filename().string() +
               ", and what they held is back to its default. Please check the settings.";
      platform::Console::LogWarning(
          "Settings: " + lines + " of " + (store_.Folder() / file).string() +
          " could not be read; moved, as they were, into " + damage.setAsideFile.string());
    } else {
      notice = "The settings file could not be read whole (" + lines +
               "); what they held is at its default for now.";
      platform::Console::LogWarning("Settings: " + notice);
    }
    store_.AddNotice(notice);
    return true;
  } catch (const platform::StoreError& e) {
    platform::Console::LogWarning(std::string("Settings: the damaged lines of ") + file +
                                  " cannot be set aside: " + e.what());
    store_.AddNotice(
        "The settings file could not be read whole, and its damaged part could not "
        "be kept aside: nothing was written over it.");
    return true;
  }
}

bool SettingsFile::SameCalibrationTableVersion() const {
  if (!store_.Exists(SettingsStore::storeFilename)) return false;
  if (!store_.Exists(SettingsStore::filenameAndTag(ORVTags::calib_version))) return false;
  try {
    return SettingsStore::GetStoredStr(store_, ORVTags::calib_version) ==
           HeadphoneCalibrationComputedSettings::calib_version;
  } catch (const platform::StoreError&) {
    detail::WarnIgnored(SettingsStore::storeFilename, "calib_version", "is not a text");
    return false;
  }
}

void SettingsFile::loadSettings() {
  loadSettings(store_.LoadSnapshot(SettingsStore::storeFilename));
}

void SettingsFile::loadSettings(const platform::StoreSnapshot& snapshot) {
  const auto tags = TestSettingTagsFor(flow_.gameMode);
  if (tags) {
    const bool stored = snapshot.TagExists(tags->tonesToUse) &&
                        (tags->marker.empty() || snapshot.TagExists(tags->marker));
    if (stored) {
      ApplyTestSettings(ReadTestSettings(snapshot, *tags, *DefaultTestSettings(flow_.gameMode)),
                        flow_);
    } else {
      // Quick and functional settings from before their marker are replaced once.
      resetDefaults(true);
    }
  }
  if (flow_.tonesToUse.size() != B::tonesCount) {
    detail::WarnIgnored(snapshot.FileName(), tags ? tags->tonesToUse : StoredTags::tonesToUse,
                        "does not hold " + std::to_string(B::tonesCount) + " booleans");
    resetDefaults(false);
  }
  if (flow_.gameMode == game::gamemode::screeningMode) LoadScreeningSettings(snapshot);
  const auto anyFlag = [](bool) { return true; };
  flow_.plainWordsByMethodRule =
      ReadBounded<bool>(snapshot, StoredTags::plainWordsByMethodRule, anyFlag, "").value_or(false);
  const auto any = [](const std::string&) { return true; };
  if (auto history = ReadBounded<std::string>(snapshot, StoredTags::resultsHistory, any, "")) {
    flow_.resultsHistory = std::move(*history);
  }
  if (auto log = ReadBounded<std::string>(snapshot, StoredTags::sessionLog, any, "")) {
    flow_.sessionLog = std::move(*log);
  }
  view_.updateSlidersAndText();
}

void SettingsFile::LoadScreeningSettings(const platform::StoreSnapshot& snapshot) {
  flow_.screeningLevelDb =
      ReadBounded<int32_t>(snapshot, StoredTags::screeningLevel,
                           Within(B::minScreeningLevelDb, B::maxScreeningLevelDb),
                           Range(B::minScreeningLevelDb, B::maxScreeningLevelDb, " dB HL"))
          .value_or(20);
  flow_.thresholdSearch = ReadBounded<bool>(
                              snapshot, StoredTags::thresholdSearch, [](bool) { return true; }, "")
                              .value_or(true);
}

void SettingsFile::LoadAudioLevels(const platform::StoreSnapshot& snapshot) {
  if (!snapshot.TagExists(StoredTags::voLevel)) {
    resetAudioDefaults();
    return;
  }
  const auto level = Within(B::minLevelDb, B::maxGroupLevelDb);
  const std::string bounds = Range(B::minLevelDb, B::maxGroupLevelDb, " dB");
  const auto read = [&](const std::string& tag, float fallback) {
    return ReadBounded<float>(snapshot, tag, level, bounds).value_or(fallback);
  };
  flow_.voLevel = read(StoredTags::voLevel, -2.0f);
  flow_.sfxLevel = read(StoredTags::sfxLevel, -5.0f);
  flow_.ambientSfxLevel = read(StoredTags::ambientSfxLevel, -6.0f);
  flow_.musicLevel = read(StoredTags::musicLevel, -3.0f);
  view_.updateAudioSliders();
}

void SettingsFile::LoadMasterLevel(const platform::StoreSnapshot& snapshot) {
  const auto master = ReadBounded<float>(snapshot, StoredTags::masterLevel,
                                         Within(B::minLevelDb, B::maxMasterLevelDb),
                                         Range(B::minLevelDb, B::maxMasterLevelDb, " dB"));
  if (!master) {
    resetMasterLvlDefault();
    return;
  }
  flow_.masterLevel = *master;
  view_.updateMasterLvlSlider();
}

void SettingsFile::LoadCalibration(const platform::StoreSnapshot& snapshot) {
  const auto calibration = ReadBounded<int32_t>(snapshot, StoredTags::calibrationSetting,
                                                Within(B::minCalibration, B::maxCalibration),
                                                Range(B::minCalibration, B::maxCalibration));
  if (!calibration) return;
  flow_.calibrationSetting = *calibration;
  // A master level set by hand (a calibration in the coupler) is stored and
  // stays; the headphones' value gives the level only where none was stored.
  if (!snapshot.TagExists(StoredTags::masterLevel)) {
    flow_.masterLevel = MasterLevelFromCalibration(*calibration);
  }
  flow_.DebugLog("Master level in dB: " + detail::FloatText(flow_.masterLevel));
  view_.updateMasterLvlSlider();
  const auto headphone = ReadBounded<int32_t>(snapshot, StoredTags::headphoneType,
                                              Within(static_cast<int32_t>(headphonetype::Ausdom),
                                                     static_cast<int32_t>(headphonetype::Other)),
                                              "the headphone models");
  if (headphone) flow_.headphoneType = static_cast<headphonetype>(*headphone);
}

void SettingsFile::resetDefaults(bool save) {
  if (const auto defaults = DefaultTestSettings(flow_.gameMode))
    ApplyTestSettings(*defaults, flow_);
  if (flow_.gameMode == game::gamemode::screeningMode) {
    flow_.screeningLevelDb = 20;
    flow_.thresholdSearch = true;
  }
  view_.updateSlidersAndText();
  if (save) saveSettings();
}

void SettingsFile::saveSettings() {
  const auto tags = TestSettingTagsFor(flow_.gameMode);
  if (!tags) return;
  const auto path = [](const std::string& tag) { return SettingsStore::filenameAndTag(tag); };
  SaveOrWarn("test settings", [&] {
    store_.Save(path(tags->tonesToUse), flow_.tonesToUse);
    store_.Save(path(tags->volLevelsToUse), flow_.volLevelsToUse);
    store_.Save(path(tags->toneComboNumTimes), flow_.toneComboNumTimes);
    store_.Save(path(tags->toneDuration), flow_.toneDuration);
    store_.Save(path(tags->toneIntervalLowLimit), flow_.toneIntervalLowLimit);
    store_.Save(path(tags->toneIntervalHighLimit), flow_.toneIntervalHighLimit);
    store_.Save(path(tags->successfulCaptureTime), flow_.successfulCaptureTime);
    store_.Save(path(tags->numRounds), flow_.numRounds);
    store_.Save(path(tags->numFliesPerTone), flow_.numFliesPerTone);
    if (!tags->marker.empty()) store_.Save(path(tags->marker), int32_t{1});
    if (flow_.gameMode == game::gamemode::screeningMode) {
      store_.Save(path(StoredTags::screeningLevel), flow_.screeningLevelDb);
      store_.Save(path(StoredTags::thresholdSearch), flow_.thresholdSearch);
    }
  });
}

void SettingsFile::savePlainWordsRule() {
  SaveOrWarn("plain words rule", [&] {
    store_.Save(SettingsStore::filenameAndTag(StoredTags::plainWordsByMethodRule),
                flow_.plainWordsByMethodRule);
  });
}

void SettingsFile::updateAdvSettings() {
  saveSettings();
  flow_.roundScores.assign(static_cast<std::size_t>(std::max(0, flow_.numRounds)), 0);
  flow_.goLevelSelect();
}

void SettingsFile::saveAudioSettings() {
  SaveOrWarn("audio levels", [&] {
    store_.Save(SettingsStore::filenameAndTag(StoredTags::voLevel), flow_.voLevel);
    store_.Save(SettingsStore::filenameAndTag(StoredTags::sfxLevel), flow_.sfxLevel);
    store_.Save(SettingsStore::filenameAndTag(StoredTags::ambientSfxLevel), flow_.ambientSfxLevel);
    store_.Save(SettingsStore::filenameAndTag(StoredTags::musicLevel), flow_.musicLevel);
  });
}

void SettingsFile::saveMasterLevelSetting() {
  SaveOrWarn("master level", [&] {
    store_.Save(SettingsStore::filenameAndTag(StoredTags::masterLevel), flow_.masterLevel);
  });
}

void SettingsFile::saveHeadphones() {
  SaveOrWarn("headphone choice", [&] {
    SettingsStore::SaveStoredSetting(store_, HeadphoneCalibrationComputedSettings::calib_version,
                                     ORVTags::calib_version);
    SettingsStore::SaveStoredSetting(store_, flow_.calibrationSetting, ORVTags::calibrationSetting);
    SettingsStore::SaveStoredSetting(store_, static_cast<int32_t>(flow_.headphoneType),
                                     ORVTags::headphoneType);
    store_.Save(SettingsStore::filenameAndTag(StoredTags::masterLevel), flow_.masterLevel);
  });
}

void SettingsFile::ApplyAudioLevels(const game::GameflowState& flow, platform::Mixer& mixer) {
  mixer.SetFloat("voVol", flow.voLevel);
  mixer.SetFloat("sfxVol", flow.sfxLevel);
  mixer.SetFloat("ambientSfxVol", flow.ambientSfxLevel);
  mixer.SetFloat("musicVol", flow.musicLevel);
  // Never above 0 dB: the tones are made for full scale at most.
  mixer.SetFloat("masterVol", std::min(flow.masterLevel, 0.0f));
}

void SettingsFile::resetAudioDefaults() {
  flow_.voLevel = -2.0f;
  flow_.sfxLevel = -5.0f;
  flow_.ambientSfxLevel = -6.0f;
  flow_.musicLevel = -3.0f;
  view_.updateAudioSliders();
}

void SettingsFile::resetMasterLvlDefault() {
  flow_.masterLevel = 0.0f;
  view_.updateMasterLvlSlider();
}

}  // namespace settings

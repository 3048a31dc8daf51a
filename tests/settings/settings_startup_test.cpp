// The start-up load and the per-mode loads against a real settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/headphone_calibration_computed_settings.hpp"
#include "platform/core/console.hpp"
#include "settings/settings_store.hpp"
#include "settings/stored_settings.hpp"
#include "settings_test_support.hpp"

namespace {

using game::gamemode;
using settings::devicetype;
using settings::headphonetype;
using settings_testing::SettingsFixture;

const std::vector<bool> kClassicTones = {true, true, true, false, true, true, true};
const std::vector<bool> kLevels = {true, true, true, true, false};

class StartupLoad : public ::testing::Test {
 protected:
  /// The calibration tags as the headphones menu writes them.
  void StoreCurrentTable(int32_t calibration, headphonetype headphone) {
    f.flow.calibrationSetting = calibration;
    f.flow.headphoneType = headphone;
    f.file.saveHeadphones();
    f.flow.calibrationSetting = 999;
    f.flow.headphoneType = headphonetype::Other;
  }
  /// A full set of custom test settings under `suffix`.
  void StoreCustomSet(const std::string& suffix) {
    const std::vector<bool> tones = {true, false, true, false, true, false, true};
    Save("tonesToUse" + suffix, tones);
    Save("volLevelsToUse" + suffix, std::vector<bool>{false, true, true, true, true});
    Save("toneComboNumTimes" + suffix, int32_t{4});
    Save("toneDuration" + suffix, 1.5f);
    Save("toneIntervalLowLimit" + suffix, 0.5f);
    Save("toneIntervalHighLimit" + suffix, 3.0f);
    Save("successfulCaptureTime" + suffix, 2.0f);
    Save("numRounds" + suffix, int32_t{6});
    Save("numFliesPerTone" + suffix, int32_t{3});
  }
  template <class T>
  void Save(const std::string& tag, const T& value) {
    f.store.Save(SettingsFixture::Path(tag), value);
  }
  [[nodiscard]] bool Stored(const std::string& tag) const {
    return f.store.Exists(SettingsFixture::Path(tag));
  }
  void ExpectCustomSet() const {
    EXPECT_EQ(f.flow.tonesToUse, (std::vector<bool>{true, false, true, false, true, false, true}));
    EXPECT_EQ(f.flow.volLevelsToUse, (std::vector<bool>{false, true, true, true, true}));
    EXPECT_EQ(f.flow.toneComboNumTimes, 4);
    EXPECT_EQ(f.flow.toneDuration, 1.5f);
    EXPECT_EQ(f.flow.toneIntervalLowLimit, 0.5f);
    EXPECT_EQ(f.flow.toneIntervalHighLimit, 3.0f);
    EXPECT_EQ(f.flow.successfulCaptureTime, 2.0f);
    EXPECT_EQ(f.flow.numRounds, 6);
    EXPECT_EQ(f.flow.numFliesPerTone, 3);
  }

  SettingsFixture f;
};

TEST_F(StartupLoad, FirstStartWritesTheClassicDefaultsOnly) {
  f.flow.voLevel = 7;
  f.file.StartupLoad(devicetype::Other);

  EXPECT_EQ(f.flow.tonesToUse, kClassicTones);
  EXPECT_EQ(f.flow.toneComboNumTimes, 3);
  EXPECT_EQ(f.flow.numRounds, 5);
  EXPECT_EQ(f.store.Load<std::vector<bool>>(SettingsFixture::Path("tonesToUse")), kClassicTones);
  EXPECT_EQ(f.store.Load<int32_t>(SettingsFixture::Path("numFliesPerTone")), 5);
  EXPECT_FALSE(Stored("tonesToUseQM"));
  // Audio levels in memory only; no headphone choice yet.
  EXPECT_EQ(f.flow.voLevel, -2);
  EXPECT_EQ(f.flow.sfxLevel, -5);
  EXPECT_EQ(f.flow.ambientSfxLevel, -6);
  EXPECT_EQ(f.flow.musicLevel, -3);
  EXPECT_FALSE(Stored("voLevel"));
  EXPECT_FALSE(Stored("calib_version"));
  EXPECT_EQ(f.flow.calibrationSetting, 999);
  EXPECT_EQ(f.flow.headphoneType, headphonetype::Other);
  EXPECT_EQ(f.flow.MicWarnSetting, 4);
  EXPECT_EQ(f.flow.MicTooLoudSetting, 8);
  EXPECT_FALSE(f.file.SameCalibrationTableVersion());
}

TEST_F(StartupLoad, MicrophoneDefaultsFollowTheDevice) {
  f.file.StartupLoad(devicetype::iPad);
  EXPECT_EQ(f.flow.MicWarnSetting, 3);
  EXPECT_EQ(f.flow.MicTooLoudSetting, 6);
}

TEST_F(StartupLoad, AnotherTableVersionIgnoresEverythingStored) {
  StoreCustomSet("");
  Save("calib_version", std::string("CalibrationsOfAnEarlierTable"));
  Save("calibrationSetting", int32_t{56});
  Save("headphoneType", int32_t{1});
  Save("voLevel", -10.0f);
  Save("masterLevel", -20.0f);
  Save("micWarnSetting", 5.0f);

  f.file.StartupLoad(devicetype::Other);

  EXPECT_EQ(f.flow.tonesToUse, kClassicTones);
  EXPECT_EQ(f.flow.toneComboNumTimes, 3);
  EXPECT_EQ(f.flow.calibrationSetting, 999);
  EXPECT_EQ(f.flow.headphoneType, headphonetype::Other);
  EXPECT_EQ(f.flow.voLevel, -2);
  // The classic defaults replace the stored set; the microphone tags are read anyway.
  EXPECT_EQ(f.store.Load<int32_t>(SettingsFixture::Path("toneComboNumTimes")), 3);
  EXPECT_EQ(f.flow.MicWarnSetting, 5);
}

// The master level in force is the one stored last: a level set by hand (a
// coupler calibration) stays at the next start; the headphones' value gives
// it only where none was stored (the headphones' choice stores it too).
class StartupMasterLevel : public StartupLoad, public ::testing::WithParamInterface<bool> {};

TEST_P(StartupMasterLevel, AStoredOneStaysAndTheCalibrationValueFillsIn) {
  const bool stored = GetParam();
  StoreCustomSet("");
  // The headphones' tags as a file from before the master level was stored
  // with them.
  Save("calib_version", settings::HeadphoneCalibrationComputedSettings::calib_version);
  Save("calibrationSetting", int32_t{56});
  Save("headphoneType", static_cast<int32_t>(headphonetype::KOSS_UR20));
  if (stored) Save("masterLevel", -10.0f);
  Save("voLevel", -1.0f);
  Save("sfxLevel", -2.0f);
  Save("ambientSfxLevel", -3.0f);
  Save("musicLevel", -4.0f);

  f.file.StartupLoad(devicetype::Other);

  EXPECT_FLOAT_EQ(f.flow.masterLevel, stored ? -10.0f : 56 * 0.8f - 80);
  EXPECT_EQ(f.flow.calibrationSetting, 56);
  EXPECT_EQ(f.flow.headphoneType, headphonetype::KOSS_UR20);
  EXPECT_EQ(f.flow.debugLines, (std::vector<std::string>{stored ? "Master level in dB: -10"
                                                                : "Master level in dB: -35.2"}));
  EXPECT_EQ(f.flow.voLevel, -1);
  EXPECT_EQ(f.flow.musicLevel, -4);
  EXPECT_EQ(f.view.audio, 1);
  EXPECT_EQ(f.view.master, 2);
  ExpectCustomSet();
}

INSTANTIATE_TEST_SUITE_P(StoredOrNot, StartupMasterLevel, ::testing::Bool());

TEST_F(StartupLoad, WithoutLevelsOrCalibrationTheDefaultsStayInMemory) {
  StoreCustomSet("");
  Save("calib_version", settings::HeadphoneCalibrationComputedSettings::calib_version);
  f.flow.masterLevel = -50;
  f.file.StartupLoad(devicetype::Other);
  EXPECT_EQ(f.flow.masterLevel, 0);
  EXPECT_EQ(f.flow.voLevel, -2);
  EXPECT_EQ(f.flow.calibrationSetting, 999);
  EXPECT_FALSE(Stored("masterLevel"));
  ExpectCustomSet();
}

TEST_F(StartupLoad, ClassicSettingsNeedNoMarker) {
  StoreCustomSet("");
  StoreCurrentTable(100, headphonetype::Other);
  f.file.StartupLoad(devicetype::Other);
  ExpectCustomSet();
  EXPECT_EQ(f.flow.masterLevel, 0);
}

TEST_F(StartupLoad, SixStoredTonesGiveTheModesDefaults) {
  StoreCustomSet("");
  Save("tonesToUse", std::vector<bool>(6, true));
  StoreCurrentTable(100, headphonetype::Other);
  f.file.StartupLoad(devicetype::Other);
  EXPECT_EQ(f.flow.tonesToUse, kClassicTones);
  EXPECT_EQ(f.flow.toneComboNumTimes, 3);
  // In memory only, until the next save.
  EXPECT_EQ(f.store.Load<std::vector<bool>>(SettingsFixture::Path("tonesToUse")).size(), 6u);
}

TEST_F(StartupLoad, ResultsTextsAreRestored) {
  StoreCurrentTable(100, headphonetype::Other);
  Save("resultsHistory", std::string("summary"));
  Save("sessionLog", std::string("log"));
  f.file.StartupLoad(devicetype::Other);
  EXPECT_EQ(f.flow.resultsHistory, "summary");
  EXPECT_EQ(f.flow.sessionLog, "log");
}

struct ModeCase {
  gamemode mode;
  std::string suffix;
  std::vector<bool> defaultTones;
  int defaultRepetitions;
  int defaultRounds;
};

const std::vector<ModeCase> kModes = {
    {gamemode::quickMode, "QM", kClassicTones, 2, 4},
    {gamemode::speechMode, "FM", {false, false, true, false, true, false, false}, 2, 3},
};

TEST_F(StartupLoad, QuickAndFunctionalSettingsWithoutTheirMarkerAreReplacedOnce) {
  for (const auto& m : kModes) {
    SCOPED_TRACE(m.suffix);
    StoreCustomSet(m.suffix);
    f.flow.gameMode = m.mode;
    f.file.loadSettings();
    EXPECT_EQ(f.flow.tonesToUse, m.defaultTones);
    EXPECT_EQ(f.flow.toneComboNumTimes, m.defaultRepetitions);
    EXPECT_EQ(f.flow.numRounds, m.defaultRounds);
    EXPECT_EQ(
        f.store.Load<int32_t>(SettingsFixture::Path("tagUpdatedToNov2018Defaults" + m.suffix)), 1);
    EXPECT_EQ(f.store.Load<int32_t>(SettingsFixture::Path("numRounds" + m.suffix)),
              m.defaultRounds);

    // From now on the user's changes load as stored.
    StoreCustomSet(m.suffix);
    f.file.loadSettings();
    ExpectCustomSet();
  }
  EXPECT_FALSE(Stored("tonesToUse"));
}

TEST_F(StartupLoad, ModeDefaultsAndSavesUseTheModesTags) {
  f.flow.gameMode = gamemode::speechMode;
  f.file.resetDefaults(true);
  EXPECT_EQ(f.store.Load<std::vector<bool>>(SettingsFixture::Path("tonesToUseFM")),
            kModes[1].defaultTones);
  EXPECT_EQ(f.store.Load<std::vector<bool>>(SettingsFixture::Path("volLevelsToUseFM")), kLevels);
  EXPECT_EQ(f.store.Load<float>(SettingsFixture::Path("successfulCaptureTimeFM")), 2.5f);
  EXPECT_FALSE(Stored("tonesToUse"));
  EXPECT_FALSE(Stored("tonesToUseQM"));

  // A mode value without settings changes and saves nothing.
  f.flow.gameMode = static_cast<gamemode>(7);
  f.flow.numRounds = 11;
  f.file.resetDefaults(true);
  EXPECT_EQ(f.flow.numRounds, 11);
}

TEST_F(StartupLoad, ConfirmingTheAdvancedSettingsSavesThemAndStartsNewRounds) {
  f.flow.gameMode = gamemode::quickMode;
  f.flow.numRounds = 7;
  f.flow.roundScores = {100, 200};
  f.file.updateAdvSettings();
  EXPECT_EQ(f.store.Load<int32_t>(SettingsFixture::Path("numRoundsQM")), 7);
  EXPECT_EQ(f.flow.roundScores, std::vector<int32_t>(7, 0));
  EXPECT_EQ(f.flow.Calls("goLevelSelect"), 1);
}

TEST_F(StartupLoad, SaversWriteTheirTags) {
  f.flow.voLevel = -1;
  f.flow.musicLevel = -9;
  f.file.saveAudioSettings();
  f.flow.masterLevel = -35.2f;
  f.file.saveMasterLevelSetting();
  f.flow.calibrationSetting = 100;
  f.flow.headphoneType = headphonetype::Vcom_DE160M_US;
  f.file.saveHeadphones();

  EXPECT_EQ(f.store.Load<float>(SettingsFixture::Path("voLevel")), -1);
  EXPECT_EQ(f.store.Load<float>(SettingsFixture::Path("musicLevel")), -9);
  EXPECT_EQ(f.store.Load<float>(SettingsFixture::Path("masterLevel")), -35.2f);
  EXPECT_EQ(f.store.Load<int32_t>(SettingsFixture::Path("headphoneType")), 3);
  EXPECT_EQ(f.store.Load<int32_t>(SettingsFixture::Path("calibrationSetting")), 100);
  EXPECT_TRUE(f.file.SameCalibrationTableVersion());

  f.file.resetAudioDefaults();
  f.file.resetMasterLvlDefault();
  EXPECT_EQ(f.flow.musicLevel, -3);
  EXPECT_EQ(f.flow.masterLevel, 0);
  EXPECT_EQ(f.store.Load<float>(SettingsFixture::Path("musicLevel")), -9);
}

}  // namespace

// A folder the game may not write (read-only, or a full disk): every saver
// warns and the handler that saves goes on, with the values in memory.
TEST(SettingsOnAnUnwritableFolder, SaversWarnAndTheHandlersGoOn) {
  testing_support::TemporaryFolder folder;
  platform::StoreOptions readOnly = platform::DefaultStoreOptions();
  readOnly.access = platform::StoreAccess::ReadOnly;
  platform::SaveStore store(folder.path(), readOnly);
  settings_testing::TestFlow flow;
  settings_testing::CountingView view;
  settings::SettingsFile file(flow, store, view);
  platform::ConsoleCapture console;

  file.StartupLoad(devicetype::Other);  // a first start: the defaults cannot be written
  EXPECT_EQ(flow.numRounds, 5);
  EXPECT_EQ(flow.tonesToUse, kClassicTones);

  flow.numRounds = 7;
  file.updateAdvSettings();
  EXPECT_EQ(flow.roundScores, std::vector<int32_t>(7, 0));
  EXPECT_EQ(flow.Calls("goLevelSelect"), 1);
  file.saveAudioSettings();
  file.saveMasterLevelSetting();
  file.saveHeadphones();

  std::vector<std::string> unsaved;
  for (const std::string& warning : console.Texts(platform::LogLevel::Warning)) {
    unsaved.push_back(warning.substr(0, warning.find(" could not be saved: ")));
  }
  EXPECT_EQ(unsaved,
            (std::vector<std::string>{"settings: the test settings", "settings: the test settings",
                                      "settings: the audio levels", "settings: the master level",
                                      "settings: the headphone choice"}));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

namespace {

// The screening mode's own set: its nine under "SM" with no marker, its level
// and threshold search beside them; the plain-words rule is every mode's.
TEST_F(StartupLoad, TheScreeningModesSettingsAreItsOwnAndKeepTheirBounds) {
  f.flow.gameMode = gamemode::screeningMode;
  f.file.loadSettings();  // nothing stored: its defaults, written
  EXPECT_EQ(f.flow.tonesToUse, (std::vector<bool>{false, true, true, false, true, false, false}));
  EXPECT_EQ(f.flow.volLevelsToUse, std::vector<bool>(5, true));
  EXPECT_EQ(f.flow.toneComboNumTimes, 4);
  EXPECT_EQ(f.flow.numRounds, 1);
  EXPECT_EQ(f.flow.screeningLevelDb, 20);
  EXPECT_TRUE(f.flow.thresholdSearch);
  EXPECT_FALSE(f.flow.plainWordsByMethodRule);
  EXPECT_EQ(f.store.Load<int32_t>(SettingsFixture::Path("numRoundsSM")), 1);
  EXPECT_EQ(f.store.Load<int32_t>(SettingsFixture::Path("screeningLevelSM")), 20);
  EXPECT_FALSE(Stored("tagUpdatedToNov2018DefaultsSM"));
  EXPECT_FALSE(Stored("tonesToUse"));

  f.flow.screeningLevelDb = 25;
  f.flow.thresholdSearch = false;
  f.flow.tonesToUse[0] = true;  // 500 Hz, at its own level
  f.file.saveSettings();
  f.flow.plainWordsByMethodRule = true;
  f.file.savePlainWordsRule();
  f.flow.screeningLevelDb = 20;
  f.flow.thresholdSearch = true;
  f.flow.plainWordsByMethodRule = false;
  f.file.loadSettings();
  EXPECT_EQ(f.flow.screeningLevelDb, 25);
  EXPECT_FALSE(f.flow.thresholdSearch);
  EXPECT_TRUE(f.flow.tonesToUse[0]);
  EXPECT_TRUE(f.flow.plainWordsByMethodRule);

  // A level out of bounds (an edited file) counts as absent.
  Save("screeningLevelSM", int32_t{95});
  f.file.loadSettings();
  EXPECT_EQ(f.flow.screeningLevelDb, 20);

  // Another mode keeps the rule and leaves the screening's settings alone.
  f.flow.gameMode = gamemode::classicMode;
  f.file.loadSettings();
  EXPECT_TRUE(f.flow.plainWordsByMethodRule);
  EXPECT_EQ(f.store.Load<int32_t>(SettingsFixture::Path("screeningLevelSM")), 95);
}

}  // namespace

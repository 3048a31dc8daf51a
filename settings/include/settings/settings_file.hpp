// The sequences that move the flow's settings fields to and from the
// settings file: the start-up load with its calibration-table version check,
// the per-mode load and defaults, and the savers. Gameflow and Menus keep
// these operations under their own names and call them here; the menu
// controls are refreshed through a SettingsView.
//
// Stored values are bounded before use (SettingBounds): one that is out of
// range, of another type, or (for a test setting) missing from a stored set
// counts as absent, and its default is used with a console warning.
#pragma once

#include "assets/calibration_types.hpp"
#include "flow_state/gameflow_state.hpp"
#include "platform/store/store.hpp"

namespace platform {
class Mixer;
}

namespace settings {

/// Puts the in-memory values back on the menu controls; the menus implement it.
class SettingsView {
 public:
  virtual ~SettingsView() = default;
  /// The advanced test settings controls.
  virtual void updateSlidersAndText() {}
  /// The four group level sliders.
  virtual void updateAudioSliders() {}
  /// The master level slider and its text.
  virtual void updateMasterLvlSlider() {}
};

class SettingsFile {
 public:
  /// Works on `flow` and `store` while it lives; `view` defaults to no controls.
  SettingsFile(game::GameflowState& flow, platform::SaveStore& store);
  SettingsFile(game::GameflowState& flow, platform::SaveStore& store, SettingsView& view);

  /// Once, when the flow starts: lines of the file that cannot be read are
  /// first moved aside, byte for byte (KeepDamageAside); then the stored
  /// settings when the calibration table is the same, otherwise the
  /// defaults written; then the microphone thresholds with the defaults of
  /// `device`.
  void StartupLoad(devicetype device);

  /// A file that cannot be read whole is never written over in silence: its
  /// damaged lines go into "orvSettings.txt.damaged" beside it before
  /// anything is saved, and a notice of the store (shown on the title
  /// screen) says so. False when the file had no damage.
  bool KeepDamageAside();

  /// The file holds calib_version and it is this table's version text.
  [[nodiscard]] bool SameCalibrationTableVersion() const;

  /// The test settings of the flow's game mode (its defaults when the file
  /// has none, or none with the mode's marker), then the last results texts.
  void loadSettings(const platform::StoreSnapshot& snapshot);
  /// The same from a fresh snapshot of the file.
  void loadSettings();

  // A save that fails (a full disk, a read-only folder) warns on the console
  // and leaves the values in memory for this run: the game goes on.

  /// The mode's default test settings (new arrays); saved when `save`.
  void resetDefaults(bool save);
  /// The nine test settings of the flow's mode, and its marker.
  void saveSettings();
  /// The advanced settings' confirm: saveSettings, a new round score array of
  /// numRounds zeros, then the round selection.
  void updateAdvSettings();
  /// The four group levels. (The audio screen's confirm then shows the menu button.)
  void saveAudioSettings();
  void saveMasterLevelSetting();
  /// calib_version, calibrationSetting and headphoneType, in this order,
  /// then the master level in force: the headphones' calibration value
  /// gives it (the headphones menu sets it), so the stored master level is
  /// always the one chosen last.
  void saveHeadphones();
  /// Whether the results' plain words follow the method's own rule.
  void savePlainWordsRule();
  /// The group levels -2, -5, -6, -3 dB in memory; not saved.
  void resetAudioDefaults();
  /// Master level 0 dB in memory; not saved.
  void resetMasterLvlDefault();

  /// calibration value x 80 / 100 - 80: 100 gives 0 dB, 0 gives -80 dB.
  [[nodiscard]] static float MasterLevelFromCalibration(int32_t calibrationSetting);

  /// Puts the flow's five levels on the mixer's parameters: what a start-up
  /// load must do before the first sound, as no control has been touched.
  static void ApplyAudioLevels(const game::GameflowState& flow, platform::Mixer& mixer);

 private:
  void LoadAudioLevels(const platform::StoreSnapshot& snapshot);
  void LoadMasterLevel(const platform::StoreSnapshot& snapshot);
  void LoadCalibration(const platform::StoreSnapshot& snapshot);
  /// The screening mode's level and threshold search (their defaults when absent).
  void LoadScreeningSettings(const platform::StoreSnapshot& snapshot);

  game::GameflowState& flow_;
  platform::SaveStore& store_;
  SettingsView& view_;
};

}  // namespace settings

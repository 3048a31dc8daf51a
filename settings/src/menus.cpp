#include "settings/menus.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "assets/headphone_calibration_data.hpp"
#include "float_text.hpp"
#include "flow_state/find_gameflow.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace settings {

namespace {

void Show(platform::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

void ShowAll(std::initializer_list<platform::GameObject*> objects, bool on) {
  for (auto* object : objects) Show(object, on);
}

bool IsOpen(const platform::GameObject* object) {
  return object && object->activeSelf();
}

void SetText(platform::Text* text, std::string value) {
  if (text) text->text = std::move(value);
}

void SetSlider(platform::Slider* slider, float value) {
  if (slider) slider->SetValueWithoutNotify(value);
}

void SetToggle(platform::Toggle* toggle, bool on) {
  if (toggle) toggle->SetIsOnWithoutNotify(on);
}

}  // namespace

float RoundToTenth(float value) {
  // nearbyint rounds with the current mode: ties to even by default.
  return static_cast<float>(std::nearbyint(static_cast<double>(value) * 10.0) / 10.0);
}

std::string DecimalText(float value) {
  return detail::FloatText(value);
}

Menus::Menus() {
  Expose("showHamburger", &Menus::showHamburger);
  Expose("showOptionsMenu", &Menus::showOptionsMenu);
  Expose("showModeSelect", &Menus::showModeSelect);
  Expose("showCalibrationMenu", &Menus::showCalibrationMenu);
  Expose("showAudioSettingsMenu", &Menus::showAudioSettingsMenu);
  Expose("showAdvancedSettingsMenu", &Menus::showAdvancedSettingsMenu);
  Expose("showAboutMenu", &Menus::showAboutMenu);
  Expose("showHeadphonesMenu", &Menus::showHeadphonesMenu);
  Expose("showHearingResultsHistoryMenu", &Menus::showHearingResultsHistoryMenu);
  Expose("exitAudioResultsMenu", &Menus::exitAudioResultsMenu);
  Expose("showTestResults", &Menus::showTestResults);
  Expose("backToOptions", &Menus::backToOptions);
  Expose("closeOptionsMenu", &Menus::closeOptionsMenu);
  Expose("closeHeadphonesMenu", &Menus::closeHeadphonesMenu);
  Expose("togChange500Hz", &Menus::togChange500Hz);
  Expose("togChange1kHz", &Menus::togChange1kHz);
  Expose("togChange2kHz", &Menus::togChange2kHz);
  Expose("togChange3kHz", &Menus::togChange3kHz);
  Expose("togChange4kHz", &Menus::togChange4kHz);
  Expose("togChange6kHz", &Menus::togChange6kHz);
  Expose("togChange8kHz", &Menus::togChange8kHz);
  Expose("togChangeMin40dB", &Menus::togChangeMin40dB);
  Expose("togChangeMin30dB", &Menus::togChangeMin30dB);
  Expose("togChangeMin20dB", &Menus::togChangeMin20dB);
  Expose("togChangeMin10dB", &Menus::togChangeMin10dB);
  Expose("togChange0dB", &Menus::togChange0dB);
  Expose("updateAdvSettings", &Menus::updateAdvSettings);
  Expose("resetDefaults", &Menus::resetDefaultsAndSave);
  Expose("saveSettings", &Menus::saveSettings);
  Expose("saveAudioSettings", &Menus::saveAudioSettings);
  Expose("saveMasterLevelSetting", &Menus::saveMasterLevelSetting);
  Expose("saveHeadphones", &Menus::saveHeadphones);
  Expose("resetAudioDefaults", &Menus::resetAudioDefaults);
  Expose("resetMasterLvlDefault", &Menus::resetMasterLvlDefault);
  Expose("updateSlidersAndText", &Menus::updateSlidersAndText);
}

void Menus::FindGameflow() {
  if (!gameflow) gameflow = game::FindGameflow(scene());
}

void Menus::Start() {
  FindGameflow();
  toneToggles = {tog500Hz, tog1kHz, tog2kHz, tag3kHz, tog4kHz, tag6kHz, tog8kHz};
  volLevelToggles = {togMin40dB, togMin30dB, togMin20dB, togMin10dB, tog0dB};
}

void Menus::Update() {
  if (input().GetKeyDown("escape")) closeOpenPanel();
}

SettingsFile Menus::File() {
  FindGameflow();
  return SettingsFile(*gameflow, app().store(), *this);
}

// --- panels ---------------------------------------------------------------------

void Menus::showHamburger() {
  ShowAll({hamburgerGO, roundSelectGO}, true);
  ShowAll({modeMenuGO, optionsMenuGO, audioSettingsMenuGO, advancedSettingsMenuGO, aboutMenuGO,
           audioResultsMenuGO, audioResultsMenu_CNGO, calibrationMenuGO, headphonesMenuGO},
          false);
}

void Menus::showOptionsMenu() {
  optionsFromModeSelect_ = IsOpen(modeMenuGO);
  Show(optionsMenuGO, true);
  ShowAll({roundSelectGO, hamburgerGO, modeMenuGO}, false);
}

void Menus::HideSettingsScreens() {
  ShowAll({audioSettingsMenuGO, advancedSettingsMenuGO, aboutMenuGO, calibrationMenuGO,
           headphonesMenuGO},
          false);
}

void Menus::backToOptions() {
  HideSettingsScreens();
  Show(optionsMenuGO, true);
}

void Menus::closeOptionsMenu() {
  HideSettingsScreens();
  Show(optionsMenuGO, false);
  FindGameflow();
  if (optionsFromModeSelect_ || (gameflow && gameflow->gameState == game::gamestate::modeSelect)) {
    Show(modeMenuTopGO, true);
    showModeSelect();
  } else {
    showHamburger();
    // The flow's own way back too: it ends a test the advanced settings left
    // with fewer rounds than were played.
    if (gameflow) gameflow->goLevelSelect();
  }
}

void Menus::closeHeadphonesMenu() {
  if (headphonesFromOptions_) {
    backToOptions();
    return;
  }
  Show(headphonesMenuGO, false);
  Show(modeMenuTopGO, true);
  showModeSelect();
}

void Menus::showModeSelect() {
  Show(modeMenuGO, true);
  ShowAll({hamburgerGO, roundSelectGO, optionsMenuGO, audioSettingsMenuGO, advancedSettingsMenuGO,
           aboutMenuGO, audioResultsMenuGO, audioResultsMenu_CNGO},
          false);
}

void Menus::showCalibrationMenu() {
  Show(calibrationMenuGO, true);
  ShowAll({optionsMenuGO, roundSelectGO}, false);
}

void Menus::showAudioSettingsMenu() {
  Show(audioSettingsMenuGO, true);
  ShowAll({optionsMenuGO, roundSelectGO}, false);
}

void Menus::showAdvancedSettingsMenu() {
  Show(advancedSettingsMenuGO, true);
  Show(optionsMenuGO, false);
  SetText(advancedSettingsMessageText, "");
}

void Menus::showAboutMenu() {
  Show(aboutMenuGO, true);
  ShowAll({optionsMenuGO, roundSelectGO}, false);
}

void Menus::showHeadphonesMenu() {
  headphonesFromOptions_ = IsOpen(optionsMenuGO);
  const devicetype device = HeadphoneCalibrationData::GetDeviceType(app().deviceInfo());
  Show(headphonesMenuGO, true);
  const bool known = device != devicetype::Other;
  Show(headphonesButtonsGO, known);
  Show(noCalibHeadphonesGO, !known);
  ShowAll({setDeviceFullVolume, modeMenuTopGO, optionsMenuGO, roundSelectGO}, false);
  if (outputResolutionText) outputResolutionText->text.clear();
}

void Menus::showHearingResultsHistoryMenu() {
  FindGameflow();
  if (!gameflow) return;
  if (gameflow->curResultsScreen == game::ResultScreenOptions::original) {
    Show(audioResultsMenuGO, true);
    Show(audioResultsMenu_CNGO, false);
  } else if (gameflow->curResultsScreen == game::ResultScreenOptions::simplified) {
    Show(audioResultsMenu_CNGO, true);
    Show(audioResultsMenuGO, false);
  } else {
    return;
  }
  ShowAll({resultsGO, gameflow->resultStarsGO, optionsMenuGO, roundSelectGO}, false);
}

void Menus::showTestResults() {
  FindGameflow();
  Show(audioResultsMenu_CNGO, true);
  ShowAll({audioResultsMenuGO, resultsGO, optionsMenuGO, roundSelectGO, hamburgerGO, modeMenuGO},
          false);
  if (gameflow) Show(gameflow->resultStarsGO, false);
}

void Menus::exitAudioResultsMenu() {
  FindGameflow();
  if (!gameflow) return;
  if (gameflow->gameState == game::gamestate::scoring) {
    gameflow->resetAndLevelSelect();
  } else {
    gameflow->goLevelSelect();
  }
}

bool Menus::closeOpenPanel() {
  const bool open = IsOpen(optionsMenuGO) || IsOpen(audioSettingsMenuGO) ||
                    IsOpen(advancedSettingsMenuGO) || IsOpen(aboutMenuGO) ||
                    IsOpen(audioResultsMenuGO) || IsOpen(audioResultsMenu_CNGO) ||
                    IsOpen(calibrationMenuGO) || IsOpen(headphonesMenuGO);
  if (!open) return false;
  FindGameflow();
  if (IsOpen(audioResultsMenuGO) || IsOpen(audioResultsMenu_CNGO)) {
    ShowAll({audioResultsMenuGO, audioResultsMenu_CNGO}, false);
    exitAudioResultsMenu();
    return true;
  }
  if (IsOpen(headphonesMenuGO)) {
    closeHeadphonesMenu();
  } else if (IsOpen(audioSettingsMenuGO) || IsOpen(advancedSettingsMenuGO) || IsOpen(aboutMenuGO) ||
             IsOpen(calibrationMenuGO)) {
    backToOptions();
  } else {
    closeOptionsMenu();
  }
  return true;
}

// --- advanced settings ------------------------------------------------------------

void Menus::valChangedToneComboNumTimesSlider(float value) {
  FindGameflow();
  gameflow->toneComboNumTimes = static_cast<int32_t>(value);
  SetText(toneComboNumTimesText, std::to_string(gameflow->toneComboNumTimes));
}

void Menus::valChangedToneDurationSlider(float value) {
  FindGameflow();
  gameflow->toneDuration = RoundToTenth(value);
  SetText(toneDurationText, DecimalText(gameflow->toneDuration));
}

void Menus::SetIntervalLow(float value) {
  gameflow->toneIntervalLowLimit = value;
  SetText(toneIntervalLowLimitText, DecimalText(value));
  SetSlider(toneIntervalLowLimitSlider, value);
}

void Menus::SetIntervalHigh(float value) {
  gameflow->toneIntervalHighLimit = value;
  SetText(toneIntervalHighLimitText, DecimalText(value));
  SetSlider(toneIntervalHighLimitSlider, value);
}

void Menus::valChangedToneIntervalLowLimitSlider(float value) {
  FindGameflow();
  gameflow->toneIntervalLowLimit = RoundToTenth(value);
  SetText(toneIntervalLowLimitText, DecimalText(gameflow->toneIntervalLowLimit));
  if (gameflow->toneIntervalLowLimit > gameflow->toneIntervalHighLimit) {
    SetIntervalHigh(gameflow->toneIntervalLowLimit);
  }
}

void Menus::valChangedToneIntervalHighLimitSlider(float value) {
  FindGameflow();
  gameflow->toneIntervalHighLimit = RoundToTenth(value);
  SetText(toneIntervalHighLimitText, DecimalText(gameflow->toneIntervalHighLimit));
  if (gameflow->toneIntervalHighLimit < gameflow->toneIntervalLowLimit) {
    SetIntervalLow(gameflow->toneIntervalHighLimit);
  }
}

void Menus::valChangedSuccessfulCaptureTimeSlider(float value) {
  FindGameflow();
  gameflow->successfulCaptureTime = RoundToTenth(value);
  SetText(successfulCaptureTimeText, DecimalText(gameflow->successfulCaptureTime));
}

void Menus::valChangedNumRoundsSlider(float value) {
  FindGameflow();
  gameflow->numRounds = static_cast<int32_t>(value);
  SetText(numRoundsText, std::to_string(gameflow->numRounds));
}

void Menus::valChangedNumFliesPerToneSlider(float value) {
  FindGameflow();
  gameflow->numFliesPerTone = static_cast<int32_t>(value);
  SetText(numFliesPerToneText, std::to_string(gameflow->numFliesPerTone));
}

void Menus::CopyToggle(platform::Toggle* toggle, std::vector<bool>& into, std::size_t index) {
  if (!toggle) return;
  if (into.size() <= index) into.resize(index + 1, false);
  into[index] = toggle->isOn();
}

void Menus::togChange500Hz() {
  FindGameflow(), CopyToggle(toneToggles[0], gameflow->tonesToUse, 0);
}
void Menus::togChange1kHz() {
  FindGameflow(), CopyToggle(toneToggles[1], gameflow->tonesToUse, 1);
}
void Menus::togChange2kHz() {
  FindGameflow(), CopyToggle(toneToggles[2], gameflow->tonesToUse, 2);
}
void Menus::togChange3kHz() {
  FindGameflow(), CopyToggle(toneToggles[3], gameflow->tonesToUse, 3);
}
void Menus::togChange4kHz() {
  FindGameflow(), CopyToggle(toneToggles[4], gameflow->tonesToUse, 4);
}
void Menus::togChange6kHz() {
  FindGameflow(), CopyToggle(toneToggles[5], gameflow->tonesToUse, 5);
}
void Menus::togChange8kHz() {
  FindGameflow(), CopyToggle(toneToggles[6], gameflow->tonesToUse, 6);
}
void Menus::togChangeMin40dB() {
  FindGameflow(), CopyToggle(volLevelToggles[0], gameflow->volLevelsToUse, 0);
}
void Menus::togChangeMin30dB() {
  FindGameflow(), CopyToggle(volLevelToggles[1], gameflow->volLevelsToUse, 1);
}
void Menus::togChangeMin20dB() {
  FindGameflow(), CopyToggle(volLevelToggles[2], gameflow->volLevelsToUse, 2);
}
void Menus::togChangeMin10dB() {
  FindGameflow(), CopyToggle(volLevelToggles[3], gameflow->volLevelsToUse, 3);
}
void Menus::togChange0dB() {
  FindGameflow(), CopyToggle(volLevelToggles[4], gameflow->volLevelsToUse, 4);
}

std::string Menus::AdvancedSettingsProblem() const {
  const auto count = [](const std::vector<bool>& flags) {
    return static_cast<int>(std::count(flags.begin(), flags.end(), true));
  };
  if (!gameflow) return {};
  if (count(gameflow->tonesToUse) == 0) return "Choose at least one frequency.";
  const int levels = count(gameflow->volLevelsToUse);
  if (levels == 0) return "Choose at least one sound level.";
  // The adaptive tests step between levels: one level gives them no ladder.
  if (levels < 2 && gameflow->gameMode != game::gamemode::classicMode) {
    return "Choose at least two sound levels for this test.";
  }
  return {};
}

void Menus::updateAdvSettings() {
  FindGameflow();
  if (const std::string problem = AdvancedSettingsProblem(); !problem.empty()) {
    SetText(advancedSettingsMessageText, problem);
    Show(advancedSettingsMenuGO, true);
    return;
  }
  SetText(advancedSettingsMessageText, "");
  File().saveSettings();
  gameflow->roundScores.assign(static_cast<std::size_t>(std::max(0, gameflow->numRounds)), 0);
  // Back where the screen came from; the round selection follows the new
  // settings when the options menu closes.
  backToOptions();
}

// --- settings file ------------------------------------------------------------------

void Menus::resetDefaults(bool save) {
  File().resetDefaults(save);
}
void Menus::resetDefaultsAndSave() {
  resetDefaults(true);
}
void Menus::saveSettings() {
  File().saveSettings();
}
void Menus::saveAudioSettings() {
  File().saveAudioSettings();
  backToOptions();
}
void Menus::saveMasterLevelSetting() {
  File().saveMasterLevelSetting();
}
void Menus::saveHeadphones() {
  File().saveHeadphones();
}
void Menus::resetAudioDefaults() {
  File().resetAudioDefaults();
}
void Menus::resetMasterLvlDefault() {
  File().resetMasterLvlDefault();
}

// --- controls from values ------------------------------------------------------------

void Menus::updateSlidersAndText() {
  FindGameflow();
  if (!gameflow) return;
  const std::array<platform::Toggle*, 7> tones = {tog500Hz, tog1kHz, tog2kHz, tag3kHz,
                                                  tog4kHz,  tag6kHz, tog8kHz};
  for (std::size_t i = 0; i < tones.size() && i < gameflow->tonesToUse.size(); ++i) {
    SetToggle(tones[i], gameflow->tonesToUse[i]);
  }
  const std::array<platform::Toggle*, 5> levels = {togMin40dB, togMin30dB, togMin20dB, togMin10dB,
                                                   tog0dB};
  for (std::size_t i = 0; i < levels.size() && i < gameflow->volLevelsToUse.size(); ++i) {
    SetToggle(levels[i], gameflow->volLevelsToUse[i]);
  }
  SetSlider(toneComboNumTimesSlider, static_cast<float>(gameflow->toneComboNumTimes));
  SetText(toneComboNumTimesText, std::to_string(gameflow->toneComboNumTimes));
  SetSlider(toneDurationSlider, gameflow->toneDuration);
  SetText(toneDurationText, DecimalText(gameflow->toneDuration));
  SetSlider(toneIntervalLowLimitSlider, gameflow->toneIntervalLowLimit);
  SetText(toneIntervalLowLimitText, DecimalText(gameflow->toneIntervalLowLimit));
  SetSlider(toneIntervalHighLimitSlider, gameflow->toneIntervalHighLimit);
  SetText(toneIntervalHighLimitText, DecimalText(gameflow->toneIntervalHighLimit));
  SetSlider(successfulCaptureTimeSlider, gameflow->successfulCaptureTime);
  SetText(successfulCaptureTimeText, DecimalText(gameflow->successfulCaptureTime));
  SetSlider(numRoundsSlider, static_cast<float>(gameflow->numRounds));
  SetText(numRoundsText, std::to_string(gameflow->numRounds));
  SetSlider(numFliesPerToneSlider, static_cast<float>(gameflow->numFliesPerTone));
  SetText(numFliesPerToneText, std::to_string(gameflow->numFliesPerTone));
}

// The mixer follows the values here, not through the sliders' actions, which
// would play each group's sample at start-up.
void Menus::updateAudioSliders() {
  FindGameflow();
  if (!gameflow) return;
  const struct {
    platform::Slider* slider;
    const char* parameter;
    float level;
  } groups[] = {{voVolSlider, "voVol", gameflow->voLevel},
                {sfxVolSlider, "sfxVol", gameflow->sfxLevel},
                {ambientSfxVolSlider, "ambientSfxVol", gameflow->ambientSfxLevel},
                {musicVolSlider, "musicVol", gameflow->musicLevel}};
  for (const auto& g : groups) {
    SetSlider(g.slider, g.level);
    app().mixer().SetFloat(g.parameter, g.level);
  }
}

void Menus::updateMasterLvlSlider() {
  FindGameflow();
  if (!gameflow) return;
  const float setting = (gameflow->masterLevel + 80.0f) * 100.0f / 80.0f;
  SetSlider(masterVolSlider, setting);
  SetText(masterVolInputPlaceholderText, DecimalText(setting));
  // The level reaches the mixer here too: a start-up load must not leave the
  // master bus at another level than the one shown.
  app().mixer().SetFloat("masterVol", std::min(gameflow->masterLevel, 0.0f));
}

void OptionsMenu::OnEnable() {
  if (ArchiveMenuItem) ArchiveMenuItem->SetActive(true);
}

}  // namespace settings

#include "settings/screening_settings.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow_state/find_gameflow.hpp"
#include "platform/core/app.hpp"
#include "platform/text/localization.hpp"
#include "settings/settings_file.hpp"
#include "settings/stored_settings.hpp"

namespace settings {

namespace {

constexpr int32_t kLevelStepDb = 5;

}  // namespace

ScreeningSettings::ScreeningSettings() = default;

int32_t ScreeningSettings::LevelOf(float value) {
  if (!std::isfinite(value)) return 20;
  const auto level = static_cast<int32_t>(std::lround(value / kLevelStepDb)) * kLevelStepDb;
  return std::clamp(level, SettingBounds::minScreeningLevelDb, SettingBounds::maxScreeningLevelDb);
}

bool ScreeningSettings::FindGameflow() {
  if (!gameflow) gameflow = game::FindGameflow(scene());
  return gameflow != nullptr;
}

bool ScreeningSettings::InScreeningMode() const {
  return gameflow && gameflow->gameMode == game::gamemode::screeningMode;
}

void ScreeningSettings::OnEnable() {
  Refresh();
}

void ScreeningSettings::Refresh() {
  if (!FindGameflow()) return;
  const bool screening = InScreeningMode();
  if (levelSlider) {
    levelSlider->SetValueWithoutNotify(static_cast<float>(gameflow->screeningLevelDb));
    levelSlider->interactable = screening;
  }
  if (levelText) levelText->text = std::to_string(gameflow->screeningLevelDb);
  if (searchToggle) {
    searchToggle->SetIsOnWithoutNotify(gameflow->thresholdSearch);
    searchToggle->interactable = screening;
  }
  if (methodRuleToggle) methodRuleToggle->SetIsOnWithoutNotify(gameflow->plainWordsByMethodRule);
  if (noteText) {
    const std::string term = screening ? "ScreeningSettingsHelp" : "ScreeningSettingsOtherMode";
    noteText->text = app().localization().GetTranslation(term);
  }
}

void ScreeningSettings::Save() {
  // The screening mode's nine settings go with its own two, as a confirm of
  // the advanced settings saves them.
  if (InScreeningMode()) SettingsFile(*gameflow, app().store()).saveSettings();
}

void ScreeningSettings::levelChanged(float value) {
  if (!FindGameflow() || !InScreeningMode()) return Refresh();
  gameflow->screeningLevelDb = LevelOf(value);
  Save();
  Refresh();
}

void ScreeningSettings::searchChanged(bool on) {
  if (!FindGameflow() || !InScreeningMode()) return Refresh();
  gameflow->thresholdSearch = on;
  Save();
  Refresh();
}

void ScreeningSettings::methodRuleChanged(bool on) {
  if (!FindGameflow()) return;
  gameflow->plainWordsByMethodRule = on;
  SettingsFile(*gameflow, app().store()).savePlainWordsRule();
  Refresh();
}

}  // namespace settings

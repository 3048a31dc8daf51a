#include "results/update_about_box.hpp"

#include "assets/device_string.hpp"
#include "assets/headphone_calibration_computed_settings.hpp"
#include "flow_state/find_gameflow.hpp"
#include "platform/core/app.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/text/localization.hpp"
#include "results/results_screens.hpp"
#include "settings/menus.hpp"

namespace results {

void UpdateAboutBox::OnEnable() {
  if (!gameflow) gameflow = game::FindGameflow(scene());
  if (gameflow)
    gameflow->CheckComponentAndAutoFind(AboutBoxText, "AboutBoxText", "AboutBoxText",
                                        "UpdateAboutBox");
}

void UpdateAboutBox::Update() {
  if (bNeedsUpdate) AddSystemInfoToAboutBoxText(AboutBoxText);
}

void UpdateAboutBox::OnDisable() {
  bNeedsUpdate = true;
}

void UpdateAboutBox::AddSystemInfoToAboutBoxText(platform::Text* my_text) {
  bNeedsUpdate = false;
  if (!my_text) return;
  std::string s = my_text->text;
  if (const auto at = s.find(MagicText); at != std::string::npos) s.erase(at);
  if (!textTerm.empty()) s = app().localization().GetTranslation(textTerm);
  s += MagicText + "\r\n";
  s += settings::MkDeviceString(app().deviceInfo().GetDeviceInfo(),
                                gameflow ? gameflow->headphoneType : settings::headphonetype::Other,
                                true);
  s += "HP_Calib = " + settings::HeadphoneCalibrationComputedSettings::calib_version;
  if (const auto results = CurrentResults(gameflow))
    s +=
        "detailed report URL: " +
        settings::Menus::MkURL(settings::Menus::LoadDetailedReportBaseURL(app().store()), *results);
  my_text->text = s;
}

}  // namespace results

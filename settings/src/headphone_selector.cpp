#include "settings/headphone_selector.hpp"

#include <algorithm>

#include "assets/headphone_calibration_data.hpp"
#include "flow_state/find_gameflow.hpp"
#include "platform/core/app.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "settings/menus.hpp"
#include "settings/output_resolution_text.hpp"
#include "settings/settings_file.hpp"

namespace settings {

namespace {

void Show(platform::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

// The App's slot for the name text enabled last.
struct HeadphoneTextSlot {
  ChangeHeadphoneText* text = nullptr;
};

}  // namespace

HeadphoneSelector::HeadphoneSelector() {
  Expose("selectHeadphone", &HeadphoneSelector::selectHeadphone);
}

void HeadphoneSelector::Find() {
  if (!gameflow) gameflow = game::FindGameflow(scene());
  if (!menu) {
    if (auto* canvas = scene().Find("MenuCanvas")) menu = canvas->GetComponent<Menus>();
  }
}

void HeadphoneSelector::OnEnable() {
  Find();
  if (gameflow) gameflow->DebugLog(to_string(headphoneType));
  const auto device = HeadphoneCalibrationData::GetDeviceType(app().deviceInfo());
  const auto sets = HeadphoneCalibrationData::GetHeadSets(device);
  if (std::find(sets.begin(), sets.end(), headphoneType) == sets.end()) {
    gameObject().SetActive(false);
  }
}

void HeadphoneSelector::selectHeadphone() {
  Find();
  if (!gameflow) return;
  gameflow->headphoneType = headphoneType;
  bool setDeviceVolumeFull = false;
  gameflow->calibrationSetting = HeadphoneCalibrationData::GetCalibrationSetting(
      HeadphoneCalibrationData::GetDeviceType(app().deviceInfo()), headphoneType,
      setDeviceVolumeFull);
  gameflow->masterLevel = SettingsFile::MasterLevelFromCalibration(gameflow->calibrationSetting);
  if (menu) {
    menu->updateMasterLvlSlider();
    menu->saveHeadphones();
    Show(menu->setDeviceFullVolume, setDeviceVolumeFull);
    Show(menu->noCalibHeadphonesGO, !setDeviceVolumeFull);
    Show(menu->headphonesButtonsGO, false);
    if (menu->outputResolutionText) {
      menu->outputResolutionText->text = OutputResolutionText(app(), gameflow->calibrationSetting);
    }
  } else {
    SettingsFile(*gameflow, app().store()).saveHeadphones();
  }
  ChangeHeadphoneText::setHeadphoneText(app(),
                                        HeadphoneCalibrationData::GetHeadsetName(headphoneType));
}

ChangeHeadphoneText*& ChangeHeadphoneText::instance(platform::App& app) {
  return app.Global<HeadphoneTextSlot>().text;
}

void ChangeHeadphoneText::OnEnable() {
  instance(app()) = this;
  if (!headphoneText) headphoneText = gameObject().GetComponent<platform::Text>();
  if (!gameflow) gameflow = game::FindGameflow(scene());
  if (headphoneText && gameflow) {
    headphoneText->text = HeadphoneCalibrationData::GetHeadsetName(gameflow->headphoneType);
  }
}

void ChangeHeadphoneText::OnDestroy() {
  if (instance(app()) == this) instance(app()) = nullptr;
}

void ChangeHeadphoneText::setHeadphoneText(platform::App& app, const std::string& hpName) {
  ChangeHeadphoneText* shown = instance(app);
  if (shown && shown->headphoneText) shown->headphoneText->text = hpName;
}

}  // namespace settings

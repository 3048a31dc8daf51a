// The headphone selection screen: one HeadphoneSelector per headphone button,
// and the text that names the chosen headphones wherever it is placed.
//
// Limitations: the levels are right only for headphones of the calibration
// table, worn as measured; other headphones (and every Bluetooth set) play
// the tones at a level nobody measured.
#pragma once

#include <string>

#include "assets/calibration_types.hpp"
#include "flow_state/gameflow_state.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/ui.hpp"

namespace platform {
class App;
}

namespace settings {

class Menus;

class HeadphoneSelector : public platform::Component {
 public:
  HeadphoneSelector();
  /// Set per button in the scene.
  headphonetype headphoneType = headphonetype::Other;
  game::GameflowState* gameflow = nullptr;
  Menus* menu = nullptr;

  /// Hides the button when the device has no value for these headphones.
  void OnEnable() override;
  /// The button's action: the choice sets the calibration value and the
  /// master level, is stored at once, and the screen says whether to turn the
  /// device volume to full or that these headphones are not calibrated.
  void selectHeadphone();

 private:
  void Find();
};

class ChangeHeadphoneText : public platform::Component {
 public:
  platform::Text* headphoneText = nullptr;
  game::GameflowState* gameflow = nullptr;
  /// The one enabled last in `app` (nullptr once it is gone); the App keeps
  /// it, so that one game's text never shows another's choice.
  [[nodiscard]] static ChangeHeadphoneText*& instance(platform::App& app);

  void OnEnable() override;
  void OnDestroy() override;
  /// Writes the name into the text of instance(app).
  static void setHeadphoneText(platform::App& app, const std::string& hpName);
};

}  // namespace settings

// The screening test's own settings panel: its screening level (dB HL) and
// whether a threshold search follows at the frequencies not passed, and, for
// every test, whether the results' first line follows the method's own rule
// instead of the screening guideline's verdict. The level and the search are
// the screening mode's settings ("SM"); in another mode the panel says to
// choose the screening test first and leaves them. 500 Hz (at 25 dB HL) is
// the 500 Hz switch of the advanced settings in the screening mode.
#pragma once

#include "flow_state/gameflow_state.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/ui.hpp"

namespace settings {

class ScreeningSettings : public platform::Component {
 public:
  platform::Slider* levelSlider = nullptr;
  platform::Text* levelText = nullptr;
  platform::Toggle* searchToggle = nullptr;
  platform::Toggle* methodRuleToggle = nullptr;
  /// Says what the panel's settings apply to.
  platform::Text* noteText = nullptr;
  game::GameflowState* gameflow = nullptr;

  ScreeningSettings();
  /// The controls from the flow's fields.
  void OnEnable() override;

  /// The level, to the nearest 5 dB within the settings' bounds; saved.
  void levelChanged(float value);
  void searchChanged(bool on);
  void methodRuleChanged(bool on);

  /// The level a slider value comes to.
  [[nodiscard]] static int32_t LevelOf(float value);

 private:
  bool FindGameflow();
  [[nodiscard]] bool InScreeningMode() const;
  void Save();
  void Refresh();
};

}  // namespace settings

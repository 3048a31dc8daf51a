// What the flow asks of the menus of scene object "MenuCanvas". The menus
// (settings layer) implement it; the flow finds it without depending on them.
#pragma once

#include "platform/scene/component.hpp"

namespace platform {
class GameObject;
}

namespace game {

class MenuOperations : public platform::Component {
 public:
  virtual void showModeSelect() = 0;
  /// The menu button and the round selection screen.
  virtual void showHamburger() = 0;
  virtual void showHeadphonesMenu() = 0;
  /// Writes the calibration tags of the settings file.
  virtual void saveHeadphones() = 0;
  /// The results of the test just finished: the simplified screen, with the
  /// detailed report a tap away and the way on to the next child.
  virtual void showTestResults() = 0;

  platform::GameObject* roundSelectGO = nullptr;
  platform::GameObject* optionsMenuGO = nullptr;
  platform::GameObject* hamburgerGO = nullptr;
  platform::GameObject* hpBackButModeSelect = nullptr;

 protected:
  MenuOperations() = default;
  MenuOperations(const MenuOperations&) = default;
};

}  // namespace game

// The screener's screens on the menu canvas: who plays the next test (with
// the class list), and the screening server the device sends its tests to.
#pragma once

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace game {
class Gameflow;
}

namespace settings {
class Menus;
}

namespace scenes {

void BuildScreenerScreens(platform::Scene& scene, settings::Menus* menus, game::Gameflow& flow,
                          platform::GameObject* canvas);

}  // namespace scenes

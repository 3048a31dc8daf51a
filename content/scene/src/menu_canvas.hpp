// The menu canvas ("MenuCanvas"): every menu panel with its controls bound to
// the operations of the menus, the flow and the settings and results screens.
#pragma once

#include "content/game_scene.hpp"

namespace game {
class Gameflow;
}

namespace content {

void BuildMenuCanvas(platform::Scene& scene, game::Gameflow& flow, const SceneClips& clips);

}  // namespace content

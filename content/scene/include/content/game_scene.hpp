// The game's two scenes: the opening scene (build index 0: the title with its
// music; a touch goes on) and the game scene (build index 1), drawn, with its
// menus. The game scene builds on the minimal functional scene, whose object
// names the flow, the headless play and the tests look up.
#pragma once

#include <memory>
#include <vector>

#include "content/game_sounds.hpp"
#include "content/voice_lines.hpp"
#include "game/minimal_scene.hpp"

namespace platform {
class Scene;
}

namespace content {

struct SceneClips {
  /// The 35 test tones in their index layout.
  std::vector<std::shared_ptr<const platform::AudioClip>> testTones;
  VoiceLines voices;
  GameSounds sounds;
};

void BuildOpeningScene(platform::Scene& scene, const SceneClips& clips);
game::MinimalScene BuildGameScene(platform::Scene& scene, const SceneClips& clips);

}  // namespace content

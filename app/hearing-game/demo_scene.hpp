// The desktop demo scene, until the game's own scene exists: glowing bugs
// flying along paths over a night sky, a line of text, and a tap anywhere
// plays the next test tone to alternating ears and shows what it played.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/audio_clip.hpp"
#include "platform/mixer.hpp"

namespace platform {
class Scene;
}

namespace hearing_game {

struct DemoAudio {
  platform::Mixer* mixer = nullptr;
  std::vector<std::shared_ptr<const platform::AudioClip>> tones;
  /// Called right before a tone's play call (the latency probe's mark).
  std::function<void()> beforePlay;
  /// Index of the clip the first tap plays; the taps after it go on from there.
  int firstTone = 0;
};

/// Builds the demo into `scene`; `audio` must outlive the scene.
void BuildDemoScene(platform::Scene& scene, DemoAudio& audio);

}  // namespace hearing_game

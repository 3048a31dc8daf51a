// The demo scene, until the game's own scenes exist: glowing bugs flying
// along paths over a night sky, a line of text, and a tap anywhere plays the
// next test tone to alternating ears (through the master bus only) and shows
// what it played. BuildGame registers it as scene 0.
#pragma once

#include <functional>

namespace platform {
class Scene;
}

namespace content {

struct DemoOptions {
  /// Index of the clip the first tap plays; the taps after it go on from there.
  int firstTone = 0;
  /// Called right before a tone's play call (a latency probe's mark).
  std::function<void()> beforePlay;
};

/// Builds the demo into `scene`; the test tones come from the app's clip
/// library (BuildGame adds them).
void BuildDemoScene(platform::Scene& scene, const DemoOptions& options);

}  // namespace content

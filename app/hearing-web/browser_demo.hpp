// The browser's scene until the game's scenes run in a browser (their voice
// lines need a bundle of their own, their music a worker thread): glowing
// bugs flying along paths over a night sky, a line of text, and a tap
// anywhere plays the next calibrated test tone to alternating ears (through
// the master bus only) and shows what it played. It exercises everything the
// web backend offers: drawing, touch, keys, sound and storage.
#pragma once

#include <functional>

#include "platform/app.hpp"

namespace platform {
class Scene;
}

namespace hearing_web {

struct DemoOptions {
  /// Index of the clip the first tap plays; the taps after it go on from there.
  int firstTone = 0;
  /// Called right before a tone's play call (a latency probe's mark).
  std::function<void()> beforePlay;
};

/// Builds the demo into `scene`; the test tones come from the app's clip
/// library (BuildBrowserDemo adds them).
void BuildDemoScene(platform::Scene& scene, const DemoOptions& options);

/// The App configuration of the page: the game's version and mixer groups.
[[nodiscard]] platform::AppConfig BrowserAppConfig();

/// Registers the test tones (at the mixer's rate) and the demo as scene 0
/// with `app`, sets the mixer's starting gains and loads the scene.
void BuildBrowserDemo(platform::App& app, const DemoOptions& options);

}  // namespace hearing_web

// The page's test hooks (window.hgTest), for a scripted browser only: a value
// saved through the game's store and read back, the game's state and the
// controls on the screen, each test tone as it starts (mixer frame, tone,
// ear), the audio handed to WebAudio, and the figures the page measures.
#pragma once

#include "platform/web/web_backend.hpp"

#include <cstdint>

namespace platform {
class App;
}

namespace hearing_web {

/// `app` must live as long as the page.
void InstallTestHooks(platform::App& app);
/// After every frame: notes a test tone that started in it, with the mixer
/// frame its first sample is rendered at.
void WatchTestTones(uint64_t mixerFrame, const platform::web::WebClock& clock);
/// After every frame: the touches the tone list logged in it, into
/// hgTest.touchesLogged (milliseconds since 1970, UTC).
void WatchLoggedTouches();
/// After every frame: a press the game saw in it, into hgTest.presses
/// (when it happened and when its frame began, ms since 1970, UTC).
void WatchPresses();
/// What one frame cost the main thread, for hgTest.frameCost().
void NoteFrameCost(double milliseconds);

}  // namespace hearing_web

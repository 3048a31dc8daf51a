// The page's test hooks (window.hgTest), for a scripted browser only: a value
// saved through the game's store and read back, the tones' start frames,
// the audio handed to WebAudio, and the figures the page measures.
#pragma once

namespace platform {
class App;
}

namespace hearing_web {

/// `app` must live as long as the page.
void InstallTestHooks(platform::App& app);
/// What one frame cost the main thread, for hgTest.frameCost().
void NoteFrameCost(double milliseconds);

}  // namespace hearing_web

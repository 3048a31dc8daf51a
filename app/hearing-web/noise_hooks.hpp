// The page's test hooks of the noise meter (window.hgTest.noise), for a
// scripted browser only: the microphone's state, the meter's measurement and
// words, where its switch is on the screen, and whether the game waits for
// quiet.
#pragma once

namespace platform {
class App;
}

namespace hearing_web {

/// `app` must live as long as the page; after InstallTestHooks.
void InstallNoiseTestHooks(platform::App& app);

}  // namespace hearing_web

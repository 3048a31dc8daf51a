// The page's life around a test: a paused page (a hidden tab, or audio the
// browser suspended) holds the game still behind "Tap to go on" and resumes
// the audio on that tap; a tone that was sounding then is played again, so
// that no tone the child could not hear is scored. Leaving the page while a
// round runs asks first, and keeps what was played as an unfinished test in
// the archive. The storage's problems reach the screener's screens, and the
// browser is asked to keep the data once the first result is archived.
#pragma once

namespace platform {
class App;
namespace web {
class WebClock;
}
}  // namespace platform

namespace hearing_web {

/// `app` and `clock` must live as long as the page.
void InstallPageLife(platform::App& app, platform::web::WebClock& clock);
/// Whether the game stands still now (no frame of the game runs).
[[nodiscard]] bool PagePaused();
/// Once a frame, after the game's frame.
void WatchTheTest();

}  // namespace hearing_web

// BuildGame: the one place that puts the game together. Every entry point
// (desktop, headless, browser) chooses a backend, makes an App with
// GameAppConfig, calls BuildGame and runs frames; nothing else of the game
// lives in an entry point.
#pragma once

#include "content/demo_scene.hpp"
#include "platform/app.hpp"

namespace content {

struct GameOptions {
  DemoOptions demo;
};

/// The App configuration the game runs with: its version and its mixer
/// (the groups "VO", "SFX", "AmbientSFX" and "Music" under "Master").
[[nodiscard]] platform::AppConfig GameAppConfig();

/// Registers the game's clips (the calibrated test tones), its localization
/// tables (English current) and its scenes with `app`, sets the mixer's
/// starting gains and loads the opening scene. A mixer without the game's
/// groups is logged as an error; the game still runs.
void BuildGame(platform::App& app, const GameOptions& options = {});

}  // namespace content

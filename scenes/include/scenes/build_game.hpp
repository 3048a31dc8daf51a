// BuildGame: the one place that puts the game together. Every entry point
// (desktop, headless, browser) chooses a backend, makes an App with
// GameAppConfig, calls BuildGame and runs frames; nothing else of the game
// lives in an entry point.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/game_sounds.hpp"
#include "assets/voice_lines.hpp"
#include "platform/core/app.hpp"

namespace scenes {

struct GameOptions {
  /// Where the spoken voice lines are; empty: assets::VoiceLinesFolder().
  std::filesystem::path voiceFolder;
  /// Instead of the folder: the voices as they arrive (the browser decodes
  /// them after the page has started). Asked once a frame on the opening
  /// screen until it gives them; a touch goes on from there only then. The
  /// lines may still have gaps (nullptr: not here yet): the game scene asks
  /// again every frame and fills them in as they come.
  std::function<std::optional<assets::VoiceLines>()> voicesArriving;
  /// Told the language the game speaks whenever it changes (English at
  /// first), so that only that language's lines are fetched.
  std::function<void(const std::string& language)> voicesWanted;
  /// The test tones, music and effects are made on worker threads while the
  /// title is up; without threads, on the main thread after the title's
  /// first frame.
  bool soundsOnAWorker = true;
  /// Or they are made elsewhere (the browser's sound worker) and arrive
  /// through these; the opening screen goes on to the game only once both
  /// are here.
  std::shared_future<assets::GameSounds> soundsArriving;
  std::shared_future<std::vector<std::shared_ptr<const platform::AudioClip>>> testTonesArriving;
};

/// The App configuration the game runs with: its version and its mixer
/// (the groups "VO", "SFX", "AmbientSFX" and "Music" under "Master").
[[nodiscard]] platform::AppConfig GameAppConfig();

/// Registers the game's clips (the test tones, music and effects when the
/// game scene loads), its localization tables (English current) and its two
/// scenes with `app`,
/// sets the mixer's starting gains and loads the opening scene (build index
/// 0). A mixer without the game's groups is logged as an error; the game
/// still runs. Throws assets::WavError when a voice line is missing.
void BuildGame(platform::App& app, const GameOptions& options = {});

}  // namespace scenes

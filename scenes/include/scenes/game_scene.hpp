// The game's two scenes: the opening scene (build index 0: the title with its
// music; a touch goes on) and the game scene (build index 1), drawn, with its
// menus. The game scene builds on the minimal functional scene, whose object
// names the flow, the headless play and the tests look up.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/game_sounds.hpp"
#include "assets/voice_lines.hpp"
#include "game/minimal_scene.hpp"

namespace platform {
class Scene;
}

namespace scenes {

struct SceneClips {
  using Clips = std::vector<std::shared_ptr<const platform::AudioClip>>;
  /// The 35 test tones in their index layout, made like the music and
  /// effects: only the game scene plays them.
  std::shared_future<Clips> testTonesBeingMade;
  assets::VoiceLines voices;
  /// Where the voices come from when they arrive after the start (the
  /// browser decodes them while the title is up); empty once every line is
  /// here.
  std::function<std::optional<assets::VoiceLines>()> voicesArriving;
  /// Told the language the game speaks when it changes (may be empty).
  std::function<void(const std::string& language)> voicesWanted;
  /// The music and effects, made on a worker thread while the opening title
  /// is already up (their synthesis is the longest part of the start-up), or
  /// deferred where there are no threads (MakeSoundsIfDeferred).
  std::shared_future<assets::GameSounds> soundsBeingMade;

  /// The music and effects, waiting for them if they are not made yet.
  [[nodiscard]] const assets::GameSounds& sounds() const { return soundsBeingMade.get(); }
  /// The test tones, waiting for them likewise.
  [[nodiscard]] const Clips& testTones() const { return testTonesBeingMade.get(); }
  [[nodiscard]] bool soundsReady() const {
    return soundsBeingMade.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  /// Whether the game scene can be built now: the sounds and test tones
  /// are made here (the build waits for a thread of ours), or, when they
  /// arrive from elsewhere, they have arrived.
  [[nodiscard]] bool gameSoundsReady() const;
  /// The sounds come from elsewhere (GameOptions::soundsArriving).
  bool soundsFromElsewhere = false;
  /// Makes deferred sounds and test tones now, on this thread.
  void MakeSoundsIfDeferred() const;
  /// Whether the voices are here; asks voicesArriving once if not.
  bool VoicesHere();
  /// Takes the lines that have arrived since (the gaps VoicesHere left);
  /// true once every line is here.
  bool FillArrivedVoices();
  /// Whether the tutorial's first line is here (or none will arrive).
  bool FirstLineHere();
};

/// The opening title's music starts as soon as it is made (deferred sounds
/// are made after the title's first frame); "Tap to start" shows once the
/// voices are here (some may still have gaps), and the touch goes on to the
/// game scene once the sounds and the tutorial's first line are.
/// `clips` must outlive the scene.
void BuildOpeningScene(platform::Scene& scene, SceneClips& clips);
game::MinimalScene BuildGameScene(platform::Scene& scene, const SceneClips& clips);

}  // namespace scenes

// The synthesized sounds in the browser: made by the sound worker
// (web/sound-worker.js) at the audio context's rate and taken into the game
// a clip or two a frame, so that no frame of the main thread stops for
// them. Where the browser has no workers, they are made on the main thread
// after all (one long frame), as before.
#pragma once

#include <future>
#include <memory>
#include <vector>

#include "assets/game_sounds.hpp"

namespace hearing_web {

using Clips = std::vector<std::shared_ptr<const platform::AudioClip>>;

struct ArrivingSounds {
  std::shared_future<assets::GameSounds> sounds;
  std::shared_future<Clips> testTones;
};

/// Starts the worker; the futures are ready once every clip has arrived.
[[nodiscard]] ArrivingSounds StartMakingSounds(int sampleRate);
/// Once a frame: takes what the worker has posted, within a budget.
void TakeArrivedSounds();

}  // namespace hearing_web

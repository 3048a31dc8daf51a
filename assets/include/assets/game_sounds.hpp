// Game sounds: the music and effects of the scene, synthesized at start-up
// from the code below instead of recorded.
//
// Everything is deterministic (fixed seeds), stereo and at the rate asked
// for, so the browser can make them at its own device rate. The loops are
// rendered on a circle: a note that runs past the end sounds again at the
// start, so a looping source has no seam. None of these is a test tone: they
// play through their mixer groups ("Music", "SFX", "AmbientSFX"), whose
// levels never touch the calibrated tones on the master bus.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.hpp"

namespace assets {

using Clip = std::shared_ptr<const platform::AudioClip>;

struct GameSounds {
  /// Gentle loops: the title screen's and the game's.
  Clip titleMusic;
  Clip gameMusic;
  /// The round success chords, six keys.
  std::array<Clip, 6> successChords;
  /// Short child-like efforts ("hup!", "hah!") as the net swipes.
  std::array<Clip, 13> effortClips;
  Clip netSwoosh;
  Clip capturePing;
  Clip scorePip;
  /// The special bug's rewards: a rising sparkle, a whoop, falling chimes.
  std::array<Clip, 3> specialClips;
  /// Crickets and water, a seamless loop.
  Clip nightAmbience;

  /// Every clip, for a clip library; each clip's name is its library name.
  [[nodiscard]] std::vector<Clip> All() const;
  /// The sounds back from a list in the order of All() (made elsewhere, as
  /// the browser's sound worker does); throws std::invalid_argument for a
  /// list of another length.
  [[nodiscard]] static GameSounds FromAll(const std::vector<Clip>& all);
};

[[nodiscard]] GameSounds SynthesizeGameSounds(int sampleRate = 48000);

}  // namespace assets

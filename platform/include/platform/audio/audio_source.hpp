// Audio source: plays clips into one group of a mixer.
//
// A source has a clip it plays with Play (optionally looping) and any number
// of overlapping one-shots (PlayOneShot); its volume, stereo pan and pitch
// apply to all of them, and Stop silences all of them at once: the next
// rendered frame no longer holds them.
//
// Threading: main thread only (the mixer renders it on the audio thread).
// The source should be destroyed before its mixer; one that outlives it is
// silent and ignores every call.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/mixer.hpp"

namespace platform {

class AudioSource {
 public:
  /// A source routed to `group` of `mixer`; an empty or unknown group (the
  /// latter with a warning) routes to the master bus.
  explicit AudioSource(Mixer& mixer, const std::string& group = "");
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  /// Changing the clip stops what Play started; one-shots play on.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  [[nodiscard]] const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }

  /// Plays the clip from its start, restarting it if it is playing. Without
  /// a clip: a warning, nothing plays.
  void Play();
  /// Plays `clip` once over whatever is playing, scaled by `volumeScale`;
  /// never loops.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  void Stop();
  /// True while the clip or any one-shot of this source still sounds.
  [[nodiscard]] bool IsPlaying() const;
  /// The mixer frames the last Play sounded in (one-shots not counted);
  /// nullopt before the first, or once the mixer is gone.
  [[nodiscard]] std::optional<MixerPlay> LastPlay() const;

  /// -1 (left only) .. +1 (right only); clamped.
  void SetPanStereo(float pan);
  [[nodiscard]] float PanStereo() const { return pan_; }
  /// Playback speed by resampling: 2 plays an octave higher in half the
  /// time. Must be positive and finite; other values are refused (warning).
  void SetPitch(float pitch);
  [[nodiscard]] float Pitch() const { return pitch_; }
  /// Linear amplitude 0..1; clamped, NaN refused (warning).
  void SetVolume(float volume);
  [[nodiscard]] float Volume() const { return volume_; }
  void SetLoop(bool loop);
  [[nodiscard]] bool Loop() const { return loop_; }

  /// Routes the source to another group; false (warning) when unknown.
  bool SetOutputGroup(const std::string& group);
  [[nodiscard]] const std::string& OutputGroup() const { return group_; }

 private:
  friend class Mixer;  // detaches sources that outlive it

  Mixer* mixer_;
  std::size_t slot_;
  std::shared_ptr<const AudioClip> clip_;
  std::string group_;
  float pan_ = 0.0f;
  float pitch_ = 1.0f;
  float volume_ = 1.0f;
  bool loop_ = false;
};

}  // namespace platform

// Audio source component: an AudioSource as part of a scene object, so that
// a capture ping, a success chord or the voice-over channel are found with
// GetComponent and copied with templates like any other behaviour.
//
// The public fields are what a template defines and what Instantiate copies;
// the operations have the meaning of platform::AudioSource's and keep the
// fields in step, and fields set directly on a live component reach its
// source at the next play. The source itself is made on the app's mixer when
// the component first needs it (at the latest in Awake); a copy makes its own.
// With playOnAwake the clip plays each time the component becomes enabled on
// an active object (so at once in every copy); disabling stops it.
// Components of templates never sound.
//
// Threading: main thread only.
#pragma once

#include <cstdint>

#include <memory>
#include <optional>
#include <string>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/scene/component.hpp"

namespace platform {

class AudioSourceComponent : public Component {
 public:
  AudioSourceComponent() = default;
  /// Copies the fields, never the playing sound.
  AudioSourceComponent(const AudioSourceComponent& other);
  ~AudioSourceComponent() override;

  std::shared_ptr<const AudioClip> clip;
  /// Mixer group ("VO", "SFX", "AmbientSFX", "Music"); empty: the master bus.
  std::string group;
  float volume = 1.0f;
  float pitch = 1.0f;
  float panStereo = 0.0f;
  bool loop = false;
  bool playOnAwake = false;

  void SetClip(std::shared_ptr<const AudioClip> newClip);
  [[nodiscard]] const std::shared_ptr<const AudioClip>& Clip() const { return clip; }
  void Play();
  /// How many times Play started it: a watcher sees a restart of a clip
  /// still playing, which IsPlaying alone does not show.
  [[nodiscard]] uint64_t PlayCount() const { return plays_; }
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
  void Stop();
  [[nodiscard]] bool IsPlaying() const;
  /// The mixer frames the last Play sounded in (AudioSource::LastPlay).
  [[nodiscard]] std::optional<MixerPlay> LastPlay() const;
  void SetPanStereo(float pan);
  [[nodiscard]] float PanStereo() const { return panStereo; }
  void SetPitch(float newPitch);
  [[nodiscard]] float Pitch() const { return pitch; }
  void SetVolume(float newVolume);
  [[nodiscard]] float Volume() const { return volume; }
  void SetLoop(bool on);
  [[nodiscard]] bool Loop() const { return loop; }
  /// False (warning) for a group the mixer does not have; the old one stays.
  bool SetOutputGroup(const std::string& newGroup);
  [[nodiscard]] const std::string& OutputGroup() const { return group; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The source, made on first need; nullptr on templates and detached components.
  AudioSource* Source();
  // Copies the fields into the source, and back what it accepted.
  void Apply();
  // Volume, pitch, pan and loop, and back what the source accepted.
  void ApplyLevels();
  // The same for the fields that differ from the source's (a clip set again
  // would stop what plays).
  void Sync();

  std::unique_ptr<AudioSource> source_;
  uint64_t plays_ = 0;
};

}  // namespace platform

// Until the platform's sound component arrives: an audio source as a
// component, created on the app's mixer when the component wakes.
#pragma once

#include <memory>
#include <string>

#include "platform/app.hpp"
#include "platform/audio_source.hpp"
#include "platform/component.hpp"

namespace platform {

class AudioSourceComponent : public Component {
 public:
  AudioSourceComponent() = default;
  AudioSourceComponent(const AudioSourceComponent& other)
      : Component(other),
        clip(other.clip),
        group(other.group),
        volume(other.volume),
        pitch(other.pitch),
        panStereo(other.panStereo),
        loop(other.loop),
        playOnAwake(other.playOnAwake) {}

  std::shared_ptr<const AudioClip> clip;
  std::string group;
  float volume = 1;
  float pitch = 1;
  float panStereo = 0;
  bool loop = false;
  bool playOnAwake = false;

  void Awake() override {
    source_ = std::make_unique<AudioSource>(app().mixer(), group);
    source_->SetClip(clip);
    source_->SetVolume(volume);
    source_->SetPitch(pitch);
    source_->SetPanStereo(panStereo);
    source_->SetLoop(loop);
    if (playOnAwake) source_->Play();
  }
  void SetClip(std::shared_ptr<const AudioClip> c) {
    clip = c;
    if (source_) source_->SetClip(std::move(c));
  }
  [[nodiscard]] const std::shared_ptr<const AudioClip>& Clip() const { return clip; }
  void Play() {
    if (source_) source_->Play();
  }
  void PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale = 1) {
    if (source_) source_->PlayOneShot(std::move(c), volumeScale);
  }
  void Stop() {
    if (source_) source_->Stop();
  }
  [[nodiscard]] bool IsPlaying() const { return source_ && source_->IsPlaying(); }
  void SetPanStereo(float p) {
    panStereo = p;
    if (source_) source_->SetPanStereo(p);
  }
  [[nodiscard]] float PanStereo() const { return source_ ? source_->PanStereo() : panStereo; }
  void SetPitch(float p) {
    pitch = p;
    if (source_) source_->SetPitch(p);
  }
  [[nodiscard]] float Pitch() const { return source_ ? source_->Pitch() : pitch; }
  void SetVolume(float v) {
    volume = v;
    if (source_) source_->SetVolume(v);
  }
  [[nodiscard]] float Volume() const { return source_ ? source_->Volume() : volume; }

 private:
  std::unique_ptr<AudioSource> source_;
};

}  // namespace platform

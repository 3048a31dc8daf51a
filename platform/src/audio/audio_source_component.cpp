#include "platform/audio/audio_source_component.hpp"

#include <utility>

#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/scene/game_object.hpp"

namespace platform {

AudioSourceComponent::AudioSourceComponent(const AudioSourceComponent& other)
    : Component(other),
      clip(other.clip),
      group(other.group),
      volume(other.volume),
      pitch(other.pitch),
      panStereo(other.panStereo),
      loop(other.loop),
      playOnAwake(other.playOnAwake) {}

AudioSourceComponent::~AudioSourceComponent() = default;

AudioSource* AudioSourceComponent::Source() {
  if (source_) return source_.get();
  if (!hasGameObject() || gameObject().isTemplate()) return nullptr;
  source_ = std::make_unique<AudioSource>(app().mixer(), group);
  Apply();
  return source_.get();
}

void AudioSourceComponent::Apply() {
  source_->SetClip(clip);
  ApplyLevels();
}

void AudioSourceComponent::ApplyLevels() {
  source_->SetVolume(volume);
  source_->SetPitch(pitch);
  source_->SetPanStereo(panStereo);
  source_->SetLoop(loop);
  volume = source_->Volume();
  pitch = source_->Pitch();
  panStereo = source_->PanStereo();
}

void AudioSourceComponent::SetClip(std::shared_ptr<const AudioClip> newClip) {
  clip = std::move(newClip);
  if (source_) source_->SetClip(clip);
}

// Fields a scene set directly after the source was made reach it before it
// plays (a voice would otherwise sound on the master bus, or not at all).
void AudioSourceComponent::Sync() {
  if (source_->Clip() != clip) source_->SetClip(clip);
  if (source_->OutputGroup() != group && !source_->SetOutputGroup(group))
    group = source_->OutputGroup();
  if (source_->Volume() != volume || source_->Pitch() != pitch ||
      source_->PanStereo() != panStereo || source_->Loop() != loop) {
    ApplyLevels();
  }
}

void AudioSourceComponent::Play() {
  if (AudioSource* source = Source()) {
    Sync();
    source->Play();
    ++plays_;
  } else {
    Console::LogWarning("An audio source of a template does not play.");
  }
}

void AudioSourceComponent::PlayOneShot(std::shared_ptr<const AudioClip> oneShot,
                                       float volumeScale) {
  if (AudioSource* source = Source()) {
    Sync();
    source->PlayOneShot(std::move(oneShot), volumeScale);
  } else {
    Console::LogWarning("An audio source of a template does not play.");
  }
}

void AudioSourceComponent::Stop() {
  if (source_) source_->Stop();
}

bool AudioSourceComponent::IsPlaying() const {
  return source_ && source_->IsPlaying();
}

std::optional<MixerPlay> AudioSourceComponent::LastPlay() const {
  return source_ ? source_->LastPlay() : std::nullopt;
}

void AudioSourceComponent::SetPanStereo(float pan) {
  panStereo = pan;
  if (source_) {
    source_->SetPanStereo(pan);
    panStereo = source_->PanStereo();
  }
}

void AudioSourceComponent::SetPitch(float newPitch) {
  if (source_) {
    source_->SetPitch(newPitch);
    pitch = source_->Pitch();
  } else {
    pitch = newPitch;
  }
}

void AudioSourceComponent::SetVolume(float newVolume) {
  if (source_) {
    source_->SetVolume(newVolume);
    volume = source_->Volume();
  } else {
    volume = newVolume;
  }
}

void AudioSourceComponent::SetLoop(bool on) {
  loop = on;
  if (source_) source_->SetLoop(on);
}

bool AudioSourceComponent::SetOutputGroup(const std::string& newGroup) {
  if (source_) {
    if (!source_->SetOutputGroup(newGroup)) return false;
  } else if (hasGameObject() && !newGroup.empty() && !app().mixer().HasGroup(newGroup)) {
    Console::LogWarning("No mixer group \"" + newGroup + "\"; the audio source keeps \"" + group +
                        "\".");
    return false;
  }
  group = newGroup;
  return true;
}

void AudioSourceComponent::Awake() {
  Source();
}

void AudioSourceComponent::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSourceComponent::OnDisable() {
  Stop();
}

void AudioSourceComponent::OnDestroy() {
  source_.reset();
}

}  // namespace platform

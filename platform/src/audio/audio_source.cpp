#include "platform/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "platform/audio/mixer.hpp"
#include "platform/core/console.hpp"

namespace platform {

AudioSource::AudioSource(Mixer& mixer, const std::string& group) : mixer_(&mixer), slot_(0) {
  std::size_t bus = mixer.BusIndex(group);
  if (bus == Mixer::kNoVoice) {
    Console::LogWarning("Audio source: no mixer group \"" + group + "\", playing into the master");
    bus = mixer.MasterBus();
  }
  group_ = bus == mixer.MasterBus() ? mixer.Config().masterGroup : group;
  std::lock_guard<std::mutex> lock(mixer.mutex_);
  slot_ = mixer.AddSource(bus, this);
}

AudioSource::~AudioSource() {
  if (mixer_ == nullptr) return;
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  mixer_->RemoveSource(slot_);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (mixer_ != nullptr) {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    mixer_->StopVoices(slot_, true);
  }
  clip_ = std::move(clip);
}

void AudioSource::Play() {
  if (!clip_) {
    Console::LogWarning("Audio source: Play without a clip");
    return;
  }
  if (mixer_ == nullptr) return;
  std::size_t voice;
  {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    // A source that was silent starts at its volume, not ramping from the
    // last one it played at.
    if (!mixer_->SourcePlaying(slot_)) mixer_->sources_[slot_].volume.Jump(volume_);
    voice = mixer_->StartVoice(slot_, clip_, 1.0f, true);
  }
  mixer_->FreeReleasedClips();
  if (voice == Mixer::kNoVoice)
    Console::LogWarning("Audio source: all voices busy, \"" + clip_->Name() + "\" not played");
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) {
    Console::LogWarning("Audio source: PlayOneShot without a clip");
    return;
  }
  if (std::isnan(volumeScale)) {
    Console::LogWarning("Audio source: PlayOneShot refused a volume scale that is not a number");
    return;
  }
  if (mixer_ == nullptr) return;
  const std::string name = clip->Name();
  std::size_t voice;
  {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    if (!mixer_->SourcePlaying(slot_)) mixer_->sources_[slot_].volume.Jump(volume_);
    voice = mixer_->StartVoice(slot_, std::move(clip), std::clamp(volumeScale, 0.0f, 1.0f), false);
  }
  mixer_->FreeReleasedClips();
  if (voice == Mixer::kNoVoice)
    Console::LogWarning("Audio source: all voices busy, \"" + name + "\" not played");
}

void AudioSource::Stop() {
  if (mixer_ == nullptr) return;
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  mixer_->StopVoices(slot_, false);
}

bool AudioSource::IsPlaying() const {
  if (mixer_ == nullptr) return false;
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  return mixer_->SourcePlaying(slot_);
}

std::optional<MixerPlay> AudioSource::LastPlay() const {
  return mixer_ != nullptr ? mixer_->LastPlay(*this) : std::nullopt;
}

void AudioSource::SetPanStereo(float pan) {
  pan_ = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
  if (mixer_ == nullptr) return;
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  mixer_->sources_[slot_].pan = pan_;
}

void AudioSource::SetPitch(float pitch) {
  if (!std::isfinite(pitch) || pitch <= 0.0f) {
    Console::LogWarning("Audio source: pitch " + std::to_string(pitch) +
                        " refused, it must be positive");
    return;
  }
  pitch_ = pitch;
  if (mixer_ == nullptr) return;
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  mixer_->sources_[slot_].pitch = pitch_;
}

void AudioSource::SetVolume(float volume) {
  if (std::isnan(volume)) {
    Console::LogWarning("Audio source: volume refused, it is not a number");
    return;
  }
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (mixer_ == nullptr) return;
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  if (mixer_->SourcePlaying(slot_)) {
    mixer_->sources_[slot_].volume.SetTarget(volume_, mixer_->RampFrames());
  } else {
    mixer_->sources_[slot_].volume.Jump(volume_);
  }
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (mixer_ == nullptr) return;
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  mixer_->sources_[slot_].loop = loop_;
}

bool AudioSource::SetOutputGroup(const std::string& group) {
  if (mixer_ == nullptr) return false;
  const std::size_t bus = mixer_->BusIndex(group);
  if (bus == Mixer::kNoVoice) {
    Console::LogWarning("Audio source: no mixer group \"" + group + "\"");
    return false;
  }
  group_ = bus == mixer_->MasterBus() ? mixer_->Config().masterGroup : group;
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  mixer_->sources_[slot_].bus = bus;
  return true;
}

}  // namespace platform

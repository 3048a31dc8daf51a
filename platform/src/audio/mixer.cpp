#include "platform/audio/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/audio_gain.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/pan_law.hpp"
#include "platform/core/console.hpp"

namespace platform {

MixerConfig DefaultMixerConfig() {
  MixerConfig config;
  config.sampleRate = 48000;
  config.maxBlockFrames = 1024;
  config.maxVoices = 64;
  config.gainRampSeconds = 0.005;
  config.masterGroup = "Master";
  config.masterParameter = "masterVol";
  config.groups = {
      {"VO", "voVol"},
      {"SFX", "sfxVol"},
      {"AmbientSFX", "ambientSfxVol"},
      {"Music", "musicVol"},
  };
  return config;
}

Mixer::Mixer(MixerConfig config) : config_(std::move(config)) {
  // A config that cannot render is a programming error of the backend;
  // repair it to the defaults rather than divide by zero on the audio thread.
  const MixerConfig defaults = DefaultMixerConfig();
  if (config_.sampleRate <= 0) config_.sampleRate = defaults.sampleRate;
  if (config_.maxBlockFrames == 0) config_.maxBlockFrames = defaults.maxBlockFrames;
  if (config_.maxVoices == 0) config_.maxVoices = defaults.maxVoices;
  if (!(config_.gainRampSeconds >= 0.0)) config_.gainRampSeconds = 0.0;
  voices_.resize(config_.maxVoices);
  buses_.resize(config_.groups.size() + 1);
  mixing_.resize(config_.maxVoices);
  busGains_.resize(buses_.size());
  released_.reserve(2 * config_.maxVoices + 2);
  scratch_.assign(buses_.size() * config_.maxBlockFrames * 2, 0.0f);
  sources_.reserve(64);
}

Mixer::~Mixer() {
  std::size_t orphans = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (SourceSlot& slot : sources_) {
      if (slot.used) {
        slot.owner->mixer_ = nullptr;
        ++orphans;
      }
    }
  }
  if (orphans > 0) {
    Console::LogError("Mixer destroyed before " + std::to_string(orphans) +
                      " of its audio sources; they are silent from now on");
  }
}

std::size_t Mixer::RampFrames() const {
  return static_cast<std::size_t>(std::llround(config_.gainRampSeconds * config_.sampleRate));
}

std::size_t Mixer::BusIndex(const std::string& group) const {
  if (group.empty() || group == config_.masterGroup) return MasterBus();
  for (std::size_t i = 0; i < config_.groups.size(); ++i) {
    if (config_.groups[i].name == group) return i;
  }
  return kNoVoice;
}

bool Mixer::HasGroup(const std::string& group) const {
  return !group.empty() && BusIndex(group) != kNoVoice;
}

bool Mixer::SetFloat(const std::string& name, float db) {
  if (std::isnan(db)) {
    Console::LogWarning("Mixer: parameter \"" + name + "\" refused a value that is not a number");
    return false;
  }
  if (db < kMinGainDb || db > kMaxGainDb) {
    Console::LogWarning("Mixer: parameter \"" + name + "\" clamped " + std::to_string(db) +
                        " dB to [" + std::to_string(kMinGainDb) + ", " +
                        std::to_string(kMaxGainDb) + "] dB");
    db = std::clamp(db, kMinGainDb, kMaxGainDb);
  }
  Bus* bus = nullptr;
  if (name == config_.masterParameter) {
    bus = &master_;
  } else {
    for (std::size_t i = 0; i < config_.groups.size(); ++i) {
      if (config_.groups[i].parameter == name) bus = &buses_[i];
    }
  }
  if (bus == nullptr) {
    Console::LogWarning("Mixer: no exposed parameter \"" + name + "\"");
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  bus->db = db;
  bus->gain.SetTarget(DbToLinear(db), RampFrames());
  return true;
}

bool Mixer::GetFloat(const std::string& name, float& db) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (name == config_.masterParameter) {
    db = master_.db;
    return true;
  }
  for (std::size_t i = 0; i < config_.groups.size(); ++i) {
    if (config_.groups[i].parameter == name) {
      db = buses_[i].db;
      return true;
    }
  }
  return false;
}

std::size_t Mixer::ActiveVoices() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

AudioRenderCallback Mixer::RenderCallback() {
  return [this](float* stereo, std::size_t frames) { Render(stereo, frames); };
}

void Mixer::SetMixHookForTesting(void (*hook)(void*), void* context) {
  std::lock_guard<std::mutex> lock(renderMutex_);
  mixHook_ = hook;
  mixHookContext_ = context;
}

// --- source and voice bookkeeping (mutex_ held) ---------------------------

std::size_t Mixer::AddSource(std::size_t bus, AudioSource* owner) {
  std::size_t index = 0;
  while (index < sources_.size() && sources_[index].used) ++index;
  if (index == sources_.size()) sources_.emplace_back();
  SourceSlot& slot = sources_[index];
  slot = SourceSlot{};
  slot.used = true;
  slot.owner = owner;
  slot.bus = bus;
  return index;
}

void Mixer::RemoveSource(std::size_t source) {
  StopVoices(source, false);
  sources_[source].used = false;
}

std::size_t Mixer::StartVoice(std::size_t source, std::shared_ptr<const AudioClip> clip,
                              float scale, bool main) {
  // Clips of finished voices are let go here, on the main thread.
  for (Voice& v : voices_) {
    if (!v.mixing && v.held) released_.push_back(std::move(v.held));
    if (!v.active && v.keep) ReplaceClip(v, nullptr);
  }
  SourceSlot& slot = sources_[source];
  std::size_t index = kNoVoice;
  if (main && slot.mainVoice != kNoVoice) {
    const Voice& current = voices_[slot.mainVoice];
    if (current.active && current.main && current.source == source) index = slot.mainVoice;
  }
  if (index == kNoVoice) {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
      if (!voices_[i].active) {
        index = i;
        break;
      }
    }
  }
  if (index == kNoVoice) {
    released_.push_back(std::move(clip));
    return kNoVoice;
  }
  Voice& voice = voices_[index];
  voice.active = true;
  voice.source = source;
  ReplaceClip(voice, std::move(clip));
  ++voice.generation;
  voice.position = 0.0;
  voice.scale = scale;
  voice.main = main;
  if (main) {
    slot.mainVoice = index;
    const std::uint64_t number = slot.lastPlay ? slot.lastPlay->number + 1 : 1;
    slot.lastPlay = MixerPlay{number, NextBlockFrame(), std::nullopt, false};
  }
  return index;
}

void Mixer::ReplaceClip(Voice& voice, std::shared_ptr<const AudioClip> clip) {
  // Only the clip the block in progress copied needs keeping: any later one
  // was never seen by it.
  if (voice.mixing && !voice.heldThisBlock) {
    if (voice.held) released_.push_back(std::move(voice.held));
    voice.held = std::move(voice.keep);
    voice.heldThisBlock = true;
  } else if (voice.keep) {
    released_.push_back(std::move(voice.keep));
  }
  voice.keep = std::move(clip);
}

void Mixer::FreeReleasedClips() {
  released_.clear();
}

void Mixer::StopVoices(std::size_t source, bool mainOnly) {
  SourceSlot& slot = sources_[source];
  for (Voice& v : voices_) {
    if (v.active && v.source == source && (v.main || !mainOnly)) {
      v.active = false;
      ++v.generation;
      if (v.main && slot.lastPlay && !slot.lastPlay->endFrame) {
        // A block being mixed still holds it.
        slot.lastPlay->endFrame = std::max(slot.lastPlay->firstFrame, NextBlockFrame());
        slot.lastPlay->stopped = true;
      }
    }
  }
  slot.mainVoice = kNoVoice;
}

std::uint64_t Mixer::NextBlockFrame() const {
  return blockMixing_ ? blockStart_ + blockFrames_ : framesRendered_;
}

std::uint64_t Mixer::FramesRendered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return framesRendered_;
}

std::optional<MixerPlay> Mixer::LastPlay(const AudioSource& source) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (source.mixer_ != this || source.slot_ >= sources_.size()) return std::nullopt;
  return sources_[source.slot_].lastPlay;
}

void Mixer::NoteUnderrun(const MixerUnderrun& underrun) {
  if (underrun.silentFrames == 0) return;
  ++underrunCount_;
  underrunSilence_ += underrun.silentFrames;
  if (underruns_.size() >= kMaxUnderrunsKept) underruns_.erase(underruns_.begin());
  underruns_.push_back(underrun);
}

std::size_t Mixer::UnderrunsWithin(std::uint64_t from, std::uint64_t to) const {
  return static_cast<std::size_t>(
      std::count_if(underruns_.begin(), underruns_.end(),
                    [&](const MixerUnderrun& u) { return u.frame >= from && u.frame < to; }));
}

bool Mixer::SourcePlaying(std::size_t source) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [source](const Voice& v) { return v.active && v.source == source; });
}

// --- rendering --------------------------------------------------------------

void Mixer::Render(float* stereo, std::size_t frames) noexcept {
  if (stereo == nullptr || frames == 0) return;
  std::lock_guard<std::mutex> rendering(renderMutex_);
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t n = std::min(frames - done, config_.maxBlockFrames);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      CopyBlockState(n);
    }
    if (mixHook_ != nullptr) mixHook_(mixHookContext_);
    MixBlock(stereo + 2 * done, n);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      WriteBackBlockState(n);
    }
    done += n;
  }
}

void Mixer::CopyBlockState(std::size_t frames) {
  blockStart_ = framesRendered_;
  blockFrames_ = frames;
  blockMixing_ = true;
  for (SourceSlot& source : sources_) {
    if (source.used) source.volume.ApplyPending();
  }
  for (std::size_t b = 0; b < buses_.size(); ++b) {
    buses_[b].gain.ApplyPending();
    busGains_[b] = buses_[b].gain.ramp;
  }
  master_.gain.ApplyPending();
  masterGain_ = master_.gain.ramp;

  mixingCount_ = 0;
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    Voice& voice = voices_[i];
    if (!voice.active) continue;
    const SourceSlot& source = sources_[voice.source];
    voice.mixing = true;
    voice.heldThisBlock = false;
    MixVoice& m = mixing_[mixingCount_++];
    m.voice = i;
    m.generation = voice.generation;
    m.clip = voice.keep.get();
    m.bus = source.bus;
    m.volume = source.volume.ramp;
    m.position = voice.position;
    m.scale = voice.scale;
    m.pan = source.pan;
    m.pitch = source.pitch;
    m.loop = voice.main && source.loop;
    m.ended = false;
    m.endOffset = 0;
  }
}

void Mixer::WriteBackBlockState(std::size_t frames) {
  for (std::size_t k = 0; k < mixingCount_; ++k) {
    const MixVoice& m = mixing_[k];
    Voice& voice = voices_[m.voice];
    voice.mixing = false;
    // Stopped or restarted by the main thread during the mix: its word holds.
    if (voice.generation != m.generation) continue;
    voice.position = m.position;
    if (m.ended) {
      voice.active = false;
      SourceSlot& slot = sources_[voice.source];
      if (voice.main && slot.mainVoice == m.voice && slot.lastPlay && !slot.lastPlay->endFrame)
        slot.lastPlay->endFrame = blockStart_ + m.endOffset;
    }
  }
  mixingCount_ = 0;
  framesRendered_ = blockStart_ + frames;
  blockMixing_ = false;
  // Only this thread moves the ramps, and the main thread's changes wait in
  // ApplyPending, so advancing them here matches what the block mixed.
  for (SourceSlot& source : sources_) {
    if (source.used) source.volume.ramp.Advance(frames);
  }
  for (Bus& bus : buses_) bus.gain.ramp.Advance(frames);
  master_.gain.ramp.Advance(frames);
}

void Mixer::MixBlock(float* stereo, std::size_t frames) {
  const std::size_t stride = config_.maxBlockFrames * 2;
  for (std::size_t b = 0; b < busGains_.size(); ++b) {
    std::fill_n(scratch_.begin() + static_cast<std::ptrdiff_t>(b * stride), frames * 2, 0.0f);
  }
  for (std::size_t k = 0; k < mixingCount_; ++k) {
    MixVoice& voice = mixing_[k];
    MixVoiceInto(voice, scratch_.data() + voice.bus * stride, frames);
  }

  std::fill_n(stereo, frames * 2, 0.0f);
  for (std::size_t b = 0; b < busGains_.size(); ++b) {
    const float* bus = scratch_.data() + b * stride;
    const GainRamp& gain = busGains_[b];
    if (!gain.IsRamping()) {
      const float g = gain.Target();
      for (std::size_t i = 0; i < frames * 2; ++i) stereo[i] += bus[i] * g;
    } else {
      for (std::size_t i = 0; i < frames; ++i) {
        const float g = gain.ValueAt(i);
        stereo[2 * i] += bus[2 * i] * g;
        stereo[2 * i + 1] += bus[2 * i + 1] * g;
      }
    }
  }
  for (std::size_t i = 0; i < frames; ++i) {
    const float g = masterGain_.ValueAt(i);
    stereo[2 * i] = std::clamp(stereo[2 * i] * g, -1.0f, 1.0f);
    stereo[2 * i + 1] = std::clamp(stereo[2 * i + 1] * g, -1.0f, 1.0f);
  }
}

void Mixer::MixVoiceInto(MixVoice& voice, float* bus, std::size_t frames) const {
  const AudioClip& clip = *voice.clip;
  const float* x = clip.Samples().data();
  const std::size_t n = clip.Frames();
  const bool stereoClip = clip.Channels() == 2;
  const bool loop = voice.loop;
  // Locals, so that the writes to the bus cannot be taken to change them.
  const GainRamp volume = voice.volume;
  const float scale = voice.scale;
  const StereoGains pan = PanGains(voice.pan);
  const double rate = static_cast<double>(voice.pitch) * clip.SampleRate() / config_.sampleRate;
  const auto end = static_cast<double>(n);
  if (n == 0) {
    voice.ended = true;
    return;
  }

  double pos = voice.position;
  std::size_t i = 0;
  for (; i < frames; ++i) {
    if (pos >= end) {
      if (!loop) {
        voice.ended = true;
        break;
      }
      pos = std::fmod(pos, end);
    }
    const auto i0 = static_cast<std::size_t>(pos);
    const auto frac = static_cast<float>(pos - static_cast<double>(i0));
    std::size_t i1 = i0 + 1;
    // Past the last frame a loop continues from its first; a clip that ends
    // fades to silence.
    const bool past = i1 >= n;
    if (past && loop) i1 = 0;
    float left;
    float right;
    if (stereoClip) {
      const float l0 = x[2 * i0];
      const float r0 = x[2 * i0 + 1];
      const float l1 = past && !loop ? 0.0f : x[2 * i1];
      const float r1 = past && !loop ? 0.0f : x[2 * i1 + 1];
      left = l0 + (l1 - l0) * frac;
      right = r0 + (r1 - r0) * frac;
    } else {
      const float s0 = x[i0];
      const float s1 = past && !loop ? 0.0f : x[i1];
      left = right = s0 + (s1 - s0) * frac;
    }
    const float g = volume.ValueAt(i) * scale;
    bus[2 * i] += left * g * pan.left;
    bus[2 * i + 1] += right * g * pan.right;
    pos += rate;
  }
  // Ends with its last frame, so IsPlaying turns false as soon as the clip
  // has been rendered whole.
  if (!loop && pos >= end) voice.ended = true;
  voice.endOffset = i;
  voice.position = pos;
}

}  // namespace platform

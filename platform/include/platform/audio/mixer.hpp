// Audio mixer: sources into named groups into a master gain, float stereo.
//
// Sections: MixerConfig | MixerPlay, MixerUnderrun | Mixer (parameters,
// render, frames and underruns) | internals
//
// Each group has one exposed gain parameter in dB, set by name; the master
// bus has one more ("masterVol"), which carries the headphone calibration.
// Rendering is a pure "fill N frames" call: a device callback only adapts
// it, and tests pull frames without any device.
//
// Threading:
//   - Render (and the callback from RenderCallback) may be called from one
//     audio thread while the main thread plays, stops and changes sources
//     and sets parameters. Render never allocates, frees, logs or throws.
//   - Everything else, including all of AudioSource, is main-thread only.
//   - One mutex guards the shared state, and neither side holds it for more
//     than a copy: Render copies what a block needs, mixes without the lock,
//     then takes it again to store the advanced positions and retire the
//     voices that ended. A call made while a block is being mixed takes
//     effect from the next block; a voice stopped or restarted meanwhile
//     keeps the main thread's word. Clips stay owned by the main thread, so
//     their last reference is never dropped inside Render.
//   - Render calls are serialized among themselves by a lock of their own
//     that the main thread never takes.
//
// Frames: the mixer counts the frames it has rendered (frame 0 is the first
// one Render ever wrote), and knows for each source the frames its last
// play sounded in. A device that played silence because a block came too
// late says so (NoteUnderrun): the frames after it reached the ear later,
// and a play that spans it lost samples in the middle.
//
// Limitations: at most MixerConfig::maxVoices voices sound at once (further
// plays are refused with a warning); linear interpolation when a clip is
// resampled; the output is hard-clipped to [-1, 1].
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/audio/gain_ramp.hpp"

namespace platform {

class AudioSource;

/// The mixer frames a source's last Play sounded in.
struct MixerPlay {
  /// Counts the source's plays (1 for the first); a restart is a new play.
  std::uint64_t number = 0;
  /// The mixer frame that holds the clip's first sample.
  std::uint64_t firstFrame = 0;
  /// One past the last frame it sounded in, once it ended or was stopped.
  std::optional<std::uint64_t> endFrame;
  /// Stopped (or its clip changed) before it played to its end.
  bool stopped = false;
};

/// A stretch of silence the device played instead of the mixer's frames.
struct MixerUnderrun {
  /// The mixer frame that was played late: the first one after the silence.
  std::uint64_t frame = 0;
  std::uint64_t silentFrames = 0;
};

struct MixerGroupConfig {
  /// The group's name, used to route sources ("Music").
  std::string name;
  /// Its exposed gain parameter ("musicVol").
  std::string parameter;
};

struct MixerConfig {
  int sampleRate = 0;
  /// Largest block Render mixes in one go; longer requests are split.
  std::size_t maxBlockFrames = 0;
  std::size_t maxVoices = 0;
  /// How long a gain change takes to arrive, so that moving a slider does
  /// not click.
  double gainRampSeconds = 0.0;
  std::string masterGroup;
  std::string masterParameter;
  std::vector<MixerGroupConfig> groups;
};

/// The game's mixer: 48 kHz, 64 voices, 5 ms gain ramps, groups "VO",
/// "SFX", "AmbientSFX" and "Music" with the parameters "voVol", "sfxVol",
/// "ambientSfxVol" and "musicVol", and the master "Master" / "masterVol";
/// every gain at 0 dB.
[[nodiscard]] MixerConfig DefaultMixerConfig();

class Mixer {
 public:
  /// Lowest and highest gain a parameter takes; a value outside is clamped
  /// (with a warning), so a typo cannot blast a child's ears.
  static constexpr float kMinGainDb = -80.0f;
  static constexpr float kMaxGainDb = 20.0f;

  explicit Mixer(MixerConfig config = DefaultMixerConfig());
  /// Sources still alive fall silent and ignore further calls (an error is
  /// logged: they should have been destroyed first).
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  /// Sets an exposed parameter in dB. An unknown name or a value that is not
  /// a number is refused with a console warning (false).
  bool SetFloat(const std::string& name, float db);
  /// The parameter's value in dB, or false when there is no such parameter.
  bool GetFloat(const std::string& name, float& db) const;
  [[nodiscard]] bool HasGroup(const std::string& group) const;
  [[nodiscard]] int SampleRate() const { return config_.sampleRate; }
  [[nodiscard]] const MixerConfig& Config() const { return config_; }
  /// Voices sounding now (a source's play and each of its one-shots).
  [[nodiscard]] std::size_t ActiveVoices() const;

  /// Renders `frames` interleaved stereo frames into `stereo` (overwriting
  /// it). Audio-thread safe; see the threading rules above.
  void Render(float* stereo, std::size_t frames) noexcept;
  /// Render as a device callback; the mixer must outlive the device's Open.
  [[nodiscard]] AudioRenderCallback RenderCallback();

  /// Frames rendered so far: the frame the next block starts at. Any thread.
  [[nodiscard]] std::uint64_t FramesRendered() const;
  /// Where a source's last Play sounded; nullopt before its first. Main thread.
  [[nodiscard]] std::optional<MixerPlay> LastPlay(const AudioSource& source) const;
  /// The device played `underrun.silentFrames` frames of silence before mixer
  /// frame `underrun.frame`. Main thread (a device's reports are forwarded
  /// by App once a frame).
  void NoteUnderrun(const MixerUnderrun& underrun);
  /// Underruns noted so far, and the silence they played.
  [[nodiscard]] std::uint64_t Underruns() const { return underrunCount_; }
  [[nodiscard]] std::uint64_t UnderrunSilentFrames() const { return underrunSilence_; }
  /// Underruns noted whose late frame lies in [from, to): a play over those
  /// frames has a gap, and whatever was timed from before it is late.
  [[nodiscard]] std::size_t UnderrunsWithin(std::uint64_t from, std::uint64_t to) const;

  /// Test seam: `hook(context)` runs inside Render after each block's state
  /// has been copied and the lock released, before the block is mixed, so a
  /// test can act on the mixer while a block is in progress. Null removes it.
  void SetMixHookForTesting(void (*hook)(void*), void* context);

 private:
  friend class AudioSource;

  static constexpr std::size_t kNoVoice = SIZE_MAX;
  // Bus index for sources routed to the master directly.
  [[nodiscard]] std::size_t MasterBus() const { return config_.groups.size(); }

  // A gain ramp the main thread retargets and the audio thread advances.
  // Changes wait here until the next block is copied, so one made while a
  // block is being mixed starts from where that block left the gain.
  struct Gain {
    GainRamp ramp{1.0f};
    bool jump = false;
    float jumpTo = 1.0f;
    bool retarget = false;
    float target = 1.0f;
    std::size_t frames = 0;

    void Jump(float value) {
      jump = true;
      jumpTo = value;
      retarget = false;
    }
    void SetTarget(float value, std::size_t rampFrames) {
      retarget = true;
      target = value;
      frames = rampFrames;
    }
    void ApplyPending() {
      if (jump) ramp.Jump(jumpTo);
      if (retarget) ramp.SetTarget(target, frames);
      jump = retarget = false;
    }
  };
  struct SourceSlot {
    bool used = false;
    std::optional<MixerPlay> lastPlay;
    AudioSource* owner = nullptr;
    std::size_t bus = 0;
    float pan = 0.0f;
    float pitch = 1.0f;
    bool loop = false;
    Gain volume;
    std::size_t mainVoice = kNoVoice;
  };
  struct Voice {
    bool active = false;
    std::size_t source = 0;
    // Owns the clip; only ever reset or replaced on the main thread, so a
    // clip is never freed inside Render.
    std::shared_ptr<const AudioClip> keep;
    // The clip a block being mixed reads, when the main thread let go of
    // it meanwhile; released by the main thread once that block is done.
    std::shared_ptr<const AudioClip> held;
    // Changes whenever the main thread starts or stops the voice, so that
    // a block mixed meanwhile does not write its stale state back.
    std::uint64_t generation = 0;
    // Set while a block that reads this voice is being mixed.
    bool mixing = false;
    bool heldThisBlock = false;
    double position = 0.0;
    float scale = 1.0f;
    bool main = false;
  };
  struct Bus {
    Gain gain;
    float db = 0.0f;
  };
  // One voice as a block mixes it, copied under the lock.
  struct MixVoice {
    std::size_t voice = 0;
    std::uint64_t generation = 0;
    const AudioClip* clip = nullptr;
    std::size_t bus = 0;
    GainRamp volume{1.0f};
    double position = 0.0;
    float scale = 1.0f;
    float pan = 0.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool ended = false;
    // Frames of the block it sounded in before it ended.
    std::size_t endOffset = 0;
  };

  // Called with mutex_ held.
  std::size_t AddSource(std::size_t bus, AudioSource* owner);
  void RemoveSource(std::size_t source);
  std::size_t StartVoice(std::size_t source, std::shared_ptr<const AudioClip> clip, float scale,
                         bool main);
  void StopVoices(std::size_t source, bool mainOnly);
  // The frame a voice started now first sounds in: the block being mixed
  // already copied its voices, so the next one.
  [[nodiscard]] std::uint64_t NextBlockFrame() const;
  // Replaces the voice's clip (empty: lets it go), keeping the old one alive
  // while a block reads it.
  void ReplaceClip(Voice& voice, std::shared_ptr<const AudioClip> clip);
  // Main thread, without mutex_: drops the clips StartVoice let go of, so
  // that freeing them never holds up the audio thread.
  void FreeReleasedClips();
  [[nodiscard]] bool SourcePlaying(std::size_t source) const;
  [[nodiscard]] std::size_t RampFrames() const;
  [[nodiscard]] std::size_t BusIndex(const std::string& group) const;
  // Render's steps; renderMutex_ held.
  void CopyBlockState(std::size_t frames);
  void MixBlock(float* stereo, std::size_t frames);
  void MixVoiceInto(MixVoice& voice, float* bus, std::size_t frames) const;
  void WriteBackBlockState(std::size_t frames);

  MixerConfig config_;
  mutable std::mutex mutex_;
  std::vector<SourceSlot> sources_;
  std::vector<Voice> voices_;
  // Groups in config order, then the master bus, then the master gain.
  std::vector<Bus> buses_;
  Bus master_;
  // Clips let go of under the lock, freed after it (main thread only).
  std::vector<std::shared_ptr<const AudioClip>> released_;
  // The block being mixed, and the frames rendered before it; under mutex_.
  std::uint64_t framesRendered_ = 0;
  std::uint64_t blockStart_ = 0;
  std::size_t blockFrames_ = 0;
  bool blockMixing_ = false;
  // Main thread only: the underruns noted (the last kMaxUnderrunsKept).
  static constexpr std::size_t kMaxUnderrunsKept = 4096;
  std::vector<MixerUnderrun> underruns_;
  std::uint64_t underrunCount_ = 0;
  std::uint64_t underrunSilence_ = 0;

  // The audio thread's own, preallocated; guarded by renderMutex_.
  std::mutex renderMutex_;
  std::vector<MixVoice> mixing_;  // maxVoices
  std::size_t mixingCount_ = 0;
  std::vector<GainRamp> busGains_;  // one per bus
  GainRamp masterGain_{1.0f};
  std::vector<float> scratch_;  // (groups + 1) buses x maxBlockFrames x 2
  void (*mixHook_)(void*) = nullptr;
  void* mixHookContext_ = nullptr;
};

}  // namespace platform

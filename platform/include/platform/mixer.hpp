// Audio mixer: sources into named groups into a master gain, float stereo.
//
// Sections: MixerConfig | Mixer (parameters, render) | internals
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
//   - One mutex guards the shared state; the main thread holds it only for a
//     few assignments, so the audio thread never waits for long. Render
//     holds it while it mixes one block.
//
// Limitations: at most MixerConfig::maxVoices voices sound at once (further
// plays are refused with a warning); linear interpolation when a clip is
// resampled; the output is hard-clipped to [-1, 1].
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_clip.hpp"
#include "platform/audio_device.hpp"
#include "platform/gain_ramp.hpp"

namespace platform {

class AudioSource;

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

 private:
  friend class AudioSource;

  static constexpr std::size_t kNoVoice = SIZE_MAX;
  // Bus index for sources routed to the master directly.
  [[nodiscard]] std::size_t MasterBus() const { return config_.groups.size(); }

  struct SourceSlot {
    bool used = false;
    AudioSource* owner = nullptr;
    std::size_t bus = 0;
    float pan = 0.0f;
    float pitch = 1.0f;
    bool loop = false;
    GainRamp volume{1.0f};
    std::size_t mainVoice = kNoVoice;
  };
  struct Voice {
    bool active = false;
    std::size_t source = 0;
    // Read by the audio thread; `keep` owns the clip and is only ever reset
    // on the main thread, so a clip is never freed inside Render.
    const AudioClip* clip = nullptr;
    std::shared_ptr<const AudioClip> keep;
    double position = 0.0;
    float scale = 1.0f;
    bool main = false;
  };
  struct Bus {
    GainRamp gain{1.0f};
    float db = 0.0f;
  };

  // Called with mutex_ held.
  std::size_t AddSource(std::size_t bus, AudioSource* owner);
  void RemoveSource(std::size_t source);
  std::size_t StartVoice(std::size_t source, std::shared_ptr<const AudioClip> clip, float scale,
                         bool main);
  void StopVoices(std::size_t source, bool mainOnly);
  [[nodiscard]] bool SourcePlaying(std::size_t source) const;
  [[nodiscard]] std::size_t RampFrames() const;
  [[nodiscard]] std::size_t BusIndex(const std::string& group) const;
  void RenderBlock(float* stereo, std::size_t frames);
  void RenderVoice(Voice& voice, float* bus, std::size_t frames);

  MixerConfig config_;
  mutable std::mutex mutex_;
  std::vector<SourceSlot> sources_;
  std::vector<Voice> voices_;
  // Groups in config order, then the master bus, then the master gain.
  std::vector<Bus> buses_;
  Bus master_;
  std::vector<float> scratch_;  // (groups + 1) buses x maxBlockFrames x 2
};

}  // namespace platform

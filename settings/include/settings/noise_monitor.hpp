// NoiseMonitor: the room's noise, measured all the time the noise meter is
// switched on, for the meter on the screen and for the test, which starts no
// tone while the room is too loud.
//
// Sections: switch (the microphone follows the stored meter switch),
// measuring (sub-samples of the microphone into the AmbientNoise record),
// calibration (a sound level meter's reading, kept per microphone), the test
// (may a tone start now; the session log's note on the room at each tone).
//
// Measuring: every DurationOfSubSamplesInSeconds of sound is one sub-sample:
// its broadband level and its octave-band levels (BandLevelMeter). The record
// holds the last LengthOfRMSList of them (RMSList, dB re full scale), their
// power average (avgRMS) and the window's band levels in dB SPL, which give
// the category against AmbientNoiseLimits with the flow's two microphone
// thresholds. Sound pressure needs the microphone's sensitivity: the
// screener's calibration where there is one for this microphone, otherwise a
// typical digital microphone's (-26 dB re full scale at 94 dB SPL), marked as
// not calibrated.
//
// The test: a single sub-sample that is too loud holds tones at once (a door
// or a shout masks the tone it falls on); the room must then stay below too
// loud for QuietSecondsBeforeToneResumes before the next tone may start.
// Without a microphone, with the meter off or before a first full window,
// nothing is measured: the category is NA and tones are never held.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audiometry/ambient_noise.hpp"
#include "audiometry/ambient_noise_limits.hpp"
#include "platform/audio/band_level_meter.hpp"
#include "platform/audio/microphone.hpp"
#include "platform/scene/component.hpp"

namespace ORVHearingHelpers {
class ORVAudioTone;
}

namespace game {
class GameflowState;
}

namespace settings {

struct NoiseMeterConfig {
  int targetSampleRate = 48000;
  /// Sub-samples follow each other without a gap (a burst between two would
  /// go unheard), so the record gives the duration here too.
  float TimeBetweenSubSamplesInSeconds = 0.05f;
  float DurationOfSubSamplesInSeconds = 0.05f;
  /// Sub-samples per window: 10 x 50 ms, half a second.
  int LengthOfRMSList = 10;
  float QuietSecondsBeforeToneResumes = 1.0f;
};
/// The meter's defaults (the scene's values).
[[nodiscard]] NoiseMeterConfig DefaultNoiseMeterConfig();

/// dB SPL of full scale for a microphone of -26 dB re full scale at 94 dB SPL.
inline constexpr float kTypicalMicrophoneFullScaleSPL = 120.0f;

class NoiseMonitor : public platform::Component {
 public:
  inline static const std::string storeTagMicFullScaleSPL = "micCalibrationFullScaleSPL";
  inline static const std::string storeTagMicCalibratedName = "micCalibrationMicName";

  NoiseMonitor();

  NoiseMeterConfig config = DefaultNoiseMeterConfig();
  /// The thresholds' owner; found as "GameFlow" when left empty.
  game::GameflowState* gameflow = nullptr;
  /// The record of the latest window.
  ORVHearingHelpers::AmbientNoise anm;

  // --- switch --------------------------------------------------------------
  /// On: starts the microphone (`userAsked`: the screener turned the meter
  /// on, which a browser needs before it asks for the microphone); off:
  /// stops it and forgets the room.
  void SetEnabled(bool on, bool userAsked);
  [[nodiscard]] bool enabled() const { return enabled_; }
  [[nodiscard]] platform::MicrophoneState microphoneState() const;
  /// Why there is no measurement, in words; empty while measuring or off.
  [[nodiscard]] std::string problem() const;
  /// A full window has been measured and the microphone is on.
  [[nodiscard]] bool measuring() const;

  // --- calibration -----------------------------------------------------------
  /// `referenceDbSPL`: what a sound level meter beside the device reads
  /// now. Makes the window's broadband level read that, for this microphone,
  /// and stores it. False (nothing changed) without a measurement or for a
  /// reading outside 20 to 130 dB SPL.
  bool Calibrate(float referenceDbSPL);
  /// Back to the typical microphone's sensitivity; stored.
  void ForgetCalibration();

  // --- the test --------------------------------------------------------------
  /// False while the room is too loud, and until it has been below too loud
  /// for QuietSecondsBeforeToneResumes; true whenever nothing is measured.
  [[nodiscard]] bool MayToneStartNow() const;
  /// The room as `tone` starts; nothing while nothing is measured.
  [[nodiscard]] std::optional<ORVHearingHelpers::ToneNoise> NoteFor(
      const ORVHearingHelpers::ORVAudioTone& tone) const;
  /// Notes the room at the start of `tone` in the flow's tone list's log (an
  /// Information entry) and keeps the test's worst category in its ANCat.
  /// Does nothing while nothing is measured.
  void LogToneStart(const ORVHearingHelpers::ORVAudioTone& tone) const;

  // --- engine hooks ----------------------------------------------------------
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void RemapReferences(const platform::CloneMap& map) override;

  /// Milliseconds spent measuring in the last frame (for the frame budget).
  [[nodiscard]] double lastFrameMilliseconds() const { return lastFrameMs_; }

 private:
  void FindFlow();
  void LoadCalibration();
  void Measure(double now);
  void AddSubSample(const platform::BandLevelMeter::Block& block, double now);
  void UpdateRecord();
  [[nodiscard]] float Warn() const;
  [[nodiscard]] float TooLoud() const;

  bool enabled_ = false;
  bool started_ = false;
  std::unique_ptr<platform::BandLevelMeter> meter_;
  std::vector<float> captured_;
  std::vector<platform::BandLevelMeter::Block> blocks_;
  // The window: the last LengthOfRMSList sub-samples' mean squares.
  std::vector<platform::BandLevelMeter::Block> window_;
  std::size_t next_ = 0;
  bool windowFull_ = false;
  // Game time of the last sub-sample that was too loud.
  std::optional<double> lastTooLoudAt_;
  double now_ = 0;
  double lastFrameMs_ = 0;
  std::optional<float> calibratedFullScaleSPL_;
};

}  // namespace settings

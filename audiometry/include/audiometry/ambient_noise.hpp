// The record of one ambient-noise measurement made with the device's
// microphone: settings in force, sub-sample loudness values and the category
// they fall in. The engine defines the record and its one-line text; the
// noise meter that fills it lives above the library (settings' NoiseMonitor),
// the limits it judges by in ambient_noise_limits.hpp.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "audiometry/ambient_noise_category.hpp"
#include "base/date_time.hpp"

namespace ORVHearingHelpers {

class AmbientNoise {
 public:
  /// One line, no line breaks. Floats print with the fewest digits that read
  /// back as the same float ("0.5", "1", "100000"; "1e-05" and "1e+15" in
  /// scientific form below 1e-4 and from 1e15), with a point as decimal
  /// separator whatever the process locale; booleans as "True"/"False".
  /// CreationDateTime prints in a fixed culture-neutral general form of its
  /// own wall time, "MM/dd/yyyy HH:mm:ss" (e.g. "10/08/2019 14:23:05").
  [[nodiscard]] std::string ToString() const;

  int Version = 1;
  ORVUtilities::DateTime CreationDateTime;
  bool bEnabled = false;
  std::string MicName;
  int MicMinFreq = 0;
  int MicMaxFreq = 0;
  int SampleRate = 0;
  float MicWarnSetting = 0.0f;
  float MicTooLoudSetting = 0.0f;
  float TimeBetweenSubSamplesInSeconds = 0.0f;
  float DurationOfSubSamplesInSeconds = 0.0f;
  bool ShowAsNumber = false;
  float TimeBetweenDisplayUpdates = 0.0f;
  int subSampleLength = 0;
  int curPointerRMSList = 0;
  /// dB re full scale of the input (a full-scale sine: 0 dB), over the
  /// whole RMSList.
  float avgRMS = 0.0f;
  /// Each sub-sample's level, dB re full scale, oldest first once full.
  std::vector<float> RMSList;
  AmbientNoiseCategory AmbientNoiseCat = AmbientNoiseCategory::NA;

  // Beyond the text form: sound pressure and the octave bands.
  /// dB SPL that 0 dB re full scale stands for: from the screener's
  /// reference level when Calibrated, else a typical microphone's.
  float FullScaleSPL = 0.0f;
  bool Calibrated = false;
  /// avgRMS in dB SPL.
  float avgSPL = 0.0f;
  /// The octave bands of AmbientNoiseLimits::BandsHz over the same window, dB SPL.
  std::array<float, 4> BandLevels{};
  std::array<AmbientNoiseCategory, 4> BandCategories{};
};

}  // namespace ORVHearingHelpers

// The engine's fixed message texts and the frequency labels of the report.
#pragma once

#include <string>

#include "audiometry/msg_strings.hpp"

namespace ORVHearingHelpers {

struct ORVStrings {
  // Read from the message table once, when first used.
  inline static const std::string insureAccuracyLowVolume =
      AudiometryLibrary::Properties::MsgStrings::InsureAccuracyLowVolumeMsg();
  inline static const std::string disclaimer =
      AudiometryLibrary::Properties::MsgStrings::DisclaimerMsg();
  inline static const std::string normativeAgeAdjustedResult =
      AudiometryLibrary::Properties::MsgStrings::NormativeAgeAdjustedResult();
  inline static const std::string tooManyTonesMissed =
      AudiometryLibrary::Properties::MsgStrings::TooManyTonesMissedMsg();
  inline static const std::string insufficientData =
      AudiometryLibrary::Properties::MsgStrings::InsufficientDataMsg();
  inline static const std::string monauralHearingLoss =
      AudiometryLibrary::Properties::MsgStrings::MonauralHearingLossMsg();

  /// Short label of a frequency: "¼k", "½k", "¾k" around 250, 500 and 750 Hz,
  /// otherwise the rounded kHz followed by "k" (1000 -> "1k", 1500 -> "2k").
  [[nodiscard]] static std::string HzToString(int hz);
};

}  // namespace ORVHearingHelpers

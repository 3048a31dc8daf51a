#include "audiometry/property_name.hpp"

#include <array>

namespace ORVHearingHelpers {
namespace {

// Indexed by value.
constexpr std::array<std::string_view, 68> kNames = {
    "Version",
    "Ear",
    "FreqHz",
    "LevelDB",
    "ToneDurationMS",
    "TimeToNextToneMS",
    "CreationDateTimeStamp",
    "MyToneListType",
    "NumRounds",
    "RoundNum",
    "EarList",
    "FreqList",
    "SoundLevelList",
    "NumTimesForEachFreqLevelPair",
    "MinToneDurationMS",
    "MaxToneDurationMS",
    "MinTimeToNextToneMS",
    "MaxTimeToNextToneMS",
    "bResult",
    "msg",
    "AppVersion",
    "SessionID",
    "Age",
    "Gender",
    "SessionGUID",
    "ArchiveGUID",
    "ORVDeviceType",
    "HeadphoneType",
    "ThresholdsFreq",
    "ThresholdsLeft",
    "ThresholdsRight",
    "PlatformDeviceType",
    "HearingPrediction",
    "StartTestDateTimeStamp",
    "PTA4Left",
    "PTA4Right",
    "LeftEarHearingLossPassFail",
    "RightEarHearingLossPassFail",
    "ORVOverallHearingLossCategory",
    "AmbientNoise",
    "AudiometryLibraryVersion",
    "MicName",
    "AmbientNoiseEnabled",
    "MinMinFreq",
    "MicMaxFreq",
    "SampleRate",
    "MicWarnSetting",
    "MicTooLoudSetting",
    "TimeBetweenSubSamples",
    "DurationOfSubSamples",
    "SubSampleLength",
    "ShowAsNumber",
    "TimeBetweenDisplayUpdates",
    "RMSList",
    "CurrentPointerRMS",
    "AvgRMS",
    "AmbientNoiseCategory",
    "HLStateOverall",
    "HLStateLeftEar",
    "HLStateRightEar",
    "HLStateLeftThresholds",
    "HLStateRightThresholds",
    "CatchRelease",
    "Rescreen",
    "ScreeningLevelDB",
    "LowFrequencyLevelDB",
    "PassResponses",
    "ThresholdSearch",
};

}  // namespace

std::string_view NameOf(PropertyName name) {
  const auto i = static_cast<int>(name);
  if (i < 0 || i >= static_cast<int>(kNames.size())) return {};
  return kNames[static_cast<std::size_t>(i)];
}

std::string to_string(PropertyName name) {
  const std::string_view s = NameOf(name);
  return s.empty() ? std::to_string(static_cast<int>(name)) : std::string(s);
}

}  // namespace ORVHearingHelpers

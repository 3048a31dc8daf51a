// Keys of the session log's objects; each member's name is its JSON key.
#pragma once

#include <string>
#include <string_view>

namespace ORVHearingHelpers {

enum class PropertyName : int {
  Version = 0,
  Ear = 1,
  FreqHz = 2,
  LevelDB = 3,
  ToneDurationMS = 4,
  TimeToNextToneMS = 5,
  CreationDateTimeStamp = 6,
  MyToneListType = 7,
  NumRounds = 8,
  RoundNum = 9,
  EarList = 10,
  FreqList = 11,
  SoundLevelList = 12,
  NumTimesForEachFreqLevelPair = 13,
  MinToneDurationMS = 14,
  MaxToneDurationMS = 15,
  MinTimeToNextToneMS = 16,
  MaxTimeToNextToneMS = 17,
  bResult = 18,
  msg = 19,
  AppVersion = 20,
  SessionID = 21,
  Age = 22,
  Gender = 23,
  SessionGUID = 24,
  ArchiveGUID = 25,
  ORVDeviceType = 26,
  HeadphoneType = 27,
  ThresholdsFreq = 28,
  ThresholdsLeft = 29,
  ThresholdsRight = 30,
  PlatformDeviceType = 31,
  HearingPrediction = 32,
  StartTestDateTimeStamp = 33,
  PTA4Left = 34,
  PTA4Right = 35,
  LeftEarHearingLossPassFail = 36,
  RightEarHearingLossPassFail = 37,
  ORVOverallHearingLossCategory = 38,
  AmbientNoise = 39,
  AudiometryLibraryVersion = 40,
  MicName = 41,
  AmbientNoiseEnabled = 42,
  MinMinFreq = 43,
  MicMaxFreq = 44,
  SampleRate = 45,
  MicWarnSetting = 46,
  MicTooLoudSetting = 47,
  TimeBetweenSubSamples = 48,
  DurationOfSubSamples = 49,
  SubSampleLength = 50,
  ShowAsNumber = 51,
  TimeBetweenDisplayUpdates = 52,
  RMSList = 53,
  CurrentPointerRMS = 54,
  AvgRMS = 55,
  AmbientNoiseCategory = 56,
  HLStateOverall = 57,
  HLStateLeftEar = 58,
  HLStateRightEar = 59,
  HLStateLeftThresholds = 60,
  HLStateRightThresholds = 61,
  // The screening list's settings, and the marks of its releases.
  CatchRelease = 62,
  Rescreen = 63,
  ScreeningLevelDB = 64,
  LowFrequencyLevelDB = 65,
  PassResponses = 66,
  ThresholdSearch = 67
};

/// The member's name (the JSON key), or the decimal number of a value without
/// a name.
[[nodiscard]] std::string to_string(PropertyName name);
/// The same without allocating; empty for a value without a name.
[[nodiscard]] std::string_view NameOf(PropertyName name);

}  // namespace ORVHearingHelpers

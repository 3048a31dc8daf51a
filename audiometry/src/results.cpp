#include "audiometry/results.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "audiometry/ambient_noise_limits.hpp"
#include "audiometry/guideline_verdict.hpp"
#include "audiometry/orv_const.hpp"
#include "audiometry/tone_list.hpp"
#include "base/date_time_format.hpp"

namespace ORVHearingHelpers {

using ORVUtilities::ORVConst;

namespace {

// The columns of the threshold string, for both ears.
constexpr auto kThresholdStringFreqs = ORVAudioToneList::FreqAvailable_HZ;

std::vector<int> PTAFrequencies(ORVResults::PTAType type) {
  switch (type) {
    case ORVResults::PTAType::two:
      return {1000, 2000};
    case ORVResults::PTAType::three:
      return {1000, 2000, 4000};
    case ORVResults::PTAType::threeLow:
      return {500, 1000, 2000};
    case ORVResults::PTAType::four:
      return {500, 1000, 2000, 4000};
    case ORVResults::PTAType::five:
      break;
  }
  return {500, 1000, 2000, 4000, 8000};
}

std::string Joined(const std::vector<int>& values) {
  std::string text;
  for (int v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
  return text;
}

// The guideline's verdict and the reliability mark, so that the report page
// says what the results screens say. Lists are left out where empty.
void AddVerdictParameters(const ORVResults& results,
                          std::vector<std::pair<std::string, std::string>>& p) {
  const GuidelineVerdict v = GuidelineVerdictOf(results);
  p.emplace_back("Verdict", to_string(v.outcome));
  p.emplace_back("VerdictLevel", std::to_string(v.levelDb));
  if (v.fromScreening) {
    p.emplace_back("VerdictBy", "screening");
    if (results.ScreeningLowLevelDB > 0 && results.ScreeningLowLevelDB != results.ScreeningLevelDB)
      p.emplace_back("VerdictLowLevel", std::to_string(results.ScreeningLowLevelDB));
  }
  if (!v.judged.empty()) p.emplace_back("VerdictFreqs", Joined(v.judged));
  if (!v.leftNotHeard.empty()) p.emplace_back("VerdictLeft", Joined(v.leftNotHeard));
  if (!v.rightNotHeard.empty()) p.emplace_back("VerdictRight", Joined(v.rightNotHeard));
  if (!v.notTested.empty()) p.emplace_back("VerdictNotTested", Joined(v.notTested));
  const TouchReliability& t = results.Touches;
  p.emplace_back("FalseTouches", std::to_string(t.falseTouches) + "," + std::to_string(t.releases));
  p.emplace_back("Reliable", t.Reliable() ? "yes" : "no");
}

int ThresholdOf(const FreqLeftRightThresholds& entry, EarSide es) {
  return es == EarSide::Left ? entry.m_LeftThreshold : entry.m_RightThreshold;
}

}  // namespace

int detail::AgeAdjustedPassLevel(int age, const PassLevels& levels) {
  int level = levels.passDB;
  if (age == 0) {
    level = levels.passDB;
  } else if (age <= 4) {
    level = levels.passDB_4andUnder;
  } else if (age <= 6) {
    level = levels.passDB_6andUnder;
  }
  if (level < levels.passDB) {
    throw ORVResultsError("ComputeHearingLossPassFail has in incorrect static parameter.");
  }
  return level;
}

ORVResults::ORVResults(const ORVAudioToneList& toneList,
                       std::vector<FreqLeftRightThresholds> listFLRThresholds) {
  InitializeMetaData(toneList);
  InitializeFreqThresholdPTACategory(std::move(listFLRThresholds));
}

ORVResults::ORVResults(const ORVAudioToneList& toneList, const std::vector<int>& Freqs,
                       const std::vector<int>& LeftEarThresholds,
                       const std::vector<int>& RightEarThresholds) {
  auto list = ConvertToListFLRThresholds(Freqs, LeftEarThresholds, RightEarThresholds);
  InitializeMetaData(toneList);
  InitializeFreqThresholdPTACategory(std::move(list));
}

std::vector<FreqLeftRightThresholds> ORVResults::ConvertToListFLRThresholds(
    const std::vector<int>& Freqs, const std::vector<int>& LeftEarThresholds,
    const std::vector<int>& RightEarThresholds) {
  if (Freqs.size() != LeftEarThresholds.size() || Freqs.size() != RightEarThresholds.size()) {
    throw ORVResultsError("All lists must have the same count of members.");
  }
  std::vector<FreqLeftRightThresholds> list;
  list.reserve(Freqs.size());
  for (std::size_t i = 0; i < Freqs.size(); ++i) {
    list.emplace_back(Freqs[i], LeftEarThresholds[i], RightEarThresholds[i]);
  }
  return list;
}

void ORVResults::InitializeMetaData(const ORVAudioToneList& toneList) {
  Version = 2;
  SessionID = toneList.SessionID;
  Age = toneList.Age;
  Gender = toneList.Gender;
  ArchiveGuid = toneList.ArchiveGuid;
  SessionGuid = toneList.SessionGuid;
  PlatformDeviceType = toneList.PlatformDeviceType;
  ORVDeviceType = toneList.ORVDeviceType;
  HeadphoneType = toneList.HeadphoneType;
  GameMode = toneList.MyToneListType;
  AmbientNoise = toneList.ANCat;
  NoiseAffectedFreqs = NoiseAffectedFrequencies(toneList.ListLog);
  Touches = TouchReliabilityOf(toneList.ListLog, toneList.Age);
  StartTestDateTime = toneList.CreationDateTimeStamp;
  CreationDateTime = ORVUtilities::DateTime::UtcNow();
  AudiometryLibraryVersion = ORVConst::versionNumberStr;
}

void ORVResults::InitializeFreqThresholdPTACategory(
    std::vector<FreqLeftRightThresholds> listFLRThresholds) {
  ThresholdsFreqLeftRight = std::move(listFLRThresholds);
  std::stable_sort(ThresholdsFreqLeftRight.begin(), ThresholdsFreqLeftRight.end(),
                   [](const FreqLeftRightThresholds& a, const FreqLeftRightThresholds& b) {
                     return a.m_Freq < b.m_Freq;
                   });
  ThresholdsFreq.clear();
  ThresholdsLeft.clear();
  ThresholdsRight.clear();
  for (const auto& entry : ThresholdsFreqLeftRight) {
    ThresholdsFreq.push_back(entry.m_Freq);
    ThresholdsLeft.push_back(entry.m_LeftThreshold);
    ThresholdsRight.push_back(entry.m_RightThreshold);
  }
  PTA4_Left = ComputePureToneAverage(EarSide::Left, PTAType::four);
  PTA4_Right = ComputePureToneAverage(EarSide::Right, PTAType::four);
  ComputeHLCategory();
}

int ORVResults::ComputePureToneAverage(EarSide es, PTAType ptaType) const {
  const std::vector<int> freqs = PTAFrequencies(ptaType);
  // A frequency without a threshold is left out, like an untested one: making
  // the whole average missing would label the ear severe for one unclassified
  // band of an adaptive test. The sum is 64-bit, so any number of int
  // thresholds fits.
  int64_t sum = 0;
  int64_t count = 0;
  for (const auto& entry : ThresholdsFreqLeftRight) {
    if (std::find(freqs.begin(), freqs.end(), entry.m_Freq) == freqs.end()) continue;
    const int threshold = ThresholdOf(entry, es);
    if (threshold == NoThreshold) continue;
    sum += threshold;
    ++count;
  }
  if (count == 0) return NoThreshold;
  return static_cast<int>(sum / count);
}

int ORVResults::AgeAdjustedPassLevel() const {
  // Once the overall result is a loss, ears and thresholds are judged
  // against the plain pass level.
  const bool overallNormal = HLCategoryOverall == ORVHearingLossCategory::not_set ||
                             HLCategoryOverall == ORVHearingLossCategory::normal ||
                             HLCategoryOverall == ORVHearingLossCategory::normal_age_adjusted;
  if (!overallNormal) return ORVConst::passDB;
  return detail::AgeAdjustedPassLevel(
      Age, {ORVConst::passDB, ORVConst::passDB_4andUnder, ORVConst::passDB_6andUnder});
}

ORVResults::ORVHearingLossCategory ORVResults::ComputeHLCategory(int threshold) const {
  const int passLevel = ORVConst::passDB;
  const int ageAdjustedPassLevel = AgeAdjustedPassLevel();
  if (threshold <= passLevel) return ORVHearingLossCategory::normal;
  if (threshold <= ageAdjustedPassLevel) return ORVHearingLossCategory::normal_age_adjusted;
  if (threshold <= ORVConst::hl_category_mild) return ORVHearingLossCategory::mild;
  if (threshold <= ORVConst::hl_category_moderate) return ORVHearingLossCategory::moderate;
  return ORVHearingLossCategory::severe;
}

void ORVResults::ComputeHLCategory() {
  // Overall first: the categories below read it to decide whether the age
  // adjustment still applies.
  HLCategoryOverall = ORVHearingLossCategory::not_set;
  HLCategoryOverall = ComputeHLCategory(std::max(PTA4_Left, PTA4_Right));
  HLCategoryLeftEar = ComputeHLCategory(PTA4_Left);
  HLCategoryRightEar = ComputeHLCategory(PTA4_Right);
  HLCategoryLeftThresholds.clear();
  for (int threshold : ThresholdsLeft)
    HLCategoryLeftThresholds.push_back(ComputeHLCategory(threshold));
  HLCategoryRightThresholds.clear();
  for (int threshold : ThresholdsRight) {
    HLCategoryRightThresholds.push_back(ComputeHLCategory(threshold));
  }
}

std::string ORVResults::GetThreshold(EarSide es, int Freq, bool prefaceWithComma) const {
  std::string text = prefaceWithComma ? "," : "";
  for (const auto& entry : ThresholdsFreqLeftRight) {
    if (entry.m_Freq == Freq) text += std::to_string(ThresholdOf(entry, es));
  }
  return text;
}

std::string ORVResults::MkThresholdString() const {
  std::string text;
  bool first = true;
  for (EarSide es : {EarSide::Left, EarSide::Right}) {
    for (int freq : kThresholdStringFreqs) {
      text += GetThreshold(es, freq, !first);
      first = false;
    }
  }
  return text;
}

std::vector<std::pair<std::string, std::string>> ORVResults::MakeDetailedReportParameterCollection()
    const {
  std::vector<std::pair<std::string, std::string>> p;
  p.emplace_back("ver", std::to_string(Version));
  if (!SessionGuid.IsEmpty()) p.emplace_back("SessionGuid", SessionGuid.ToString());
  if (!ArchiveGuid.IsEmpty()) p.emplace_back("guid", ArchiveGuid.ToString());
  if (!SessionID.empty()) p.emplace_back("sessionid", SessionID);
  if (!Gender.empty()) p.emplace_back("gender", Gender);
  if (Age >= 0) p.emplace_back("age", std::to_string(Age));
  if (!PlatformDeviceType.empty()) p.emplace_back("platformdevicetype", PlatformDeviceType);
  if (!ORVDeviceType.empty()) p.emplace_back("orvdevicetype", ORVDeviceType);
  if (!HeadphoneType.empty()) p.emplace_back("headphonetype", HeadphoneType);
  p.emplace_back("mode", to_string(GameMode));
  p.emplace_back("thresholds", MkThresholdString());
  p.emplace_back("hearingPrediction", to_string(HLCategoryOverall));
  p.emplace_back("pta", std::to_string(PTA4_Left) + "," + std::to_string(PTA4_Right));
  p.emplace_back("DateTime", ORVUtilities::FormatRoundTripDateTime(StartTestDateTime));
  p.emplace_back("AmbNoise", to_string(AmbientNoise));
  if (!NoiseAffectedFreqs.empty()) {
    std::string freqs;
    for (int f : NoiseAffectedFreqs) freqs += (freqs.empty() ? "" : ",") + std::to_string(f);
    p.emplace_back("AmbNoiseFreqs", freqs);
  }
  AddVerdictParameters(*this, p);
  p.emplace_back("AudiometryLibraryVersion", ORVConst::versionNumberStr);
  return p;
}

ORVObject ORVResults::ToLog() const {
  ORVObject o;
  o.Add(PropertyName::Version, ORVValue(Version))
      .Add(PropertyName::CreationDateTimeStamp, ORVValue(CreationDateTime))
      .Add(PropertyName::SessionGUID, ORVValue(SessionGuid))
      .Add(PropertyName::ArchiveGUID, ORVValue(ArchiveGuid))
      .Add(PropertyName::SessionID, ORVValue(SessionID))
      .Add(PropertyName::Age, ORVValue(Age))
      .Add(PropertyName::Gender, ORVValue(Gender))
      .Add(PropertyName::PlatformDeviceType, ORVValue(PlatformDeviceType))
      .Add(PropertyName::ORVDeviceType, ORVValue(ORVDeviceType))
      .Add(PropertyName::HeadphoneType, ORVValue(HeadphoneType))
      .Add(PropertyName::MyToneListType, ORVValue(GameMode))
      .Add(PropertyName::StartTestDateTimeStamp, ORVValue(StartTestDateTime))
      .Add(PropertyName::AmbientNoise, ORVValue(AmbientNoise))
      .Add(PropertyName::ThresholdsFreq, ORVValue(ThresholdsFreq))
      .Add(PropertyName::ThresholdsLeft, ORVValue(ThresholdsLeft))
      .Add(PropertyName::ThresholdsRight, ORVValue(ThresholdsRight))
      .Add(PropertyName::PTA4Left, ORVValue(PTA4_Left))
      .Add(PropertyName::PTA4Right, ORVValue(PTA4_Right))
      .Add(PropertyName::HLStateOverall, ORVValue(HLCategoryOverall))
      .Add(PropertyName::HLStateLeftEar, ORVValue(HLCategoryLeftEar))
      .Add(PropertyName::HLStateRightEar, ORVValue(HLCategoryRightEar))
      .Add(PropertyName::HLStateLeftThresholds, ORVValue(HLCategoryLeftThresholds))
      .Add(PropertyName::HLStateRightThresholds, ORVValue(HLCategoryRightThresholds))
      .Add(PropertyName::ORVOverallHearingLossCategory, ORVValue(HLCategoryOverall))
      .Add(PropertyName::AudiometryLibraryVersion, ORVValue(ORVConst::versionNumberStr));
  return o;
}

std::string to_string(ORVResults::PTAType type) {
  switch (type) {
    case ORVResults::PTAType::two:
      return "two";
    case ORVResults::PTAType::three:
      return "three";
    case ORVResults::PTAType::threeLow:
      return "threeLow";
    case ORVResults::PTAType::four:
      return "four";
    case ORVResults::PTAType::five:
      return "five";
  }
  return std::to_string(static_cast<int>(type));
}

}  // namespace ORVHearingHelpers

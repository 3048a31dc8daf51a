#include "audiometry/tone_list.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "audiometry/log_item.hpp"
#include "audiometry/orv_const.hpp"
#include "audiometry/orv_strings.hpp"
#include "audiometry/orv_value.hpp"
#include "audiometry/property_name.hpp"
#include "base/json_helper.hpp"
#include "base/string_ext.hpp"

namespace ORVHearingHelpers {
namespace {

using ORVUtilities::DateTime;
using ORVUtilities::ORVConst;

// Frames the JSON of the session log.
const std::string kSeparator = " -------------------------- ";

template <typename T, std::size_t N>
std::vector<T> SortedCopy(const std::array<T, N>& table) {
  std::vector<T> list(table.begin(), table.end());
  std::sort(list.begin(), list.end());
  return list;
}

}  // namespace

ORVAudioToneList::ORVAudioToneList()
    : AppVersion{ORVConst::versionNumberMajInt, ORVConst::versionNumberMinInt}, Version(3) {
  Initialize();
}

bool ORVAudioToneList::Initialize() {
  CreationDateTimeStamp = DateTime::Now();
  NumRounds = 6;
  CurrentRound = 0;
  FirstToneOfCurrentRound = 0;
  FirstToneOfNextRound = 0;
  CurrentToneOfCurrentRound = 0;
  EarList.assign(EarSideAvailable.begin(), EarSideAvailable.end());
  FreqList = SortedCopy(FreqAvailable_HZ);
  SoundLevelList = SortedCopy(LevelsAvailable_dB);
  NumTimesForEachFreqLevelPair = 3;
  MinToneDurationMS = 500;
  MaxToneDurationMS = 1500;
  MinTimeToNextToneMS = 2000;
  MaxTimeToNextToneMS = 3000;
  ListOfTones.clear();
  ListLog = ORVLogger();
  SessionGuid = ORVUtilities::Guid::NewGuid();
  InitializeMetaData();
  ANCat = AmbientNoiseCategory::NA;
  CachedORVResults.reset();
  return true;
}

void ORVAudioToneList::InitializeMetaData() {
  SessionID.clear();
  Age = std::numeric_limits<int>::min();
  Gender.clear();
  ArchiveGuid = ORVUtilities::Guid::Empty();
  PlatformDeviceType.clear();
  ORVDeviceType.clear();
  HeadphoneType.clear();
}

void ORVAudioToneList::SetMetaData(std::string sessionID, int age, std::string gender,
                                   ORVUtilities::Guid archiveGuid, std::string platformDeviceType,
                                   std::string orvdeviceType, std::string headphoneType) {
  SessionID = std::move(sessionID);
  Age = age;
  Gender = std::move(gender);
  ArchiveGuid = archiveGuid;
  PlatformDeviceType = std::move(platformDeviceType);
  ORVDeviceType = std::move(orvdeviceType);
  HeadphoneType = std::move(headphoneType);
}

bool ORVAudioToneList::bDoAgeDependentFreqInitialization() const {
  if (AppVersion.size() < 2) return false;
  return AppVersion[0] > 3 || (AppVersion[0] == 3 && AppVersion[1] > 190728);
}

ORVObject ORVAudioToneList::ToLog() const {
  ORVObject obj;
  obj.Add(PropertyName::Version, ORVValue(Version))
      .Add(PropertyName::CreationDateTimeStamp, ORVValue(CreationDateTimeStamp))
      .Add(PropertyName::MyToneListType, ORVValue(MyToneListType))
      .Add(PropertyName::NumRounds, ORVValue(NumRounds))
      .Add(PropertyName::EarList, ORVValue(EarList))
      .Add(PropertyName::FreqList, ORVValue(FreqList))
      .Add(PropertyName::SoundLevelList, ORVValue(SoundLevelList))
      .Add(PropertyName::NumTimesForEachFreqLevelPair, ORVValue(NumTimesForEachFreqLevelPair))
      .Add(PropertyName::MinToneDurationMS, ORVValue(MinToneDurationMS))
      .Add(PropertyName::MaxToneDurationMS, ORVValue(MaxToneDurationMS))
      .Add(PropertyName::MinTimeToNextToneMS, ORVValue(MinTimeToNextToneMS))
      .Add(PropertyName::MaxTimeToNextToneMS, ORVValue(MaxTimeToNextToneMS))
      .Add(PropertyName::AppVersion, ORVValue(AppVersion))
      .Add(PropertyName::SessionID, ORVValue(SessionID))
      .Add(PropertyName::Age, ORVValue(Age))
      .Add(PropertyName::Gender, ORVValue(Gender))
      .Add(PropertyName::SessionGUID, ORVValue(SessionGuid))
      .Add(PropertyName::ArchiveGUID, ORVValue(ArchiveGuid))
      .Add(PropertyName::PlatformDeviceType, ORVValue(PlatformDeviceType))
      .Add(PropertyName::ORVDeviceType, ORVValue(ORVDeviceType))
      .Add(PropertyName::HeadphoneType, ORVValue(HeadphoneType))
      .Add(PropertyName::AmbientNoiseCategory, ORVValue(ANCat));
  return obj;
}

std::string ORVAudioToneList::ToString() const {
  std::string text;
  for (std::size_t i = 0; i < ListOfTones.size(); ++i) {
    text += ORVUtilities::StringExt::PadLeft(std::to_string(i), 6);
    text += ", ";
    if (ListOfTones[i]) text += ListOfTones[i]->ToString(ORVAudioTone::defaultFMT);
    text += ORVConst::newline;
  }
  return text;
}

void ORVAudioToneList::InitSession() {
  roundsPassed_.clear();
  roundsChecked_ = false;
  ListLog.Add(ORVLogItem(LogItemName::InitSession, ORVValue(ToLog())));
}

bool ORVAudioToneList::InitTonesForRound(int RoundNum) {
  if (RoundNum < 0 || RoundNum >= NumRounds) return false;
  const int total = TotalNumberOfTones();
  FirstToneOfCurrentRound = ComputeFirstIndexOfToneForRound(RoundNum, NumRounds, total);
  FirstToneOfNextRound = ComputeFirstIndexOfToneForRound(RoundNum + 1, NumRounds, total);
  CurrentRound = RoundNum;
  CurrentToneOfCurrentRound = FirstToneOfCurrentRound;
  // A test stopped in its first round, before any check, is unfinished too.
  roundsChecked_ = true;
  ListLog.Add(ORVLogItem(LogItemName::InitTonesForRound, ORVValue(RoundNum)));
  return true;
}

std::shared_ptr<ORVAudioTone> ORVAudioToneList::GetNextToneForRound(
    std::shared_ptr<ORVAudioTone> tone) {
  if (!tone) return nullptr;
  ListLog.Add(ORVLogItem(LogItemName::GetNextToneForRound, ORVValue(tone->ToLog())));
  return tone;
}

int ORVAudioToneList::TotalNumberOfTones() const {
  // In 64 bits, so that absurd settings saturate instead of wrapping.
  const int64_t count = static_cast<int64_t>(EarList.size()) *
                        static_cast<int64_t>(FreqList.size()) *
                        static_cast<int64_t>(SoundLevelList.size()) * NumTimesForEachFreqLevelPair;
  if (count <= 0) return 0;
  return static_cast<int>(std::min<int64_t>(count, std::numeric_limits<int>::max()));
}

void ORVAudioToneList::LogTonePlay(std::shared_ptr<ORVAudioTone> tone, DateTime dt) {
  if (!tone) return;
  tone->LogTonePlay(dt);
  ListLog.Add(ORVLogItem(LogItemName::LogCurrentTonePlay, ORVValue(dt)));
}

void ORVAudioToneList::LogTouch(DateTime dt) {
  ListLog.Add(ORVLogItem(LogItemName::LogTouch, ORVValue(dt)));
}

void ORVAudioToneList::LogToneInterrupted(std::shared_ptr<ORVAudioTone> tone,
                                          const std::string& why) {
  if (!tone) return;
  tone->TimeOfPresentation = DateTime::MinValue();
  tone->ListOfTouches.clear();
  ListLog.Add(ORVLogItem(LogItemName::Information,
                         ORVValue(std::string(ToneInterruptedText) + tone->Key() + ": " + why)));
}

bool ORVAudioToneList::ValidateRound(int RoundNum, std::string& msg) {
  msg.clear();
  if (RoundNum < 0 || RoundNum >= NumRounds) return false;

  ORVObject obj;
  obj.Add(PropertyName::RoundNum, ORVValue(RoundNum));

  const int total = TotalNumberOfTones();
  const int first = ComputeFirstIndexOfToneForRound(RoundNum, NumRounds, total);
  int index = ComputeFirstIndexOfToneForRound(RoundNum + 1, NumRounds, total) - 1;
  bool result = false;
  int looked = 0;
  while (true) {
    if (index < first) break;  // a short round with no touched tone: no message
    const auto at = static_cast<std::size_t>(index);
    if (at < ListOfTones.size() && ListOfTones[at] && !ListOfTones[at]->ListOfTouches.empty()) {
      result = true;
      break;
    }
    --index;
    if (++looked >= KidGotUpAndWentAwayCount) {
      msg = ORVUtilities::StringExt::Wrap(ORVStrings::tooManyTonesMissed, 34, "");
      break;
    }
  }

  obj.Add(PropertyName::bResult, ORVValue(result)).Add(PropertyName::msg, ORVValue(msg));
  ListLog.Add(ORVLogItem(LogItemName::ValidateRound, ORVValue(std::move(obj))));
  roundsChecked_ = true;
  if (result) roundsPassed_.insert(RoundNum);
  return result;
}

int ORVAudioToneList::NumRoundsPassed() const {
  int passed = 0;
  for (int round : roundsPassed_) passed += round >= 0 && round < NumRounds ? 1 : 0;
  return passed;
}

bool ORVAudioToneList::IsUnfinished() const {
  return roundsChecked_ && NumRoundsPassed() < NumRounds;
}

std::string ORVAudioToneList::UnfinishedText() const {
  return ORVUtilities::StringExt::Wrap("Test not finished: " + std::to_string(NumRoundsPassed()) +
                                           " of " + std::to_string(NumRounds) + " rounds played.",
                                       34, "");
}

int ORVAudioToneList::ComputeFirstIndexOfToneForRound(int RoundNum, int NumberOfRounds,
                                                      int ListCount) const {
  if (NumberOfRounds < 1) return 0;
  const int64_t rounds = NumberOfRounds;
  const int64_t count = std::max(ListCount, 0);
  const int64_t n = std::clamp<int64_t>(RoundNum, 0, rounds);
  const int64_t q = count / rounds;
  const int64_t r = count % rounds;
  const int64_t first = n <= r ? n * (q + 1) : r * (q + 1) + (n - r) * q;
  return static_cast<int>(first);
}

std::pair<int, int> ORVAudioToneList::TonesOfRound(int RoundNum) const {
  const int present = static_cast<int>(ListOfTones.size());
  const int total = std::min(TotalNumberOfTones(), present);
  const int first = ComputeFirstIndexOfToneForRound(RoundNum, NumRounds, total);
  const int end =
      std::min(ComputeFirstIndexOfToneForRound(RoundNum + 1, NumRounds, total), present);
  return {first, end};
}

std::string ORVAudioToneList::SummarizeSessionScoreString(bool /*fullReport*/) {
  return std::string();
}

bool ORVAudioToneList::ResultsAvailable() {
  return false;
}

std::string ORVAudioToneList::SessionLog() {
  const std::string compact = ListLog.ToCompactJson();
  std::string text;
  // Indenting adds about a third; reserve once instead of growing repeatedly.
  text.reserve(compact.size() + compact.size() / 2 + 128);
  text += kSeparator;
  text += LogBeginJSON;
  text += kSeparator;
  text += ORVConst::newline;
  ORVUtilities::JsonHelper::FormatJson(compact, text);
  text += ORVConst::newline;
  text += kSeparator;
  text += LogEndID;
  text += kSeparator;
  return text;
}

std::shared_ptr<ORVResults> ORVAudioToneList::GetResults() {
  const auto last = ListLog.Last();
  if (last && last->Name() == LogItemName::ORVResults) return CachedORVResults;
  return nullptr;
}

}  // namespace ORVHearingHelpers

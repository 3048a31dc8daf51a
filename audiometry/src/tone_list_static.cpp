#include "audiometry/tone_list_static.hpp"

#include <algorithm>
#include <exception>

#include "audiometry/audiogram.hpp"
#include "audiometry/compute_audio_thresholds.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/orv_const.hpp"
#include "audiometry/orv_strings.hpp"
#include "audiometry/orv_value.hpp"
#include "audiometry/session_info.hpp"
#include "audiometry/touch_reliability.hpp"
#include "base/list_extensions.hpp"
#include "base/string_ext.hpp"

namespace ORVHearingHelpersStatic {

using ORVHearingHelpers::EarSide;
using ORVHearingHelpers::LogItemName;
using ORVHearingHelpers::ORVAudiogram;
using ORVHearingHelpers::ORVAudioTone;
using ORVHearingHelpers::ORVLogItem;
using ORVHearingHelpers::ORVResults;
using ORVHearingHelpers::ORVStrings;
using ORVHearingHelpers::ORVValue;
using ORVUtilities::DateTime;
using ORVUtilities::ORVConst;

namespace {

// Highest frequency tested for children below ORVConst::minimumAgeToTest6k8k.
constexpr int kHighestFreqForYoungChildren = 4000;

std::string InsufficientDataText() {
  return ORVUtilities::StringExt::Wrap(ORVStrings::insufficientData, 34, "");
}

}  // namespace

ORVAudioToneListStatic::ORVAudioToneListStatic() {
  MyToneListType = ToneListType::StaticRandomList;
}

void ORVAudioToneListStatic::GenerateList() {
  ListOfTones.clear();
  m_dScore.reset();

  std::vector<int> freqs;
  const bool youngChild = ORVHearingHelpers::AgeEntered(Age) &&
                          Age < ORVConst::minimumAgeToTest6k8k &&
                          bDoAgeDependentFreqInitialization();
  for (int freq : FreqList) {
    if (!youngChild || freq <= kHighestFreqForYoungChildren) freqs.push_back(freq);
  }
  std::sort(freqs.begin(), freqs.end());
  FreqList = std::move(freqs);
  std::sort(SoundLevelList.begin(), SoundLevelList.end());

  ListOfTones.reserve(static_cast<std::size_t>(TotalNumberOfTones()));
  for (int freq : FreqList) {
    for (int level : SoundLevelList) {
      for (int rep = 0; rep < NumTimesForEachFreqLevelPair; ++rep) {
        for (EarSide ear : EarList) {
          // Duration first, then pause: the order of drawing is part of the plan.
          const int duration = rand.Next(MinToneDurationMS, MaxToneDurationMS);
          const int pause = rand.Next(MinTimeToNextToneMS, MaxTimeToNextToneMS);
          ListOfTones.push_back(std::make_shared<ORVAudioTone>(ear, freq, level, duration, pause));
        }
      }
    }
  }
  ORVUtilities::MyListExtensions::Shuffle(ListOfTones);
}

void ORVAudioToneListStatic::InitSession() {
  GenerateList();
  ORVAudioToneList::InitSession();
}

bool ORVAudioToneListStatic::InitTonesForRound(int RoundNum) {
  m_dScore.reset();
  return ORVAudioToneList::InitTonesForRound(RoundNum);
}

std::shared_ptr<ORVAudioTone> ORVAudioToneListStatic::GetNextToneForRound(
    std::shared_ptr<ORVAudioTone> tone) {
  m_dScore.reset();
  const int i = CurrentToneOfCurrentRound;
  if (i >= FirstToneOfNextRound) return nullptr;
  // A round started without a plan (or with settings changed since) would
  // reach past the tones that exist: that round is over too.
  if (i < 0 || static_cast<std::size_t>(i) >= ListOfTones.size()) return nullptr;
  CurrentToneOfCurrentRound = i + 1;

  auto& slot = ListOfTones[static_cast<std::size_t>(i)];
  if (tone) {
    slot = tone;
  } else {
    tone = slot;
  }
  if (tone) {
    tone->ListOfTouches.clear();
    tone->IndexOfTone = i;
  }
  return ORVAudioToneList::GetNextToneForRound(tone);
}

void ORVAudioToneListStatic::LogTonePlay(std::shared_ptr<ORVAudioTone> tone, DateTime dt) {
  ORVAudioToneList::LogTonePlay(tone, dt);
  m_dScore.reset();
  if (tone) IndexOfLastTonePresented = tone->IndexOfTone;
}

void ORVAudioToneListStatic::LogTouch(DateTime dt) {
  m_dScore.reset();
  // A tone that this list did not hand out has no index here: the touch is
  // then only logged.
  const int i = IndexOfLastTonePresented;
  if (i >= 0 && static_cast<std::size_t>(i) < ListOfTones.size()) {
    if (const auto& tone = ListOfTones[static_cast<std::size_t>(i)]) tone->LogTouch(dt);
  }
  ORVAudioToneList::LogTouch(dt);
}

void ORVAudioToneListStatic::LogToneInterrupted(std::shared_ptr<ORVAudioTone> tone,
                                                const std::string& why) {
  m_dScore.reset();
  ORVAudioToneList::LogToneInterrupted(std::move(tone), why);
}

bool ORVAudioToneListStatic::ScoreSession() {
  if (ListOfTones.empty()) return false;
  std::map<std::string, ToneScore> scores;
  for (const auto& tone : ListOfTones) {
    if (!tone || tone->TimeOfPresentation == DateTime::MinValue()) continue;
    auto [it, added] = scores.try_emplace(tone->Key());
    if (added) it->second = ToneScore(*tone, NumTimesForEachFreqLevelPair);
    it->second.AddTouch(*tone);
  }
  m_dScore = std::move(scores);
  return true;
}

int ORVAudioToneListStatic::NumTonesPresentedToUser() const {
  return static_cast<int>(std::count_if(ListOfTones.begin(), ListOfTones.end(), [](const auto& t) {
    return t && t->TimeOfPresentation != DateTime::MinValue();
  }));
}

bool ORVAudioToneListStatic::DetectSufficientSamples(double dMinPercentOfSamplesNeeded) const {
  return static_cast<double>(NumTonesPresentedToUser()) >=
         static_cast<double>(TotalNumberOfTones()) * dMinPercentOfSamplesNeeded;
}

bool ORVAudioToneListStatic::ResultsAvailable() {
  return DetectSufficientSamples(0.95);
}

std::shared_ptr<ORVResults> ORVAudioToneListStatic::GetResults() {
  if (!ResultsAvailable()) return nullptr;
  if (auto cached = ORVAudioToneList::GetResults()) return cached;
  if (!ScoreSession()) throw StaticResultsError(NoToneDataMsg);

  ComputeAudioThresholds thresholds(*this);
  std::string msg;
  if (!thresholds.Init(msg)) throw StaticResultsError(msg);

  auto results = std::make_shared<ORVResults>(*this, FreqList,
                                              thresholds.ComputeThresholdOfHearing(EarSide::Left),
                                              thresholds.ComputeThresholdOfHearing(EarSide::Right));
  ListLog.Add(ORVLogItem(LogItemName::ORVResults, ORVValue(results->ToLog())));
  CachedORVResults = results;
  return results;
}

std::string ORVAudioToneListStatic::PlottedSessionScoreString2(bool fullReport) {
  try {
    auto results = GetResults();
    if (!results) return InsufficientDataText();
    return ORVAudiogram(results).Report(fullReport);
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string ORVAudioToneListStatic::SummarizeSessionScoreString(bool fullReport) {
  ScoreSession();
  std::string text = ORVAudiogram::ReportHeader(SessionID, Age, Gender, 5);
  if (IsUnfinished()) {
    // A stopped test's marks are no outcome: only what it is. Its log still
    // gets the results entry, which carries the metadata typed since.
    if (DetectSufficientSamples(0.95)) (void)PlottedSessionScoreString2(fullReport);
    text += UnfinishedText();
  } else {
    // Only an unreliable test adds a line: every other summary stays as it was.
    text +=
        ORVHearingHelpers::UnreliableTestNote(ORVHearingHelpers::TouchReliabilityOf(ListLog, Age));
    text += DetectSufficientSamples(0.95) ? PlottedSessionScoreString2(fullReport)
                                          : InsufficientDataText();
  }
  text += ORVConst::newline;
  return text;
}

std::string ORVAudioToneListStatic::SessionLog() {
  std::string text = SummarizeSessionScoreString(false);
  text += ORVAudioToneList::SessionLog();
  return text;
}

}  // namespace ORVHearingHelpersStatic

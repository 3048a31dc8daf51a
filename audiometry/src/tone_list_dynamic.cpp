#include "audiometry/tone_list_dynamic.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "audiometry/audiogram.hpp"
#include "audiometry/freq_left_right_thresholds.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/orv_const.hpp"
#include "audiometry/orv_strings.hpp"
#include "audiometry/orv_value.hpp"
#include "audiometry/results.hpp"
#include "audiometry/session_info.hpp"
#include "audiometry/touch_reliability.hpp"
#include "base/list_extensions.hpp"
#include "base/math_ext.hpp"
#include "base/string_ext.hpp"

namespace ORVHearingHelpersDynamic {

using ORVHearingHelpers::LogItemName;
using ORVHearingHelpers::ORVLogItem;
using ORVHearingHelpers::ORVResults;
using ORVHearingHelpers::ORVValue;
using ORVUtilities::ORVConst;

ORVAudioToneListDynamic::ORVAudioToneListDynamic() {
  MyToneListType = ToneListType::DynamicList;
}

void ORVAudioToneListDynamic::InitSession() {
  FreqBandList.reset();
  ListOfTones = {};
  ORVAudioToneList::InitSession();
}

bool ORVAudioToneListDynamic::InitTonesForRound(int RoundNum) {
  return ORVAudioToneList::InitTonesForRound(RoundNum);
}

std::shared_ptr<ORVHearingHelpers::ORVAudioTone> ORVAudioToneListDynamic::GetNextToneForRound(
    std::shared_ptr<ORVAudioTone> tone) {
  // Counted within the round, so a round started again (it failed its
  // validation) hands out its share of tones again; the bands keep what they
  // learned from the first try.
  if (CurrentToneOfCurrentRound >= FirstToneOfNextRound) return nullptr;
  return ORVAudioToneList::GetNextToneForRound(GetNextTone(std::move(tone)));
}

void ORVAudioToneListDynamic::MakeFreqBands() {
  // The ladder is taken from the first two and the last level.
  if (SoundLevelList.size() < 2) {
    throw std::runtime_error("The adaptive test needs at least two ascending sound levels.");
  }
  const int minDB = SoundLevelList.front();
  const int maxDB = SoundLevelList.back();
  const int stepDB = SoundLevelList[1] - SoundLevelList[0];
  const bool youngChild = bDoAgeDependentFreqInitialization() &&
                          ORVHearingHelpers::AgeEntered(Age) &&
                          Age < ORVConst::minimumAgeToTest6k8k;

  std::vector<std::shared_ptr<ORVFreqBand>> bands;
  for (EarSide ear : EarList) {
    for (int freq : FreqList) {
      if (youngChild && freq > 4000) continue;
      bands.push_back(std::make_shared<ORVFreqBand>(ear, freq, minDB, maxDB, stepDB,
                                                    MinToneDurationMS, MaxToneDurationMS,
                                                    MinTimeToNextToneMS, MaxTimeToNextToneMS));
    }
  }
  FreqBandList = std::move(bands);
  IndexOfCurFrequencyBand = -1;
}

std::shared_ptr<ORVHearingHelpers::ORVAudioTone> ORVAudioToneListDynamic::GetNextTone(
    std::shared_ptr<ORVAudioTone> tone) {
  if (!FreqBandList) MakeFreqBands();
  auto& bands = *FreqBandList;
  // No ear or no frequency left to test: nothing to hand out.
  if (bands.empty()) return nullptr;
  const int lastBand = static_cast<int>(bands.size()) - 1;

  bool someBandNeedsSamples = false;
  std::shared_ptr<ORVAudioTone> result;
  while (!result) {
    if (IndexOfCurFrequencyBand >= lastBand || IndexOfCurFrequencyBand < 0) {
      // Classify only up to the first band that still lacks data; the rest
      // keep their earlier classification.
      someBandNeedsSamples = false;
      for (const auto& band : bands) {
        if (band->ComputeThresholdType().MoreSamplesNeeded()) {
          someBandNeedsSamples = true;
          break;
        }
      }
      ORVUtilities::MyListExtensions::Shuffle(bands);
      IndexOfCurFrequencyBand = 0;
    } else {
      ++IndexOfCurFrequencyBand;
    }

    if (tone) {
      IndexOfCurFrequencyBand = FindFreqBand(*tone);
      result = std::move(tone);
      break;
    }
    const auto& band = bands[static_cast<size_t>(IndexOfCurFrequencyBand)];
    if (someBandNeedsSamples && !band->LastComputedThreshold.MoreSamplesNeeded()) {
      ++IndexOfCurFrequencyBand;
      continue;
    }
    result = band->GetNextTone();
  }

  // A round played again takes its own places in the list, so that its
  // validation looks at the tones of this try.
  const auto slot = static_cast<std::size_t>(std::max(CurrentToneOfCurrentRound, 0));
  if (slot < ListOfTones.size()) {
    ListOfTones[slot] = result;
  } else {
    ListOfTones.push_back(result);
  }
  ++CurrentToneOfCurrentRound;
  return result;
}

std::shared_ptr<ORVFreqBand> ORVAudioToneListDynamic::FindFreqBand(EarSide ear, int freq) const {
  if (!FreqBandList) return nullptr;
  for (const auto& band : *FreqBandList) {
    if (band->Ear == ear && band->FreqHz == freq) return band;
  }
  return nullptr;
}

int ORVAudioToneListDynamic::FindFreqBand(const ORVAudioTone& tone) const {
  if (!FreqBandList) return -1;
  const auto& bands = *FreqBandList;
  for (size_t i = 0; i < bands.size(); ++i) {
    if (bands[i]->IsToneFromThisFreqBand(tone)) return static_cast<int>(i);
  }
  return -1;
}

std::shared_ptr<ORVFreqBand> ORVAudioToneListDynamic::BandForPlayedTone(
    const ORVAudioTone& tone) const {
  if (!FreqBandList) return nullptr;
  const auto& bands = *FreqBandList;
  if (IndexOfCurFrequencyBand >= 0 && IndexOfCurFrequencyBand < static_cast<int>(bands.size())) {
    const auto& current = bands[static_cast<size_t>(IndexOfCurFrequencyBand)];
    if (current->IsToneFromThisFreqBand(tone)) return current;
  }
  // The rotation moved (the bands were sorted for results, or a foreign tone
  // was supplied): a tone must never land in another frequency's staircase.
  const int index = FindFreqBand(tone);
  return index >= 0 ? bands[static_cast<size_t>(index)] : nullptr;
}

void ORVAudioToneListDynamic::LogTonePlay(std::shared_ptr<ORVAudioTone> tone,
                                          ORVUtilities::DateTime dt) {
  ORVAudioToneList::LogTonePlay(tone, dt);
  if (!tone) return;
  if (auto band = BandForPlayedTone(*tone)) band->LogCurrentTonePlay(std::move(tone));
}

void ORVAudioToneListDynamic::LogTouch(ORVUtilities::DateTime dt) {
  // The touch belongs to the tone handed out last, which in a round played
  // again is not the list's last one.
  const int current = CurrentToneOfCurrentRound - 1;
  if (current >= 0 && current < static_cast<int>(ListOfTones.size())) {
    ListOfTones[static_cast<std::size_t>(current)]->LogTouch(dt);
  } else if (!ListOfTones.empty()) {
    ListOfTones.back()->LogTouch(dt);
  }
  ORVAudioToneList::LogTouch(dt);
}

void ORVAudioToneListDynamic::LogToneInterrupted(std::shared_ptr<ORVAudioTone> tone,
                                                 const std::string& why) {
  if (!tone) return;
  if (auto band = BandForPlayedTone(*tone)) {
    auto& played = band->ToneList;
    const auto last = std::find(played.rbegin(), played.rend(), tone);
    if (last != played.rend()) played.erase(std::next(last).base());
  }
  ORVAudioToneList::LogToneInterrupted(std::move(tone), why);
}

void ORVAudioToneListDynamic::UpdateThresholds() {
  if (!FreqBandList) return;
  for (const auto& band : *FreqBandList) band->ComputeThresholdType();
}

bool ORVAudioToneListDynamic::DetectSufficientSamples() const {
  if (!FreqBandList) return false;
  if (TotalNumberOfTones() - static_cast<int>(ListOfTones.size()) < 3) return true;
  for (const auto& band : *FreqBandList) {
    if (band->LastComputedThreshold.MoreSamplesNeeded()) return false;
  }
  return true;
}

bool ORVAudioToneListDynamic::ResultsAvailable() {
  return DetectSufficientSamples();
}

std::optional<bool> ORVAudioToneListDynamic::DetectMonauralHearingLoss(
    int CumulativeDiffThreshold) const {
  // 64 bits: differences of raw levels can add up beyond an int.
  int64_t sum = 0;
  int sameSignPairs = 0;
  int previousDiff = 0;
  for (size_t i = 0; i < FreqList.size(); ++i) {
    const auto left = FindFreqBand(EarSide::Left, FreqList[i]);
    const auto right = FindFreqBand(EarSide::Right, FreqList[i]);
    if (!left || !right ||
        !ThresholdType::AreComparable(left->LastComputedThreshold, right->LastComputedThreshold)) {
      continue;
    }
    const int diff =
        ThresholdType::CompareThreshold(left->LastComputedThreshold, right->LastComputedThreshold);
    if (i == 0) {
      sum = diff;
    } else {
      if (ORVUtilities::MathExt::SameSign(diff, previousDiff)) ++sameSignPairs;
      sum += diff;
    }
    previousDiff = diff;
  }
  return sameSignPairs == 0 && sum >= CumulativeDiffThreshold;
}

std::string ORVAudioToneListDynamic::MessageMonoralHearingLoss(
    std::optional<bool> bMonauralHearingLoss) {
  using ORVHearingHelpers::ORVStrings;
  if (!bMonauralHearingLoss)
    return ORVUtilities::StringExt::Wrap(ORVStrings::insufficientData, 34, "");
  if (*bMonauralHearingLoss)
    return ORVUtilities::StringExt::Wrap(ORVStrings::monauralHearingLoss, 34, "");
  return "";
}

std::shared_ptr<ORVResults> ORVAudioToneListDynamic::GetResults() {
  if (auto cached = ORVAudioToneList::GetResults()) return cached;
  if (!FreqBandList) return nullptr;
  auto& bands = *FreqBandList;
  // Sorted in place; the rotation goes on through the sorted order until the
  // next reshuffle.
  std::stable_sort(bands.begin(), bands.end(),
                   [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
  if (bands.size() % 2 != 0) throw std::runtime_error("Frequencies do not match.");

  std::vector<ORVHearingHelpers::FreqLeftRightThresholds> thresholds;
  for (size_t i = 0; i + 1 < bands.size(); i += 2) {
    const auto& first = bands[i];
    const auto& second = bands[i + 1];
    if (first->FreqHz != second->FreqHz) throw std::runtime_error("Frequencies do not match.");
    const bool firstIsLeft = first->Ear == EarSide::Left;
    const auto& left = firstIsLeft ? first : second;
    const auto& right = firstIsLeft ? second : first;
    const int leftThreshold = left->ComputeThresholdType().ToInt();
    const int rightThreshold = right->ComputeThresholdType().ToInt();
    thresholds.emplace_back(first->FreqHz, leftThreshold, rightThreshold);
  }

  auto results = std::make_shared<ORVResults>(*this, std::move(thresholds));
  ListLog.Add(ORVLogItem(LogItemName::ORVResults, ORVValue(results->ToLog())));
  CachedORVResults = results;
  return results;
}

std::string ORVAudioToneListDynamic::PlotAudiogramString(bool fullReport) {
  const auto results = GetResults();
  if (!results) return "";
  return ORVHearingHelpers::ORVAudiogram(results).Report(fullReport);
}

std::string ORVAudioToneListDynamic::SummarizeSessionScoreString(bool fullReport) {
  const std::string& nl = ORVConst::newline;
  UpdateThresholds();
  std::string text = ORVHearingHelpers::ORVAudiogram::ReportHeader(SessionID, Age, Gender, 5);
  if (IsUnfinished()) {
    // A stopped test's thresholds are no outcome: only what it is. Its log
    // still gets the results entry, which carries the metadata typed since.
    (void)PlotAudiogramString(fullReport);
    return text + UnfinishedText() + nl;
  }
  // Only an unreliable test adds a line: every other summary stays as it was.
  text +=
      ORVHearingHelpers::UnreliableTestNote(ORVHearingHelpers::TouchReliabilityOf(ListLog, Age));
  if (DetectSufficientSamples()) {
    text += MessageMonoralHearingLoss(DetectMonauralHearingLoss(60)) + nl;
  } else {
    text +=
        ORVUtilities::StringExt::Wrap(ORVHearingHelpers::ORVStrings::insufficientData, 34, "") + nl;
  }
  text += PlotAudiogramString(fullReport) + nl;
  return text;
}

std::string ORVAudioToneListDynamic::SessionLog() {
  std::string text = SummarizeSessionScoreString(false);
  return text + ORVAudioToneList::SessionLog();
}

}  // namespace ORVHearingHelpersDynamic

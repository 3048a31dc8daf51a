#include "audiometry/freq_band.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "audiometry/level_db_entry.hpp"
#include "audiometry/orv_const.hpp"
#include "base/array_bounds.hpp"
#include "base/thread_safe_random.hpp"

namespace ORVHearingHelpersDynamic {

using ORVHearingHelpers::ORVAudioTone;
using ORVUtilities::ORVConst;

namespace {

std::string RightAligned(int number, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%*d", width, number);
  return buffer;
}

const std::string& Rule() {
  static const std::string rule(51, '-');
  return rule;
}

}  // namespace

ORVFreqBand::ORVFreqBand(ORVHearingHelpers::EarSide whichEar, int iFreqHz, int minDBLevel,
                         int maxDBLevel, int stepDBLevel, int minToneDurationMS,
                         int maxToneDurationMS, int minTimeToNextToneMS, int maxTimeToNextToneMS)
    : Ear(whichEar),
      FreqHz(iFreqHz),
      MinDBLevel(minDBLevel),
      MaxDBLevel(maxDBLevel),
      StepDBLevel(stepDBLevel),
      MinToneDurationMS(minToneDurationMS),
      MaxToneDurationMS(maxToneDurationMS),
      MinTimeToNextToneMS(minTimeToNextToneMS),
      MaxTimeToNextToneMS(maxTimeToNextToneMS) {
  // A step of zero or less would never leave the ladder's first level.
  if (stepDBLevel <= 0)
    throw std::runtime_error("The level step of a frequency band must be positive.");
  // Stepped in 64 bits so that a maximum near the int limit cannot overflow.
  for (int64_t level = minDBLevel; level <= maxDBLevel; level += stepDBLevel) {
    SoundLevelList.push_back(static_cast<int>(level));
  }
  if (SoundLevelList.size() < 2) {
    throw std::runtime_error("A frequency band needs a ladder of at least two levels.");
  }
}

std::shared_ptr<ORVAudioTone> ORVFreqBand::GetNextTone() {
  if (ToneList.empty()) {
    NextLevelIndex = ORVConst::indexToStartingToneLevel;
  } else if (ToneList.back()->Heard()) {
    NextLevelIndex = ORVUtilities::ArrayBounds::Dec(CurLevelIndex, SoundLevelList);
  } else {
    NextLevelIndex = ORVUtilities::ArrayBounds::Inc(CurLevelIndex, SoundLevelList);
  }
  // Duration before pause: the order of drawing is part of a seeded run.
  const int duration = RandomToneDuration();
  const int pause = RandomTimeToNextTone();
  auto tone =
      std::make_shared<ORVAudioTone>(Ear, FreqHz, SoundLevelList[NextLevelIndex], duration, pause);
  CurLevelIndex = NextLevelIndex;
  return tone;
}

void ORVFreqBand::LogCurrentTonePlay(std::shared_ptr<ORVAudioTone> tone) {
  if (tone) ToneList.push_back(std::move(tone));
}

bool ORVFreqBand::IsToneFromThisFreqBand(const ORVAudioTone& tone) const {
  return tone.Ear == Ear && tone.FreqHz == FreqHz;
}

int ORVFreqBand::RandomToneDuration() const {
  return ORVUtilities::ThreadSafeRandom::ThisThreadsRandom().Next(MinToneDurationMS,
                                                                  MaxToneDurationMS);
}

int ORVFreqBand::RandomTimeToNextTone() const {
  return ORVUtilities::ThreadSafeRandom::ThisThreadsRandom().Next(MinTimeToNextToneMS,
                                                                  MaxTimeToNextToneMS);
}

ThresholdType ORVFreqBand::ComputeThresholdType() {
  ThresholdType result = ThresholdType::InsufficientData();
  if (static_cast<int>(ToneList.size()) >= ORVConst::minNumOfTonesForThresholdComputation) {
    std::vector<LevelDBEntry> entries;
    entries.reserve(SoundLevelList.size());
    for (int level : SoundLevelList) entries.emplace_back(level, ToneList);

    bool anyHeard = false;
    if (entries.front().LeveldBEntry_Heard() == true) {
      result = ThresholdType::BelowMin(entries.front().LevelDB);
      anyHeard = true;
    } else {
      for (size_t k = 1; k < entries.size(); ++k) {
        if (entries[k].LeveldBEntry_Heard() != true) continue;
        anyHeard = true;
        // Only a confirmed miss directly below the first hit brackets the threshold.
        if (entries[k - 1].LeveldBEntry_Heard() == false) {
          // In 64 bits: the midpoint of two ints always fits, their sum may not.
          result = ThresholdType::Value(
              static_cast<int>((int64_t{entries[k].LevelDB} + entries[k - 1].LevelDB) / 2));
        }
        break;
      }
      if (!anyHeard && entries.back().LeveldBEntry_Heard() == false) {
        result = ThresholdType::AboveMax(entries.back().LevelDB);
      }
    }
  }
  LastComputedThreshold = result;
  return result;
}

int ORVFreqBand::CompareTo(const ORVFreqBand& other) const {
  // The difference of two ints may not fit an int; its sign must survive,
  // or sorting the bands breaks.
  const auto difference = [](int64_t a, int64_t b) {
    return static_cast<int>(std::clamp<int64_t>(a - b, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
  };
  if (FreqHz != other.FreqHz) return difference(FreqHz, other.FreqHz);
  return difference(static_cast<int>(Ear), static_cast<int>(other.Ear));
}

std::string ORVFreqBand::ListTones() const {
  std::string text;
  for (const auto& tone : ToneList) text += tone->ToString("2") + ORVConst::newline;
  return text;
}

std::string ORVFreqBand::GraphFreqBand() const {
  const std::string& nl = ORVConst::newline;
  std::string text = Rule() + nl;
  text += "    Tone History Graph, Ear = " + ORVHearingHelpers::to_string(Ear) +
          ", Freq = " + RightAligned(FreqHz, 4) + nl;
  text += Rule() + nl;
  for (auto row = SoundLevelList.rbegin(); row != SoundLevelList.rend(); ++row) {
    text += RightAligned(*row, 4) + " |";
    for (const auto& tone : ToneList) {
      if (tone->LevelDB != *row) {
        text += ' ';
      } else {
        text += tone->Heard() ? 'x' : 'o';
      }
    }
    text += nl;
  }
  text += Rule() + nl;
  return text;
}

std::string ORVFreqBand::ToString() {
  const std::string& nl = ORVConst::newline;
  std::string text = "Freq Band, ear = " + ORVHearingHelpers::to_string(Ear) +
                     ", freq = " + std::to_string(FreqHz) +
                     ", CurLevel = " + std::to_string(CurLevelIndex) +
                     ", NextLevel = " + std::to_string(NextLevelIndex) + nl;
  text += ListTones();
  text += GraphFreqBand();
  text += "Threshold(str) = " + ComputeThresholdType().ToString() + nl;
  text += "Threshold(int) = " + std::to_string(ComputeThresholdType().ToInt()) + nl;
  return text;
}

}  // namespace ORVHearingHelpersDynamic

#include "assets/output_resolution.hpp"

#include <algorithm>
#include <cmath>

#include "assets/calibrated_tones.hpp"
#include "platform/audio/audio_gain.hpp"

namespace assets {

double OutputFloorDbfs(int bits) {
  return -20.0 * std::log10(std::pow(2.0, std::max(bits, 2) - 1));
}

int ResolutionCheck::LowestLevelAbove(int frequencyHz) const {
  int lowest = 0;
  for (const int level : kTestToneLevelsDb) {
    const bool below = std::any_of(belowFloor.begin(), belowFloor.end(), [&](const SoftTone& t) {
      return t.frequencyHz == frequencyHz && t.levelDb == level;
    });
    if (!below && (lowest == 0 || level < lowest)) lowest = level;
  }
  return lowest;
}

ResolutionCheck CheckOutputResolution(int calibrationSetting, int bits) {
  ResolutionCheck check;
  check.calibrationSetting = calibrationSetting;
  check.masterDb = platform::MasterGainDbFromSetting(static_cast<float>(calibrationSetting));
  check.bits = bits;
  check.floorDbfs = OutputFloorDbfs(bits);
  bool first = true;
  for (int i = 0; i < kTestToneCount; ++i) {
    const TestTone tone = *TestToneAt(i);
    const SoftTone at{tone.frequencyHz, tone.levelDb,
                      *TestTonePeakDbfs(tone.frequencyHz, tone.levelDb) + check.masterDb};
    if (first || at.peakDbfs < check.softest.peakDbfs) check.softest = at;
    first = false;
    if (at.peakDbfs < check.floorDbfs) check.belowFloor.push_back(at);
  }
  std::sort(check.belowFloor.begin(), check.belowFloor.end(),
            [](const SoftTone& a, const SoftTone& b) { return a.peakDbfs < b.peakDbfs; });
  return check;
}

}  // namespace assets

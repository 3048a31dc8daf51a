// Output resolution: whether the softest test tones are still tones when the
// device plays them.
//
// A calibration value sets the master attenuation, and a device at full
// volume with sensitive headphones gets a large one: the 20 dB HL tones then
// peak a few steps of the output's samples above zero, or below one step.
// A 16-bit output (many phones and sound cards convert to 16 bits) turns
// such a tone into a few levels of a square wave or into silence, and with
// dither into noise: a different stimulus from the one the test logs. The
// floor is one step of the output: 2^-(bits - 1) of full scale, -90.3 dBFS
// at 16 bits.
#pragma once

#include <string>
#include <vector>

namespace assets {

/// One step of a `bits`-bit output in dBFS (a full-scale sine's peak is 0).
[[nodiscard]] double OutputFloorDbfs(int bits);

struct SoftTone {
  int frequencyHz = 0;
  int levelDb = 0;
  /// The sine's peak at the output, in dBFS.
  double peakDbfs = 0;
};

struct ResolutionCheck {
  int calibrationSetting = 0;
  double masterDb = 0;
  int bits = 16;
  double floorDbfs = 0;
  /// The clip that peaks lowest at the output.
  SoftTone softest;
  /// The clips that peak below the floor, softest first.
  std::vector<SoftTone> belowFloor;
  [[nodiscard]] bool Resolved() const { return belowFloor.empty(); }
  /// The lowest level of the clip table that stays above the floor at
  /// `frequencyHz`; 0 when none does.
  [[nodiscard]] int LowestLevelAbove(int frequencyHz) const;
};

/// The 35 clips at calibration value `calibrationSetting` (master gain
/// value x 0.8 - 80 dB) against the floor of a `bits`-bit output.
[[nodiscard]] ResolutionCheck CheckOutputResolution(int calibrationSetting, int bits = 16);

}  // namespace assets

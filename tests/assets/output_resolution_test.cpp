// The softest tone of every calibration-table entry at the output, against
// one step of a 16-bit output.
#include "assets/output_resolution.hpp"

#include <gtest/gtest.h>

#include "assets/calibrated_tones.hpp"
#include "assets/headphone_calibration_computed_settings.hpp"

namespace {

TEST(OutputResolution, TheFloorIsOneStepOfTheOutput) {
  EXPECT_NEAR(assets::OutputFloorDbfs(16), -90.309, 1e-3);
  EXPECT_NEAR(assets::OutputFloorDbfs(24), -138.474, 1e-3);
}

TEST(OutputResolution, EveryTableEntryIsCheckedAgainstTheFloor) {
  int flagged = 0;
  int entries = 0;
  for (const auto& [device, values] :
       settings::HeadphoneCalibrationComputedSettings::CalibrationSettings()) {
    for (const auto& [headphones, value] : values) {
      SCOPED_TRACE(value);
      ++entries;
      const assets::ResolutionCheck check = assets::CheckOutputResolution(value);
      // The same master gain for every clip: the softest clip is always
      // 1000 Hz at 20 dB HL (the lowest reference threshold), at -53 dBFS.
      EXPECT_EQ(check.softest.frequencyHz, 1000);
      EXPECT_EQ(check.softest.levelDb, 20);
      EXPECT_NEAR(check.softest.peakDbfs, -53.0 + (value * 0.8 - 80.0), 1e-4);
      EXPECT_EQ(check.Resolved(), check.softest.peakDbfs >= check.floorDbfs);
      for (const assets::SoftTone& tone : check.belowFloor) {
        EXPECT_LT(tone.peakDbfs, check.floorDbfs);
        EXPECT_EQ(tone.levelDb, 20) << "30 dB HL stays above the step at every entry";
      }
      flagged += check.Resolved() ? 0 : 1;
    }
  }
  EXPECT_GT(entries, 60);
  // The table's lowest values (48 .. 53): the iPads, iPhones and the Galaxy
  // S10e with the Sennheiser and Ausdom headphones.
  EXPECT_GT(flagged, 0);
  EXPECT_LT(flagged, entries);
}

TEST(OutputResolution, TheLowestEntryLosesItsSoftestTonesAtSixteenBits) {
  // iPad 6th Gen with the Sennheiser HD 202 II: 48, a master gain of -41.6 dB.
  const assets::ResolutionCheck check = assets::CheckOutputResolution(48);
  ASSERT_FALSE(check.Resolved());
  EXPECT_EQ(check.belowFloor.front().frequencyHz, 1000);
  EXPECT_NEAR(check.belowFloor.front().peakDbfs, -94.6, 1e-4);
  EXPECT_EQ(check.belowFloor.size(), 4u) << "20 dB HL at 1000, 2000, 3000 and 4000 Hz";
  EXPECT_EQ(check.LowestLevelAbove(1000), 30);
  EXPECT_EQ(check.LowestLevelAbove(500), 20);
  EXPECT_TRUE(assets::CheckOutputResolution(48, 24).Resolved());
  EXPECT_TRUE(assets::CheckOutputResolution(54).Resolved());
}

}  // namespace

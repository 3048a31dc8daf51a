#include "assets/calibrated_tones.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>

namespace {

TEST(TestToneIndex, FollowsTheClipTableLayout) {
  struct Case {
    int hz;
    int db;
    std::optional<int> index;
  };
  const Case cases[] = {
      {8000, 60, 0},
      {8000, 20, 4},
      {6000, 60, 5},
      {4000, 50, 11},
      {3000, 40, 17},
      {2000, 30, 23},
      {1000, 60, 25},
      {500, 60, 30},
      {500, 20, 34},
      // A value without a clip has no index: no fallback, least of all to
      // the loudest clip (index 0).
      {750, 40, std::nullopt},
      {1000, 45, std::nullopt},
      {1000, 65, std::nullopt},
      {12000, 70, std::nullopt},
      {8000, 0, std::nullopt},
      {0, 60, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(assets::TestToneIndex(c.hz, c.db), c.index) << c.hz << " Hz " << c.db << " dB";
  }
}

TEST(TestToneIndex, TestToneAtIsItsInverse) {
  std::set<int> seen;
  for (int i = 0; i < assets::kTestToneCount; ++i) {
    const auto tone = assets::TestToneAt(i);
    ASSERT_TRUE(tone);
    EXPECT_EQ(assets::TestToneIndex(tone->frequencyHz, tone->levelDb), i);
    seen.insert(tone->frequencyHz * 100 + tone->levelDb);
  }
  EXPECT_EQ(seen.size(), 35u);
  EXPECT_FALSE(assets::TestToneAt(-1));
  EXPECT_FALSE(assets::TestToneAt(35));
}

TEST(TestToneLevels, FollowTheReferenceThresholds) {
  // RETSPL of TDH-39 earphones; a level change moves the peak dB for dB.
  const std::pair<int, double> thresholds[] = {{500, 11.5}, {1000, 7.0},  {2000, 9.0}, {3000, 10.0},
                                               {4000, 9.5}, {6000, 15.5}, {8000, 13.0}};
  for (const auto& [hz, spl] : thresholds) {
    EXPECT_EQ(assets::ReferenceThresholdSplDb(hz), spl) << hz;
    for (int db : assets::kTestToneLevelsDb) {
      EXPECT_DOUBLE_EQ(*assets::TestTonePeakDbfs(hz, db), db + spl - assets::FullScaleSplDb());
    }
  }
  EXPECT_FALSE(assets::ReferenceThresholdSplDb(250));
  EXPECT_FALSE(assets::TestTonePeakDbfs(250, 40));
}

TEST(TestToneLevels, TheLoudestClipLeavesHeadroom) {
  double loudest = -1000;
  for (int i = 0; i < assets::kTestToneCount; ++i) {
    const auto tone = *assets::TestToneAt(i);
    loudest = std::max(loudest, *assets::TestTonePeakDbfs(tone.frequencyHz, tone.levelDb));
  }
  EXPECT_LE(loudest, -3.0);
  const auto clips = assets::SynthesizeTestTones();
  float peak = 0;
  for (const auto& clip : clips) {
    for (float s : clip->Samples()) peak = std::max(peak, std::abs(s));
  }
  EXPECT_LE(20 * std::log10(peak), -3.0);
}

TEST(TestToneSynthesis, ClipsAreOneSecondMonoStartingAndEndingOnZero) {
  const auto clips = assets::SynthesizeTestTones();
  ASSERT_EQ(clips.size(), 35u);
  EXPECT_EQ(clips[0]->Name(), "TestTone 8000Hz 60dB");
  EXPECT_EQ(clips[34]->Name(), "TestTone 500Hz 20dB");
  for (const auto& clip : clips) {
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 48000);
    EXPECT_EQ(clip->Frames(), 48000u);
    EXPECT_EQ(clip->Samples().front(), 0.0f) << clip->Name();
    EXPECT_EQ(clip->Samples().back(), 0.0f) << clip->Name();
  }
}

TEST(TestToneSynthesis, RampLengthGivesTheAskedRiseTime) {
  // A raised-cosine ramp spends 59 % of its length between 10 % and 90 %.
  EXPECT_NEAR(assets::RampSecondsForRise(0.025), 0.042349, 1e-6);
}

TEST(TestToneSynthesis, RefusesWhatCannotBeMadeRight) {
  assets::TestToneShape shape;
  EXPECT_THROW((void)assets::SynthesizeTestTone(250, 40, shape), std::invalid_argument);
  shape.sampleRate = 16000;
  EXPECT_THROW((void)assets::SynthesizeTestTone(8000, 40, shape), std::invalid_argument);
  shape = assets::DefaultTestToneShape();
  shape.seconds = 0.05;
  EXPECT_THROW((void)assets::SynthesizeTestTone(1000, 40, shape), std::invalid_argument);
}

}  // namespace

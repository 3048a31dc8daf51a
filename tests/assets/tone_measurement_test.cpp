// The test tones as they leave the mixer, measured with the tone meter's
// analysis, against what audiometry needs (and far inside what audiometer
// standards allow: about 1 % frequency error, 20..50 ms ramps, 3 dB level).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "assets/calibrated_tones.hpp"
#include "platform/audio/audio_gain.hpp"
#include "tone_analysis/tone_analysis.hpp"

namespace {

constexpr int kRate = 48000;

// A tone with a linear onset and offset of `rampSeconds`, optional harmonics.
std::vector<float> SyntheticTone(double hz, double amplitude, double rampSeconds, double second = 0,
                                 double third = 0) {
  const int frames = kRate;
  const double ramp = rampSeconds * kRate;
  std::vector<float> x(static_cast<std::size_t>(frames + kRate / 10), 0.0f);
  for (int n = 0; n < frames; ++n) {
    const double envelope = std::min({1.0, n / ramp, (frames - 1 - n) / ramp});
    const double w = 2 * std::numbers::pi * hz * n / kRate;
    x[static_cast<std::size_t>(n + kRate / 20)] = static_cast<float>(
        amplitude * envelope * (std::sin(w) + second * std::sin(2 * w) + third * std::sin(3 * w)));
  }
  return x;
}

TEST(ToneAnalysis, MeasuresKnownSignals) {
  struct Case {
    const char* name;
    double hz;
    double amplitude;
    double ramp;
    double second;
    double third;
    double thdPercent;
  };
  const Case cases[] = {
      {"off-grid frequency", 1000.5, 0.5, 0.03, 0, 0, 0},
      {"quiet, low", 437.25, 0.001, 0.03, 0, 0, 0},
      {"distorted", 2000, 0.25, 0.04, 0.01, 0.005, 100 * std::hypot(0.01, 0.005)},
      {"high, 1 % second harmonic", 7000, 0.1, 0.025, 0.01, 0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tone_analysis::ToneMeasurement m = tone_analysis::MeasureTone(
        SyntheticTone(c.hz, c.amplitude, c.ramp, c.second, c.third), kRate);
    ASSERT_TRUE(m.found);
    EXPECT_NEAR(m.frequencyHz, c.hz, c.hz * 1e-6);
    EXPECT_NEAR(m.levelDbfs, 20 * std::log10(c.amplitude), 0.001);
    EXPECT_NEAR(m.thdPercent, c.thdPercent, 0.002);
    // A linear ramp spends 80 % of its length between 10 % and 90 %; harmonics
    // ripple the envelope and so move its crossings a little.
    const double rampTolerance = 0.0002 + c.ramp * (c.second + c.third);
    EXPECT_NEAR(m.riseSeconds, 0.8 * c.ramp, rampTolerance);
    EXPECT_NEAR(m.fallSeconds, 0.8 * c.ramp, rampTolerance);
    EXPECT_NEAR(m.onsetSeconds, 0.05 + 0.1 * c.ramp, 0.0002);
  }
}

TEST(ToneAnalysis, SilenceHasNoTone) {
  EXPECT_FALSE(tone_analysis::MeasureTone(std::vector<float>(4800, 0.0f), kRate).found);
}

struct EarRun {
  tone_analysis::ToneMeasurement tone;
  float opposite = 0;
};

EarRun Play(const std::shared_ptr<const platform::AudioClip>& clip, float pan, float master = 100) {
  tone_analysis::MixerRun run;
  run.pan = pan;
  run.masterSetting = master;
  const std::vector<float> out = tone_analysis::RenderThroughMixer(clip, run, kRate);
  const int ear = pan > 0 ? 1 : 0;
  return {tone_analysis::MeasureTone(tone_analysis::ChannelOf(out, ear), kRate),
          tone_analysis::PeakOf(tone_analysis::ChannelOf(out, 1 - ear))};
}

// The measurement table of all 35 clips, in each ear.
TEST(TestToneMeasurement, EveryClipMeetsTheScreeningTolerances) {
  const auto clips = assets::SynthesizeTestTones();
  for (const float pan : {-1.0f, 1.0f}) {
    double previousLevel = 0;
    for (int i = 0; i < assets::kTestToneCount; ++i) {
      const assets::TestTone tone = *assets::TestToneAt(i);
      SCOPED_TRACE(testing::Message() << "clip " << i << ", " << tone.frequencyHz << " Hz "
                                      << tone.levelDb << " dB, pan " << pan);
      const EarRun run = Play(clips[static_cast<std::size_t>(i)], pan);
      ASSERT_TRUE(run.tone.found);
      EXPECT_LT(std::abs(run.tone.frequencyHz - tone.frequencyHz) / tone.frequencyHz, 1e-4);
      EXPECT_LT(run.tone.thdPercent, 0.1);
      EXPECT_GE(run.tone.riseSeconds, 0.020);
      EXPECT_LE(run.tone.riseSeconds, 0.050);
      EXPECT_GE(run.tone.fallSeconds, 0.020);
      EXPECT_LE(run.tone.fallSeconds, 0.050);
      EXPECT_NEAR(run.tone.levelDbfs, *assets::TestTonePeakDbfs(tone.frequencyHz, tone.levelDb),
                  0.01);
      EXPECT_LE(run.tone.peakDbfs, -3.0);
      EXPECT_EQ(run.opposite, 0.0f) << "the other ear must be exactly silent";
      if (tone.levelDb != assets::kTestToneLevelsDb.front()) {
        EXPECT_NEAR(previousLevel - run.tone.levelDbfs, 10.0, 0.1);
      }
      previousLevel = run.tone.levelDbfs;
    }
  }
}

TEST(TestToneMeasurement, MasterSettingAttenuatesByTheCalibrationMapping) {
  const auto clips = assets::SynthesizeTestTones();
  const auto& clip = clips[static_cast<std::size_t>(*assets::TestToneIndex(1000, 60))];
  const double full = Play(clip, -1).tone.levelDbfs;
  struct Case {
    float setting;
    double db;
  };
  for (const Case& c : {Case{56, -35.2}, Case{100, 0}, Case{50, -40}, Case{83, -13.6}}) {
    SCOPED_TRACE(c.setting);
    const EarRun run = Play(clip, -1, c.setting);
    EXPECT_NEAR(run.tone.levelDbfs - full, c.db, 0.01);
    // The ramps and the frequency do not depend on the gain.
    EXPECT_NEAR(run.tone.riseSeconds, 0.025, 0.0005);
    EXPECT_EQ(run.opposite, 0.0f);
  }
}

}  // namespace

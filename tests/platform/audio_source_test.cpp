#include "platform/audio/audio_source.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio_test_support.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/core/console.hpp"

namespace {

using audio_test::Channel;
using audio_test::Constant;
using audio_test::kPi;
using audio_test::kRate;
using audio_test::Render;
using audio_test::Sine;
using audio_test::SoundingFrames;
using platform::AudioClip;
using platform::AudioClipError;
using platform::AudioSource;
using platform::Mixer;

TEST(AudioClip, ShapeAndLength) {
  const auto clip = AudioClip::Create("pair", std::vector<float>(9600, 0.0f), 2, 48000);
  EXPECT_EQ(clip->Frames(), 4800u);
  EXPECT_FLOAT_EQ(clip->Length(), 0.1f);
  EXPECT_EQ(clip->Name(), "pair");
}

TEST(AudioClip, MalformedPcmIsRefused) {
  struct Case {
    const char* what;
    std::vector<float> samples;
    int channels;
    int rate;
  };
  const Case cases[] = {
      {"three channels", std::vector<float>(6), 3, 48000},
      {"no channels", std::vector<float>(6), 0, 48000},
      {"zero rate", std::vector<float>(6), 1, 0},
      {"half a stereo frame", std::vector<float>(5), 2, 48000},
      {"NaN sample", {0.0f, NAN}, 1, 48000},
      {"infinite sample", {INFINITY, 0.0f}, 2, 48000},
  };
  for (const Case& c : cases) {
    EXPECT_THROW((void)AudioClip::Create(c.what, c.samples, c.channels, c.rate), AudioClipError)
        << c.what;
  }
}

class AudioSourceTest : public ::testing::Test {
 protected:
  Mixer mixer;
  AudioSource source{mixer, "SFX"};
};

TEST_F(AudioSourceTest, PlayOnceOverVoicesOverlap) {
  source.PlayOneShot(Constant(0.25f, 1000));
  std::vector<float> out = Render(mixer, 400);
  EXPECT_FLOAT_EQ(out[2 * 399], 0.25f);
  source.PlayOneShot(Constant(0.25f, 1000));
  EXPECT_EQ(mixer.ActiveVoices(), 2u);
  out = Render(mixer, 999);
  EXPECT_FLOAT_EQ(out[0], 0.5f);         // both sound
  EXPECT_FLOAT_EQ(out[2 * 599], 0.5f);   // first one's last frame
  EXPECT_FLOAT_EQ(out[2 * 600], 0.25f);  // first one has ended
  EXPECT_TRUE(source.IsPlaying());
  out = Render(mixer, 2);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_EQ(out[2], 0.0f);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheSourcesOwnClipAndTheClipRestartsOnPlay) {
  source.SetClip(Constant(0.5f, 1000));
  source.Play();
  source.PlayOneShot(Constant(0.25f, 100), 0.5f);
  std::vector<float> out = Render(mixer, 600);
  EXPECT_FLOAT_EQ(out[0], 0.625f);
  EXPECT_FLOAT_EQ(out[2 * 100], 0.5f);
  source.Play();  // restart, not a second voice
  EXPECT_EQ(mixer.ActiveVoices(), 1u);
  out = Render(mixer, 1000);
  EXPECT_EQ(SoundingFrames(out), 1000u);  // a full clip length again from the restart
  // A new clip stops what Play started.
  source.Play();
  source.SetClip(Constant(0.5f, 1000));
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, LoopedClipWrapsWithoutADiscontinuity) {
  struct Case {
    float pitch;
    float tolerance;  // linear interpolation of a 100-frame period
  };
  for (const Case& c : {Case{1.0f, 1e-5f}, Case{1.5f, 2e-3f}, Case{0.7f, 2e-3f}}) {
    SCOPED_TRACE(c.pitch);
    Mixer m;
    AudioSource looped(m);
    // Exactly five periods, so the loop is seamless if the wrap is.
    looped.SetClip(Sine(480, 500));
    looped.SetLoop(true);
    looped.SetPitch(c.pitch);
    looped.Play();
    const std::vector<float> left = Channel(Render(m, 4000), 0);
    for (std::size_t i = 0; i < left.size(); ++i) {
      const double phase = 2.0 * kPi * 480.0 * c.pitch * static_cast<double>(i) / kRate;
      ASSERT_NEAR(left[i], 0.5 * std::sin(phase), c.tolerance) << "frame " << i;
    }
    EXPECT_TRUE(looped.IsPlaying());
    // Ending the loop lets the clip finish its current pass.
    looped.SetLoop(false);
    (void)Render(m, 1000);
    EXPECT_FALSE(looped.IsPlaying());
  }
}

TEST_F(AudioSourceTest, PitchResamplesTheClip) {
  struct Case {
    float pitch;
    int clipRate;
    std::size_t frames;  // output frames the 4800-frame clip lasts
  };
  for (const Case& c : {Case{1.0f, 48000, 4800}, Case{2.0f, 48000, 2400}, Case{0.5f, 48000, 9600},
                        Case{1.0f, 24000, 9600}, Case{2.0f, 96000, 1200}}) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " clip rate " << c.clipRate);
    Mixer m;
    AudioSource s(m);
    s.SetClip(Constant(0.5f, 4800, c.clipRate));
    s.SetPitch(c.pitch);
    s.Play();
    EXPECT_EQ(SoundingFrames(Render(m, 20000)), c.frames);
    EXPECT_FALSE(s.IsPlaying());
  }
  // Pitch 2 also plays an octave up: twice the zero crossings.
  Mixer m;
  AudioSource s(m);
  s.SetClip(Sine(500, 48000));
  s.SetPitch(2.0f);
  s.Play();
  const std::vector<float> left = Channel(Render(m, 24000), 0);
  int crossings = 0;
  for (std::size_t i = 1; i < left.size(); ++i)
    crossings += (left[i - 1] < 0.0f) != (left[i] < 0.0f);
  EXPECT_NEAR(crossings, 1000, 2);
}

TEST_F(AudioSourceTest, StopIsImmediate) {
  source.SetClip(Sine(1000, 48000));
  source.SetLoop(true);
  source.Play();
  source.PlayOneShot(Sine(700, 48000));
  std::vector<float> out = Render(mixer, 480);
  ASSERT_GT(SoundingFrames(out), 400u);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  out = Render(mixer, 480);
  EXPECT_EQ(SoundingFrames(out), 0u);
  EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

TEST_F(AudioSourceTest, IsPlayingFromPlayUntilTheClipHasBeenRendered) {
  source.SetClip(Constant(0.5f, 1000));
  EXPECT_FALSE(source.IsPlaying());
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  (void)Render(mixer, 999);
  EXPECT_TRUE(source.IsPlaying());
  (void)Render(mixer, 1);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, VolumeScalesAndStereoClipsKeepTheirChannels) {
  const auto stereo = AudioClip::Create("lr", {0.2f, -0.4f, 0.2f, -0.4f}, 2, kRate);
  source.SetClip(stereo);
  source.SetVolume(0.5f);
  source.Play();
  std::vector<float> out = Render(mixer, 2);
  EXPECT_FLOAT_EQ(out[0], 0.1f);
  EXPECT_FLOAT_EQ(out[1], -0.2f);
  source.SetPanStereo(-1.0f);
  source.SetVolume(1.0f);
  source.Play();
  out = Render(mixer, 2);
  EXPECT_FLOAT_EQ(out[0], 0.2f);
  EXPECT_EQ(out[1], 0.0f);
}

// A volume change ramps while the source plays; a source that went silent
// halfway through such a ramp starts its next clip at its volume, not at the
// ramp's last step (a test tone's first milliseconds would be off level).
TEST_F(AudioSourceTest, ASilentSourcePlayedAgainStartsAtItsVolume) {
  const auto ramp = static_cast<std::size_t>(
      std::lround(platform::DefaultMixerConfig().gainRampSeconds * mixer.SampleRate()));
  ASSERT_GT(ramp, 4u);
  source.SetClip(Constant(0.5f, ramp * 4));
  source.Play();
  (void)Render(mixer, 8);
  source.SetVolume(0.25f);
  (void)Render(mixer, ramp / 2);  // halfway down
  source.Stop();

  for (const bool oneShot : {false, true}) {
    SCOPED_TRACE(oneShot ? "PlayOneShot" : "Play");
    if (oneShot) {
      source.PlayOneShot(Constant(0.5f, ramp * 4), 1.0f);
    } else {
      source.Play();
    }
    const std::vector<float> first = Render(mixer, ramp);
    for (std::size_t i = 0; i < first.size(); ++i) {
      ASSERT_FLOAT_EQ(first[i], 0.125f) << "sample " << i;
    }
    source.Stop();
  }
}

TEST_F(AudioSourceTest, CallerMistakesAreRefusedWithAWarning) {
  platform::ConsoleCapture console;
  source.Play();  // no clip
  source.PlayOneShot(nullptr);
  source.SetPitch(0.0f);
  source.SetPitch(-1.0f);
  source.SetPitch(NAN);
  source.SetVolume(NAN);
  EXPECT_FALSE(source.SetOutputGroup("Nope"));
  EXPECT_EQ(console.Texts(platform::LogLevel::Warning).size(), 7u);
  EXPECT_EQ(source.Pitch(), 1.0f);
  EXPECT_EQ(source.Volume(), 1.0f);
  EXPECT_EQ(source.OutputGroup(), "SFX");
  EXPECT_FALSE(source.IsPlaying());

  source.SetVolume(3.0f);
  EXPECT_EQ(source.Volume(), 1.0f);
  source.SetPanStereo(-2.0f);
  EXPECT_EQ(source.PanStereo(), -1.0f);

  console.Clear();
  AudioSource lost(mixer, "Nowhere");
  EXPECT_EQ(lost.OutputGroup(), "Master");
  EXPECT_EQ(console.Texts(platform::LogLevel::Warning).size(), 1u);
}

TEST(AudioSourceVoices, PlaysBeyondTheVoiceLimitAreRefusedWithAWarning) {
  platform::MixerConfig config = platform::DefaultMixerConfig();
  config.maxVoices = 2;
  Mixer mixer(config);
  AudioSource source(mixer);
  platform::ConsoleCapture console;
  const auto clip = Constant(0.1f, 1000);
  source.PlayOneShot(clip);
  source.PlayOneShot(clip);
  source.PlayOneShot(clip);
  EXPECT_EQ(mixer.ActiveVoices(), 2u);
  EXPECT_EQ(console.Texts(platform::LogLevel::Warning).size(), 1u);
  const std::vector<float> out = Render(mixer, 1);
  EXPECT_FLOAT_EQ(out[0], 0.2f);
}

TEST(AudioSourceRouting, MovingASourceToAnotherGroupTakesThatGroupsGain) {
  Mixer mixer;
  mixer.SetFloat("musicVol", -6.02f);
  AudioSource source(mixer, "VO");
  source.SetClip(Constant(0.5f, 4800));
  source.Play();
  std::vector<float> out = Render(mixer, 480);
  EXPECT_FLOAT_EQ(out[2 * 479], 0.5f);
  ASSERT_TRUE(source.SetOutputGroup("Music"));
  EXPECT_EQ(source.OutputGroup(), "Music");
  out = Render(mixer, 10);
  EXPECT_NEAR(out[0], 0.25f, 1e-4f);
}

TEST(AudioSourceLifetime, ASourceThatOutlivesItsMixerIsSilentAndHarmless) {
  platform::ConsoleCapture console;
  auto mixer = std::make_unique<Mixer>();
  AudioSource source(*mixer, "Music");
  source.SetClip(Constant(0.5f, 100));
  source.Play();
  mixer.reset();
  EXPECT_EQ(console.Texts(platform::LogLevel::Error).size(), 1u);
  EXPECT_FALSE(source.IsPlaying());
  source.Play();
  source.SetVolume(0.2f);
  source.Stop();
  EXPECT_EQ(source.Volume(), 0.2f);
}

}  // namespace

// Where a play's frames are and when they reach the output: the mixer's
// frame count and plays, its underruns, and the headless device's timing.
#include <gtest/gtest.h>

#include "audio_test_support.hpp"
#include "common/headless_app.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/headless/headless_audio_device.hpp"

namespace {

using audio_test::Constant;
using audio_test::Render;

TEST(MixerPlays, KnowTheFramesTheySoundedIn) {
  platform::Mixer mixer;
  platform::AudioSource source(mixer);
  EXPECT_FALSE(source.LastPlay());
  source.SetClip(Constant(0.5f, 1000));
  (void)Render(mixer, 300);
  source.Play();
  auto play = source.LastPlay();
  ASSERT_TRUE(play);
  EXPECT_EQ(play->number, 1u);
  EXPECT_EQ(play->firstFrame, 300u);
  EXPECT_FALSE(play->endFrame) << "still to sound";
  const std::vector<float> out = Render(mixer, 2000);
  EXPECT_GT(out[0], 0.0f) << "the clip's first frame is mixer frame 300";
  EXPECT_GT(out[2 * 999], 0.0f);
  EXPECT_EQ(out[2 * 1000], 0.0f) << "and its last 1299";
  play = source.LastPlay();
  ASSERT_TRUE(play->endFrame);
  EXPECT_EQ(*play->endFrame, 1300u);
  EXPECT_FALSE(play->stopped);
  EXPECT_EQ(mixer.FramesRendered(), 2300u);

  // A restart is a new play; a stop ends it where the next block begins.
  source.Play();
  (void)Render(mixer, 100);
  source.Stop();
  play = source.LastPlay();
  EXPECT_EQ(play->number, 2u);
  EXPECT_EQ(play->firstFrame, 2300u);
  EXPECT_EQ(*play->endFrame, 2400u);
  EXPECT_TRUE(play->stopped);
}

TEST(MixerPlays, AStartDuringABlockSoundsFromTheNext) {
  platform::Mixer mixer;
  platform::AudioSource source(mixer);
  source.SetClip(Constant(0.5f, 1000));
  struct During {
    platform::AudioSource* source;
    bool done = false;
  } during{&source};
  mixer.SetMixHookForTesting(
      [](void* context) {
        auto* d = static_cast<During*>(context);
        if (!d->done) d->source->Play();
        d->done = true;
      },
      &during);
  (void)Render(mixer, 256);
  mixer.SetMixHookForTesting(nullptr, nullptr);
  ASSERT_TRUE(source.LastPlay());
  EXPECT_EQ(source.LastPlay()->firstFrame, 256u) << "the block in progress had copied its voices";
}

TEST(MixerUnderruns, AreCountedAndFoundByFrame) {
  platform::Mixer mixer;
  mixer.NoteUnderrun({1000, 256});
  mixer.NoteUnderrun({5000, 512});
  mixer.NoteUnderrun({6000, 0});  // no silence: none
  EXPECT_EQ(mixer.Underruns(), 2u);
  EXPECT_EQ(mixer.UnderrunSilentFrames(), 768u);
  EXPECT_EQ(mixer.UnderrunsWithin(0, 1000), 0u);
  EXPECT_EQ(mixer.UnderrunsWithin(1000, 1001), 1u);
  EXPECT_EQ(mixer.UnderrunsWithin(900, 6000), 2u);
}

// One block of buffer and the stated latency, exactly; an underrun delays
// every later frame by its silence and is reported once.
TEST(HeadlessOutput, TellsWhenEachFrameIsHeard) {
  testing_support::HeadlessApp h;
  platform::headless::HeadlessAudioDevice& device = h.audio();
  const auto block = static_cast<uint64_t>(device.Config().bufferFrames);
  const double rate = device.Config().sampleRate;
  device.SetOutputLatency(0.25);
  ASSERT_TRUE(device.OutputSeconds(0));
  EXPECT_DOUBLE_EQ(*device.OutputSeconds(0), block / rate + 0.25);
  EXPECT_DOUBLE_EQ(*device.OutputSeconds(1000), (1000 + block) / rate + 0.25);

  device.RenderBlocks(2);
  device.SimulateUnderrun(3);
  EXPECT_DOUBLE_EQ(*device.OutputSeconds(2 * block), (6 * block) / rate + 0.25)
      << "foretold with the silence to come";
  device.RenderBlocks(3);
  EXPECT_TRUE(device.TakeUnderruns().empty()) << "said when the frames come again";
  device.RenderBlocks(1);
  const auto underruns = device.TakeUnderruns();
  ASSERT_EQ(underruns.size(), 1u);
  EXPECT_EQ(underruns[0].frame, 2 * block);
  EXPECT_EQ(underruns[0].silentFrames, 3 * block);
  EXPECT_DOUBLE_EQ(*device.OutputSeconds(block), 2 * block / rate + 0.25) << "before it: as was";
  EXPECT_DOUBLE_EQ(*device.OutputSeconds(2 * block), 6 * block / rate + 0.25);
  EXPECT_EQ(*device.FramesPlayed(), 3 * block);
  EXPECT_EQ(device.FramesRendered(), 6 * block) << "the silence is in the recording";

  // The app hands the underrun to its mixer in its next frame.
  h.RunFrames(1);
  EXPECT_EQ(h.app.mixer().Underruns(), 0u) << "this one was taken by the test";
  device.SimulateUnderrun(1);
  h.RunFrames(3);
  EXPECT_EQ(h.app.mixer().Underruns(), 1u);
}

}  // namespace

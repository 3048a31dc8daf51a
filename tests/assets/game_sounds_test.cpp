#include "assets/game_sounds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

float Peak(const platform::AudioClip& clip) {
  float peak = 0;
  for (const float s : clip.Samples()) peak = std::max(peak, std::abs(s));
  return peak;
}

// A loop is seamless when its last frame leads into its first as smoothly as
// any two neighbouring frames inside it.
float LargestStep(const platform::AudioClip& clip) {
  const auto& s = clip.Samples();
  float largest = 0;
  for (std::size_t i = 2; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 2]));
  return largest;
}

TEST(GameSounds, EveryClipIsStereoAudibleAndUniquelyNamed) {
  const auto sounds = assets::SynthesizeGameSounds();
  const auto all = sounds.All();
  EXPECT_EQ(all.size(), 28u);
  std::set<std::string> names;
  for (const auto& clip : all) {
    ASSERT_NE(clip, nullptr);
    SCOPED_TRACE(clip->Name());
    EXPECT_TRUE(names.insert(clip->Name()).second);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), 48000);
    EXPECT_GT(clip->Length(), 0.05f);
    EXPECT_GT(Peak(*clip), 0.1f);
    // Headroom: no clip reaches -6 dBFS (0.5), so that sounds which come
    // together (a swing's swoosh, effort and pings) do not clip.
    EXPECT_LE(Peak(*clip), 0.45f + 1e-6f);
  }
}

TEST(GameSounds, LoopsJoinWithoutAClick) {
  const auto sounds = assets::SynthesizeGameSounds();
  for (const auto& clip : {sounds.titleMusic, sounds.gameMusic, sounds.nightAmbience}) {
    SCOPED_TRACE(clip->Name());
    const auto& s = clip->Samples();
    const std::size_t n = s.size();
    for (std::size_t channel = 0; channel < 2; ++channel) {
      EXPECT_LE(std::abs(s[channel] - s[n - 2 + channel]), LargestStep(*clip));
    }
  }
}

TEST(GameSounds, AreTheSameEveryTimeAndAtTheRateAskedFor) {
  const auto a = assets::SynthesizeGameSounds(44100);
  const auto b = assets::SynthesizeGameSounds(44100);
  EXPECT_EQ(a.gameMusic->SampleRate(), 44100);
  EXPECT_EQ(a.gameMusic->Samples(), b.gameMusic->Samples());
  EXPECT_EQ(a.effortClips[4]->Samples(), b.effortClips[4]->Samples());
  EXPECT_NEAR(a.titleMusic->Length(), assets::SynthesizeGameSounds(48000).titleMusic->Length(),
              1e-3);
}

}  // namespace

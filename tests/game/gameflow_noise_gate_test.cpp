// The room's noise in the real game: a too-loud room holds the next tone
// (the voice asks for quiet, the pond says so) until it has been quiet again,
// each tone's room goes into the session log, and the test's worst category
// into its results.
#include <algorithm>
#include <optional>
#include <vector>

#include "assets/voice_lines.hpp"
#include "audiometry/ambient_noise_limits.hpp"
#include "audiometry/results.hpp"
#include "gameflow_scene_fixture.hpp"
#include "platform/headless/room_signals.hpp"
#include "platform/scene/game_object.hpp"

namespace {

using gameflow_testing::GameSceneTest;
using ORVHearingHelpers::AmbientNoiseCategory;
using ORVHearingHelpers::LogItemName;
namespace room = platform::headless;

constexpr assets::VoiceLine kQuietPleaseLine = assets::VoiceLine::quietPlease;

class NoiseGateTest : public GameSceneTest {
 protected:
  room::HeadlessMicrophone& microphone() { return h.backend.microphoneDevice; }
  [[nodiscard]] std::optional<assets::VoiceLine> LastVoiceLine() const {
    return SpokenLine(built.flow->voAudio->Clip());
  }
  std::size_t TonesPlayed() const { return LogEntries(LogItemName::LogCurrentTonePlay); }
};

TEST_F(NoiseGateTest, ATooLoudRoomHoldsTheNextToneUntilItIsQuietAgain) {
  // A quiet room but for a loud spell from 0.5 s to 12 s of the round.
  const double start = now();
  microphone().Play(room::Bursts(room::OctaveBandNoise(1000, -100),
                                 room::OctaveBandNoise(1000, -60), {{start + 0.5, start + 12.0}}));
  StartRound(0, 1);
  ASSERT_TRUE(RunUntil([&] { return now() > start + 11.5; }));
  EXPECT_EQ(TonesPlayed(), 0u) << "no tone while the room is too loud";
  EXPECT_TRUE(flow().tone != nullptr) << "the tone was fetched and waits";
  EXPECT_TRUE(flow().waitingForQuietGO->activeSelf());
  EXPECT_EQ(LastVoiceLine(), kQuietPleaseLine);

  ASSERT_TRUE(RunUntilToneStarts());
  // A second of quiet, then the usual wait of 1 s after the voice line.
  EXPECT_GE(now(), start + 12.0 + 1.0 + 1.0);
  EXPECT_LE(now(), start + 12.0 + 1.0 + 1.0 + 0.2);
  EXPECT_FALSE(flow().waitingForQuietGO->activeSelf());
  EXPECT_EQ(TonesPlayed(), 1u);

  // The room at that tone, noted just before its play.
  const auto notes = ORVHearingHelpers::ToneNoiseNotes(flow().toneList->ListLog);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].freqHz, flow().tone->FreqHz);
  EXPECT_EQ(notes[0].category, AmbientNoiseCategory::quiet);
  EXPECT_FALSE(notes[0].calibrated);
}

TEST_F(NoiseGateTest, TheVoiceAsksAgainWhileTheRoomStaysLoud) {
  const double start = now();
  microphone().Play(room::Bursts(room::Silence(), room::Sine(1000, -40), {{start, start + 40}}));
  StartRound(0, 1);
  std::vector<double> asked;
  double lastStart = -1;
  while (now() < start + 30) {
    h.RunFrames(1);
    const auto* voice = flow().voAudio;
    if (LastVoiceLine() == kQuietPleaseLine && voice->IsPlaying() && lastStart < 0) {
      asked.push_back(now());
      lastStart = now();
    }
    if (!voice->IsPlaying()) lastStart = -1;
  }
  EXPECT_EQ(TonesPlayed(), 0u);
  // Every 8 s after the line (1.14 s here) ends: at about 0, 9.1, 18.3, 27.4 s.
  ASSERT_EQ(asked.size(), 4u);
  for (std::size_t i = 1; i < asked.size(); ++i) EXPECT_NEAR(asked[i] - asked[i - 1], 9.14, 0.05);
}

TEST_F(NoiseGateTest, EachTonesRoomIsLoggedAndTheWorstCategoryReachesTheResults) {
  // 4 dB to 8 dB over the permissible level at 2000 Hz: a warning, tones go on.
  microphone().Play(room::OctaveBandNoise(2000, -70));
  StartRound(0, 1);
  flow().successfulCaptureTime = 0.3f;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(RunUntilToneStarts());
    ASSERT_TRUE(RunUntil([&] { return !Sounding(); }, 10));
  }
  const auto& list = *flow().toneList;
  const auto notes = ORVHearingHelpers::ToneNoiseNotes(list.ListLog);
  EXPECT_EQ(notes.size(), TonesPlayed());
  for (const auto& note : notes) EXPECT_EQ(note.category, AmbientNoiseCategory::moderate);
  EXPECT_EQ(list.ANCat, AmbientNoiseCategory::moderate);
  // Beside each tone's output delay, nothing else.
  EXPECT_EQ(LogEntries(LogItemName::Information), notes.size() + TonesPlayed());
  // The results copy the list's category.
  const ORVHearingHelpers::ORVResults results(list, {500}, {20}, {20});
  EXPECT_EQ(results.AmbientNoise, AmbientNoiseCategory::moderate);
}

TEST_F(NoiseGateTest, WithoutAMicrophoneNothingIsHeldOrLogged) {
  StartRound(0, 1);
  ASSERT_TRUE(RunUntilToneStarts());
  EXPECT_EQ(LogEntries(LogItemName::Information), 1u) << "the tone's output delay only";
  EXPECT_TRUE(ORVHearingHelpers::ToneNoiseNotes(flow().toneList->ListLog).empty());
  EXPECT_EQ(flow().toneList->ANCat, AmbientNoiseCategory::NA);
  EXPECT_FALSE(flow().waitingForQuietGO->activeSelf());
}

}  // namespace

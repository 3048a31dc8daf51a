// The tutorial that opens round 1: its timeline, its two catches, its end in
// round 1, and the sounds around the mode choice.
#include "game/net_trigger_catch.hpp"
#include "game/test_tones.hpp"
#include "gameflow_scene_fixture.hpp"
#include "platform/core/console.hpp"

namespace {

using game::gamestate;
using gameflow_testing::GameSceneTest;

class TutorialTest : public GameSceneTest {
 protected:
  /// Touches until the net catches the flying bug; false when none came in time.
  bool CatchTheBug(gamestate until) {
    return RunUntil(
        [&] {
          if (flow().gameState == until) return true;
          if (flow().netScript->canCatch && !flow().netScript->isSwiping()) Touch();
          return flow().gameState == until;
        },
        30);
  }
};

TEST_F(TutorialTest, TimelineCatchesAndRoundOne) {
  flow().setClassicMode();
  flow().launchWave(0);
  const double start = now();
  ASSERT_EQ(flow().gameState, gamestate::intro);
  EXPECT_TRUE(flow().cont->activeSelf());
  struct Step {
    double at;
    std::function<bool()> done;
    const char* what;
  };
  const Step steps[] = {
      {0.2, [&] { return flow().vo01 && flow().voAudio->IsPlaying(); }, "narration"},
      {5.2, [&] { return flow().showJar && flow().lantern->activeSelf(); }, "jar"},
      {8.5, [&] { return flow().showNet && flow().net->activeSelf(); }, "net"},
      {41, [&] { return flow().vo02; }, "second narration and the demonstration bug"},
      {45, [&] { return flow().firstCatch; }, "demonstration swipe"},
      {47, [&] { return flow().secondBug && flow().netScript->canCatch; }, "the child's bug"},
  };
  for (const Step& s : steps) {
    h.RunFor(s.at - (now() - start) - 0.05);
    EXPECT_FALSE(s.done()) << s.what << " too early";
    h.RunFor(0.1);
    EXPECT_TRUE(s.done()) << s.what;
  }
  EXPECT_EQ(SpokenLine(flow().voAudio->Clip()), assets::VoiceLine::tutorialSecondPart);

  ASSERT_TRUE(CatchTheBug(gamestate::introPart2));
  EXPECT_EQ(SpokenLine(flow().voAudio->Clip()), assets::VoiceLine::firstTutorialCatch);
  EXPECT_FALSE(flow().netScript->canCatch);
  h.RunFor(8.4);
  EXPECT_TRUE(flow().thirdBug && flow().thirdCatch);
  ASSERT_TRUE(CatchTheBug(gamestate::introPart3));
  EXPECT_EQ(SpokenLine(flow().voAudio->Clip()), assets::VoiceLine::secondTutorialCatch);
  const double caught = now();
  ASSERT_TRUE(RunUntil([&] { return flow().gameState == gamestate::game; }, 12));
  EXPECT_NEAR(now() - caught, 11, 0.05);
  EXPECT_FALSE(flow().cont->activeSelf());
  EXPECT_EQ(flow().currentRound, 0);
}

TEST_F(TutorialTest, TitleMusicFadesOverOneAndAHalfSecondsThenAmbientSounds) {
  flow().titleMusic->SetVolume(0.8f);
  flow().titleMusic->Play();
  flow().setClassicMode();
  h.RunFor(1.3);
  EXPECT_TRUE(flow().titleMusic->IsPlaying());
  EXPECT_LT(flow().titleMusic->Volume(), 0.8f * 0.25f);
  EXPECT_FALSE(flow().ambientSfxGO->activeSelf());
  h.RunFor(0.3);
  EXPECT_FALSE(flow().titleMusic->IsPlaying());
  EXPECT_FLOAT_EQ(flow().titleMusic->Volume(), 0.8f) << "its volume given back";
  EXPECT_TRUE(flow().ambientSfxGO->activeSelf());
}

TEST_F(TutorialTest, ANewTestFadesTheGameMusicDown) {
  flow().music->SetVolume(1.0f);
  flow().music->Play();
  platform::ConsoleCapture console;
  flow().resetAndLevelSelect();
  const auto lines = console.Texts(platform::LogLevel::Info);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Fade music!"), lines.end());
  h.RunFrames(85);
  EXPECT_TRUE(flow().music->IsPlaying());
  h.RunFrames(10);
  EXPECT_FALSE(flow().music->IsPlaying());
  EXPECT_LE(flow().music->Volume(), 0.1f + 1e-4f);
}

TEST_F(TutorialTest, DebugLinesGoWhereTheSwitchesSay) {
  struct Case {
    bool console;
    bool log;
  };
  for (const Case c :
       {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    flow().DebugToConsole = c.console;
    flow().DebugToToneListLog = c.log;
    const std::size_t before = LogEntries(ORVHearingHelpers::LogItemName::Debug);
    platform::ConsoleCapture console;
    flow().DebugLog("probe");
    const auto lines = console.Texts(platform::LogLevel::Info);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "probe"), c.console ? 1 : 0);
    EXPECT_EQ(LogEntries(ORVHearingHelpers::LogItemName::Debug) - before, c.log ? 1u : 0u);
  }
}

TEST_F(TutorialTest, AutoFindFillsOnlyAnEmptyReference) {
  flow().DebugToConsole = true;
  platform::ConsoleCapture console;
  game::TestTones* tones = nullptr;
  flow().CheckComponentAndAutoFind(tones, "testTones", "TestTones", "Probe");
  EXPECT_EQ(tones, flow().testTones);
  game::TestTones* missing = nullptr;
  flow().CheckComponentAndAutoFind(missing, "testTones", "NoSuchObject", "Probe");
  EXPECT_EQ(missing, nullptr);
  const auto lines = console.Texts(platform::LogLevel::Info);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "testTones in Probe was null, suitable object TestTones was found.");
  EXPECT_EQ(lines[1], "testTones in Probeis null.");
}

}  // namespace

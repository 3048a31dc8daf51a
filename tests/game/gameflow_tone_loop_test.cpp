// The tone loop of a round: touches and their timing, scoring, voice lines,
// the round banner and what reaches the tone list.
#include <set>

#include "game/bug_collision_checker.hpp"
#include "game/multiplier.hpp"
#include "game/net_trigger_catch.hpp"
#include "game/round_x.hpp"
#include "game/test_tones.hpp"
#include "game/vo_clips.hpp"
#include "gameflow_scene_fixture.hpp"
#include "platform/core/console.hpp"
#include "platform/scene/renderers.hpp"

namespace {

using game::gamestate;
using game::ToneLoopState;
using gameflow_testing::GameSceneTest;
using ORVHearingHelpers::LogItemName;

class ToneLoopTest : public GameSceneTest {};

// The tone's own clip, in its ear, started and logged in the same frame with
// the time its first sample reaches the output: the headless device holds
// one block (10 ms), so within a block after the frame.
TEST_F(ToneLoopTest, EachToneSoundsItsClipInItsEar) {
  StartRound(0, 0);
  flow().successfulCaptureTime = 0.3f;  // each tone missed, the next one fetched
  std::set<ORVHearingHelpers::EarSide> ears;
  for (int tones = 0; tones < 12; ++tones) {
    platform::ConsoleCapture console;
    ASSERT_TRUE(RunUntilToneStarts());
    const auto& tone = *flow().tone;
    SCOPED_TRACE(tone.ToString());
    ears.insert(tone.Ear);
    EXPECT_EQ(flow().toneAudio->Clip(), flow().testTones->Clip(tone.FreqHz, tone.LevelDB));
    EXPECT_TRUE(flow().toneAudio->IsPlaying());
    EXPECT_EQ(flow().toneAudio->PanStereo(),
              tone.Ear == ORVHearingHelpers::EarSide::Left ? -1.0f : 1.0f);
    const auto play = flow().toneAudio->LastPlay();
    ASSERT_TRUE(play);
    const auto onset = h.app.OutputTimeOfMixerFrame(play->firstFrame);
    ASSERT_TRUE(onset);
    EXPECT_TRUE(tone.TimeOfPresentation == onset->wallClock);
    const double ahead = (tone.TimeOfPresentation - h.app.time().wallClock).TotalMilliseconds();
    EXPECT_GT(ahead, 0);
    EXPECT_LE(ahead, 10.0 + 1e-6);
    EXPECT_DOUBLE_EQ(flow().timer, onset->time) << "the response period starts there too";
    const std::string line = "Play tone: freq = " + std::to_string(tone.FreqHz) +
                             "Hz, Level = " + std::to_string(tone.LevelDB) + " dB, to " +
                             ORVHearingHelpers::to_string(tone.Ear);
    const auto lines = console.Texts(platform::LogLevel::Info);
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    ASSERT_TRUE(RunUntil([&] { return !Sounding(); }, 10));
  }
  EXPECT_EQ(ears.size(), 2u) << "both ears within twelve tones";
}

TEST_F(ToneLoopTest, SpeedBonusOnlyForAFirstTouchUnderHalfASecond) {
  struct Case {
    double after;
    int bonus;
  };
  // A touch lands in the first frame at or after its time (frames of 1/60 s).
  for (const Case c : {Case{0.12, 80}, Case{0.5, 0}, Case{0.8, 0}}) {
    gameflow_testing::GameScene t;
    t.StartRound(0, 0);  // no bugs: nothing is caught, the score is the bonus alone
    ASSERT_TRUE(t.RunUntilToneStarts());
    const double start = t.flow().timer;
    t.h.input().TapAt(start + c.after, {400, 300});
    t.RunUntil([&] { return t.flow().clicked; }, 2);
    EXPECT_EQ(t.flow().score, c.bonus) << c.after;
    EXPECT_NEAR(t.flow().responseTime, c.after, 1.0 / 60 + 1e-6) << c.after;
  }
}

// A touch the backend timed (a browser event's time) is logged and timed at
// that moment, not at the start of the later frame that reads it.
TEST_F(ToneLoopTest, ATouchCountsAtItsOwnTimeNotItsFrames) {
  StartRound(0, 0);
  ASSERT_TRUE(RunUntilToneStarts());
  h.RunFrames(20);
  const double touched = now() + 0.004;
  const ORVUtilities::DateTime wallTouched = h.app.time().wallClock.AddMilliseconds(4);
  platform::InputEvent down = platform::InputEvent::PointerDown({400, 300});
  down.stamp = platform::EventTime{touched, wallTouched};
  h.app.inputQueue().Push(down);
  h.app.inputQueue().Push(platform::InputEvent::PointerUp({400, 300}));
  const std::size_t before = LogEntries(LogItemName::LogTouch);
  h.RunFrames(1);
  ASSERT_EQ(LogEntries(LogItemName::LogTouch), before + 1);
  const auto& logged = flow().toneList->ListLog.Items().back();
  ASSERT_EQ(logged->Name(), LogItemName::LogTouch);
  const auto* at = logged->Value().GetORVValue().As<ORVUtilities::DateTime>();
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(*at, wallTouched);
  EXPECT_NE(*at, h.app.time().wallClock);
  EXPECT_NEAR(flow().responseTime, touched - flow().timer, 1e-5);
}

TEST_F(ToneLoopTest, JarScoringHalfASecondAfterTheSwipe) {
  struct Case {
    int caught;
    int points;
    bool multiplier;
  };
  for (const Case c : {Case{1, 10, false}, Case{3, 90, true}}) {
    gameflow_testing::GameScene t;
    t.StartRound(0, 0);
    ASSERT_TRUE(t.RunUntilToneStarts());
    t.h.input().TapAt(t.flow().timer + 0.8, {400, 300});  // late for a bonus
    t.RunUntil([&] { return t.flow().clicked; }, 2);
    const double swipe = t.flow().swipeTime;
    for (int i = 0; i < c.caught; ++i) t.scene().CreateObject("InJar")->tag = "JarBug";
    t.RunUntil([&] { return t.now() > swipe + 0.45; }, 2);
    EXPECT_EQ(t.flow().score, 0) << "not before half a second";
    t.RunUntil([&] { return t.flow().score != 0; }, 0.2);
    EXPECT_EQ(t.flow().score, c.points) << c.caught;
    EXPECT_EQ(t.flow().scoreMultiplier, c.caught);
    auto* pop = t.scene().FindObjectOfType<game::Multiplier>();
    EXPECT_EQ(pop != nullptr, c.multiplier) << c.caught;
    if (pop) {
      EXPECT_EQ(pop->multText->text, "x 3");
    }
  }
}

TEST_F(ToneLoopTest, EarlyTouchSpeaksAndWaitsAgainForTheSameTone) {
  StartRound(0, 0);
  h.RunFrames(2);  // released, waiting
  ASSERT_EQ(flow().toneLoopState, ToneLoopState::waiting);
  const auto pending = flow().tone;
  ASSERT_TRUE(pending);
  Touch();
  const auto line = SpokenLine(flow().voAudio->Clip());
  ASSERT_TRUE(line);
  EXPECT_NE(std::find(game::kEarlyTouchLines.begin(), game::kEarlyTouchLines.end(), *line),
            game::kEarlyTouchLines.end())
      << assets::to_string(*line);
  EXPECT_FLOAT_EQ(flow().voDur, gameflow_testing::VoiceLineSeconds(*line));
  const double touchedAt = now();
  ASSERT_TRUE(RunUntilToneStarts());
  EXPECT_EQ(flow().tone, pending) << "no tone is skipped";
  EXPECT_GE(now() - touchedAt, flow().voDur + flow().toneIntervalLowLimit - 1.0 / 30);
}

// A touch in the last frames of the wait, just before the tone would start
// (or in the very frame it would), is early too: an early-touch line, and a
// new random wait from the touch, after that line, for the same tone.
TEST_F(ToneLoopTest, ALateEarlyTouchRestartsTheRandomWait) {
  constexpr double kFrame = 1.0 / 60;
  for (const int framesBefore : {1, 0}) {
    SCOPED_TRACE(framesBefore);
    gameflow_testing::GameScene t;
    t.StartRound(0, 0);
    t.flow().toneIntervalLowLimit = 1.0f;
    t.flow().toneIntervalHighLimit = 2.5f;
    t.h.RunFrames(1);  // the release and the first random wait
    ASSERT_EQ(t.flow().toneLoopState, ToneLoopState::waiting);
    const auto pending = t.flow().tone;
    ASSERT_TRUE(pending);
    const double due = t.flow().timer + t.flow().randomTime + t.flow().voDur;
    while (t.now() + kFrame * (framesBefore + 1) <= due) t.h.RunFrames(1);
    ASSERT_EQ(t.flow().toneLoopState, ToneLoopState::waiting);

    t.Touch();
    const double touchedAt = t.now();
    EXPECT_EQ(t.flow().toneLoopState, ToneLoopState::waiting) << "the tone did not start";
    EXPECT_FALSE(t.flow().toneAudio->IsPlaying());
    EXPECT_EQ(t.LogEntries(LogItemName::LogTouch), 1u);
    EXPECT_EQ(t.LogEntries(LogItemName::LogCurrentTonePlay), 0u);
    const auto line = t.SpokenLine(t.flow().voAudio->Clip());
    ASSERT_TRUE(line);
    EXPECT_NE(std::find(game::kEarlyTouchLines.begin(), game::kEarlyTouchLines.end(), *line),
              game::kEarlyTouchLines.end())
        << assets::to_string(*line);
    EXPECT_FLOAT_EQ(t.flow().voDur, gameflow_testing::VoiceLineSeconds(*line));
    // The wait starts again at the touch, with a new draw from the limits.
    EXPECT_EQ(t.flow().timer, touchedAt);
    EXPECT_GE(t.flow().randomTime, 1.0f);
    EXPECT_LE(t.flow().randomTime, 2.5f);
    EXPECT_FALSE(t.flow().netScript->canCatch);

    const double restartedDue = touchedAt + t.flow().randomTime + t.flow().voDur;
    ASSERT_TRUE(t.RunUntilToneStarts());
    EXPECT_EQ(t.flow().tone, pending) << "no tone is skipped";
    EXPECT_GT(t.now(), restartedDue);
    EXPECT_LE(t.now(), restartedDue + kFrame + 1e-9) << "in the first frame past the new wait";
    EXPECT_EQ(t.LogEntries(LogItemName::LogCurrentTonePlay), 1u);
  }
}

// A catch outside a sounding tone (a swing that runs on into the wait, a
// bug flying into the net) is no answer: it starts no reaction, and the tone
// fetched for the wait is the one that sounds next.
TEST_F(ToneLoopTest, ACatchBetweenTonesNeitherReactsNorDropsTheFetchedTone) {
  for (const ToneLoopState between : {ToneLoopState::waiting, ToneLoopState::tooSlow}) {
    SCOPED_TRACE(game::to_string(between));
    gameflow_testing::GameScene t;
    t.StartRound(0, 0);
    t.flow().successfulCaptureTime = 0.3f;
    ASSERT_TRUE(t.RunUntilToneStarts());
    if (between == ToneLoopState::waiting) {
      t.Touch();  // answered: the praise, then the wait for the next tone
      ASSERT_TRUE(t.RunUntil([&] { return t.flow().toneLoopState == between; }, 10));
    } else {
      ASSERT_TRUE(t.RunUntil([&] { return t.flow().toneLoopState == between; }, 2));
    }
    // The next bugs released, the next tone fetched (once the last one has
    // been played out).
    ASSERT_TRUE(t.RunUntil([&] { return t.flow().spawnGameBug; }, 5));
    ASSERT_EQ(t.flow().toneLoopState, between);
    const auto pending = t.flow().tone;
    ASSERT_TRUE(pending);
    const int32_t reactions = t.flow().encouragementCounter;

    game::BugCollisionChecker::bugCaught(t.h.app).Invoke();
    t.h.RunFrames(1);
    EXPECT_EQ(t.flow().toneLoopState, between) << "no reaction";
    EXPECT_EQ(t.flow().encouragementCounter, reactions);

    ASSERT_TRUE(t.RunUntilToneStarts());
    EXPECT_EQ(t.flow().tone, pending) << "the fetched tone sounds, none is skipped";
    EXPECT_EQ(t.LogEntries(LogItemName::LogCurrentTonePlay), 2u);
  }
}

// Bugs a child does not catch leave the pond, oldest first: every tone missed,
// the pond holds the newest fifteen (the last three releases), never more.
TEST_F(ToneLoopTest, UncaughtBugsLeaveBeforeThePondIsCrowded) {
  StartRound(0, 5);
  flow().successfulCaptureTime = 0.3f;  // each tone missed
  const auto bugs = [&] { return scene().FindGameObjectsWithTag("Bug"); };
  std::size_t first = 0;
  std::size_t most = 0;
  for (int tones = 0; tones < 8; ++tones) {
    ASSERT_TRUE(RunUntilToneStarts());
    if (tones == 0) {
      for (platform::GameObject* b : bugs()) b->name = "FirstRelease";
      first = bugs().size();
    }
    most = std::max(most, bugs().size());
    ASSERT_TRUE(RunUntil([&] { return !Sounding(); }, 10));
  }
  EXPECT_EQ(first, 5u);
  EXPECT_EQ(most, 15u);
  for (const platform::GameObject* b : bugs()) {
    EXPECT_NE(b->name, "FirstRelease") << "the first bugs have gone";
  }
}

TEST_F(ToneLoopTest, TooSlowVoiceThreeTimesInTheFirstRoundOnly) {
  struct Case {
    int round;
    int spoken;
  };
  for (const Case c : {Case{0, 3}, Case{1, 0}}) {
    gameflow_testing::GameScene t;
    t.StartRound(c.round, 0);
    t.flow().successfulCaptureTime = 0.5f;
    int misses = 0;
    while (misses < 5) {
      ASSERT_TRUE(t.RunUntilToneStarts());
      ASSERT_TRUE(t.RunUntil([&] { return t.flow().toneLoopState == ToneLoopState::tooSlow; }, 5));
      ++misses;
    }
    EXPECT_EQ(t.flow().tooSlowCounter, c.spoken) << c.round;
  }
}

TEST_F(ToneLoopTest, BannerOnTheRoundsFirstToneOnly) {
  StartRound(0, 0);
  flow().successfulCaptureTime = 0.5f;  // each tone missed, the next one fetched
  std::set<uint64_t> banners;
  int tones = 0;
  std::string firstCounter;
  while (tones < 3) {
    h.RunFrames(1);
    for (platform::GameObject* o : scene().roots()) {
      if (o->GetComponent<game::RoundX>()) banners.insert(o->id());
    }
    if (Sounding()) {
      if (tones == 0) firstCounter = flow().remainingText->text;
      ++tones;
      ASSERT_TRUE(RunUntil([&] { return !Sounding(); }, 10));
    }
  }
  EXPECT_EQ(banners.size(), 1u);
  EXPECT_EQ(firstCounter.substr(0, 2), "1/");
}

TEST_F(ToneLoopTest, PraiseFivePerRoundInTheFirstTwoRoundsThenThree) {
  struct Case {
    int round;
    int spoken;
  };
  for (const Case c : {Case{0, 5}, Case{1, 5}, Case{2, 3}}) {
    gameflow_testing::GameScene t;
    t.StartRound(c.round, 0);
    int spoken = 0;
    for (int i = 0; i < 8; ++i) {
      // A catch answers a sounding tone.
      ASSERT_TRUE(t.RunUntilToneStarts());
      t.flow().gameBugCaught();
      if (t.flow().voDur > 0) ++spoken;
    }
    EXPECT_EQ(spoken, c.spoken) << c.round;
    EXPECT_EQ(t.flow().encouragementCounter, 8);
  }
}

TEST_F(ToneLoopTest, PraiseIsCountedAgainInEachRound) {
  StartRound(0, 0);
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(RunUntilToneStarts());
    flow().gameBugCaught();
  }
  EXPECT_EQ(flow().voDur, 0) << "the sixth catch of round 1 is silent";
  flow().currentRound = 1;
  flow().goNextRound();
  EXPECT_EQ(flow().encouragementCounter, 0);
  ASSERT_TRUE(RunUntilToneStarts());
  flow().gameBugCaught();
  EXPECT_GT(flow().voDur, 0) << "round 2's first catch is praised";
}

TEST_F(ToneLoopTest, TwoCatchesWithinHalfASecondMakeOneReaction) {
  StartRound(0, 0);
  ASSERT_TRUE(RunUntilToneStarts());
  flow().gameBugCaught();
  h.RunFor(0.3);
  flow().gameBugCaught();
  EXPECT_EQ(flow().encouragementCounter, 1);
  ASSERT_TRUE(RunUntilToneStarts());
  flow().gameBugCaught();
  EXPECT_EQ(flow().encouragementCounter, 2);
}

TEST_F(ToneLoopTest, OnlyTouchesInPlayReachTheToneList) {
  Touch();  // title screen
  flow().setClassicMode();
  Touch();  // round selection
  const std::size_t before = LogEntries(LogItemName::LogTouch);
  EXPECT_EQ(before, 0u);
  flow().launchWave(0);  // the tutorial
  h.RunFor(2);
  Touch();
  EXPECT_EQ(LogEntries(LogItemName::LogTouch), 0u);

  flow().toneIntervalLowLimit = flow().toneIntervalHighLimit = 1.0f;
  flow().goNextRound();
  h.RunFrames(2);
  Touch();  // during the wait
  ASSERT_TRUE(RunUntilToneStarts());
  Touch();  // a response
  EXPECT_EQ(LogEntries(LogItemName::LogTouch), 2u);

  flow().roundFinished();
  ASSERT_EQ(flow().gameState, gamestate::scoreCount);
  flow().validatedRound = true;
  flow().score = 3000;  // a count-up of 20 frames
  flow().roundScores[0] = 3000;
  Touch();  // during the count-up
  EXPECT_EQ(flow().gameState, gamestate::scoreCount);
  EXPECT_EQ(LogEntries(LogItemName::LogTouch), 2u);
}

}  // namespace

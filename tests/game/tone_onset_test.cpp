// A tone at the ear: the response window opens when the tone's first sample
// reaches the output, a tone without a calibrated clip is never played, and
// a tone the output interrupted is presented again.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audiometry/freq_band.hpp"
#include "audiometry/session_replay.hpp"
#include "audiometry/tone_list_dynamic.hpp"
#include "audiometry/tone_list_screening.hpp"
#include "game/test_tones.hpp"
#include "gameflow_scene_fixture.hpp"
#include "platform/core/console.hpp"

namespace {

using game::ToneLoopState;
using gameflow_testing::GameScene;
using ORVHearingHelpers::LogItemName;

/// The Information entries of the scene's tone list that begin with `prefix`.
std::vector<std::string> Notes(GameScene& t, const std::string& prefix) {
  std::vector<std::string> notes;
  for (const auto& item : t.flow().toneList->ListLog.Items()) {
    if (item->Name() != LogItemName::Information) continue;
    const std::string* text = item->Value().GetORVValue().As<std::string>();
    if (text && text->rfind(prefix, 0) == 0) notes.push_back(*text);
  }
  return notes;
}

/// The presented tones of a list, each with its time and touches, in order.
std::vector<std::string> Presented(const ORVHearingHelpers::ORVAudioToneList& list) {
  std::vector<std::string> tones;
  for (const auto& tone : list.ListOfTones) {
    if (tone && tone->TimeOfPresentation != ORVUtilities::DateTime::MinValue())
      tones.push_back(tone->Key() + " " +
                      std::to_string(tone->TimeOfPresentation.ToUniversalTime().Ticks()) + " " +
                      std::to_string(tone->ListOfTouches.size()));
  }
  std::sort(tones.begin(), tones.end());
  return tones;
}

// With a headset that adds 1.2 s (the device was told so), the window runs
// from the audible start: a touch 1.45 s after it is heard, 1.55 s after is
// not, though both come long after the frame that started the tone.
TEST(ToneOnset, TheWindowOpensWhenTheToneReachesTheEar) {
  constexpr double kLatency = 1.2;
  struct Case {
    double afterAudibleStart;
    bool heard;
  };
  for (const Case c : {Case{1.45, true}, Case{1.55, false}}) {
    SCOPED_TRACE(c.afterAudibleStart);
    GameScene t;
    t.h.audio().SetOutputLatency(kLatency);
    t.StartRound(0, 0);
    t.flow().successfulCaptureTime = 1.5f;
    ASSERT_TRUE(t.RunUntilToneStarts());
    const auto tone = t.flow().tone;
    const double started = t.now();
    const double audible = t.flow().timer;
    EXPECT_GE(audible - started, kLatency);
    EXPECT_LE(audible - started, kLatency + 0.010 + 1e-9) << "a block of the device's buffer";
    const double delayMs =
        (tone->TimeOfPresentation - t.h.app.time().wallClock).TotalMilliseconds();
    EXPECT_NEAR(delayMs, (audible - started) * 1000, 1e-3);
    const auto delays = Notes(t, "Output delay of tone " + tone->Key() + ": ");
    ASSERT_EQ(delays.size(), 1u);
    EXPECT_NE(delays[0].find(" ms from the frame that started it to the output"), std::string::npos)
        << delays[0];

    t.h.input().TapAt(audible + c.afterAudibleStart, {400, 300});
    ASSERT_TRUE(t.RunUntil([&] { return !tone->ListOfTouches.empty(); }, 5));
    EXPECT_EQ(tone->Heard(), c.heard);
    // The game's own period runs from the audible start as well.
    EXPECT_EQ(t.flow().toneLoopState, c.heard ? ToneLoopState::sounding : ToneLoopState::tooSlow);
  }
}

// A game without sound (no output opened) still plays its rounds: each tone
// at its frame's time, the log saying that no delay is known.
TEST(ToneOnset, WithoutAnOpenOutputEachToneTakesItsFramesTime) {
  GameScene t;
  t.h.audio().Close();
  t.StartRound(0, 0);
  t.flow().successfulCaptureTime = 0.3f;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(t.RunUntilToneStarts()) << "tone " << i;
    EXPECT_TRUE(t.flow().tone->TimeOfPresentation == t.h.app.time().wallClock);
    ASSERT_TRUE(t.RunUntil([&] { return !t.Sounding(); }, 5));
  }
  const auto delays = Notes(t, "Output delay of tone ");
  ASSERT_EQ(delays.size(), 3u);
  EXPECT_NE(delays[0].find("not known (the audio device tells no time)"), std::string::npos)
      << delays[0];
}

// Every game mode refuses a tone whose level has no calibrated clip: nothing
// plays (least of all the loudest clip, which the old lookup fell back to),
// the round ends, its log says why, and the test says it cannot go on.
TEST(ToneOnset, AToneWithoutACalibratedClipIsRefusedInEveryMode) {
  struct Mode {
    const char* name;
    void (game::Gameflow::*choose)();
    int round;
  };
  const Mode modes[] = {{"classic", &game::Gameflow::setClassicMode, 1},
                        {"quick", &game::Gameflow::setQuickMode, 1},
                        {"functional", &game::Gameflow::setFunctionalMode, 1},
                        {"screening", &game::Gameflow::setScreeningMode, 0}};
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    GameScene t;
    (t.flow().*mode.choose)();
    t.flow().setToneList();  // the mode's own list
    ASSERT_EQ(t.flow().sessionProblem, "");
    // Levels between the clips' (a list edited by hand, a mode that asks
    // for 25 dB HL): the list plans them, the game must not play them.
    auto& list = *t.flow().toneList;
    list.SoundLevelList = {25, 35, 45, 55};
    // The screening list's own level above the table: no clip is turned
    // down to it, and none is turned up.
    if (auto* screening =
            dynamic_cast<ORVHearingHelpersScreening::ORVAudioToneListScreening*>(&list)) {
      screening->ScreeningLevelDB = 65;
      screening->LowFrequencyLevelDB = 65;
    }
    list.InitSession();
    t.flow().toneIntervalLowLimit = t.flow().toneIntervalHighLimit = 0.2f;
    t.flow().numFliesPerTone = 0;
    t.flow().currentRound = mode.round;
    t.flow().goNextRound();
    platform::ConsoleCapture console;
    ASSERT_TRUE(t.RunUntil([&] { return t.flow().gameState != game::gamestate::game; }, 10));

    EXPECT_EQ(t.flow().toneAudio->PlayCount(), 0u) << "no tone played";
    EXPECT_FALSE(t.flow().toneAudio->Clip() == t.flow().testTones->tTone.front());
    EXPECT_EQ(t.LogEntries(LogItemName::LogCurrentTonePlay), 0u);
    EXPECT_EQ(t.flow().sessionProblem.rfind(
                  "This test cannot go on with these settings: no calibrated tone for ", 0),
              0u)
        << t.flow().sessionProblem;
    EXPECT_EQ(Notes(t, "Tone refused: ").size(), 1u);
    EXPECT_FALSE(console.Texts(platform::LogLevel::Error).empty());
  }
  // The clip table itself has no stand-in for a value it lacks.
  GameScene t;
  for (const auto& [hz, db] : std::vector<std::pair<int, int>>{{1000, 25}, {8000, 65}, {750, 60}}) {
    EXPECT_EQ(t.flow().testTones->Clip(hz, db), nullptr) << hz << " Hz " << db << " dB";
  }
}

// A level between the clips' is played only where a screening list screens
// a frequency at it: from the next louder clip of that frequency, turned
// down by exactly the difference. Any other such tone has no clip.
TEST(ToneOnset, OnlyAScreeningListsOwnLevelIsTakenDownFromTheNextLouderClip) {
  struct Case {
    const char* what;
    bool screening;
    int screeningLevelDb;
    int hz;
    int db;
    int clipDb;  // 0: refused
    float gainDb;
  };
  const Case cases[] = {
      {"a clip of the table", false, 0, 1000, 20, 20, 0},
      {"a clip of the table, screening", true, 20, 4000, 20, 20, 0},
      {"500 Hz at its screening level", true, 20, 500, 25, 30, -5},
      {"a screening level of 15", true, 15, 2000, 15, 20, -5},
      {"a screening level of 10", true, 10, 1000, 10, 20, -10},
      {"500 Hz at 25 without a screening list", false, 0, 500, 25, 0, 0},
      {"not the level screened at 1000 Hz", true, 20, 1000, 25, 0, 0},
      {"not the level screened at 500 Hz", true, 20, 500, 35, 0, 0},
      {"a screening level above the table", true, 65, 1000, 65, 0, 0},
      {"a frequency without clips", true, 20, 750, 20, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameScene t;
    (t.flow().*
     (c.screening ? &game::Gameflow::setScreeningMode : &game::Gameflow::setClassicMode))();
    t.flow().setToneList();
    if (c.screening) {
      auto* list = dynamic_cast<ORVHearingHelpersScreening::ORVAudioToneListScreening*>(
          t.flow().toneList.get());
      ASSERT_NE(list, nullptr);
      list->ScreeningLevelDB = c.screeningLevelDb;
    }
    const ORVHearingHelpers::ORVAudioTone tone(ORVHearingHelpers::EarSide::Left, c.hz, c.db, 300,
                                               0);
    const game::TestToneChoice choice = t.flow().TestToneFor(tone);
    if (c.clipDb == 0) {
      EXPECT_EQ(choice.clip, nullptr);
      continue;
    }
    EXPECT_EQ(choice.clip, t.flow().testTones->Clip(c.hz, c.clipDb));
    ASSERT_NE(choice.clip, nullptr);
    EXPECT_EQ(choice.gainDb, c.gainDb);
  }
}

// An underrun while a tone sounds: that presentation is withdrawn (its time
// and touches cleared, an Information entry), the same tone comes again
// after a new wait, the round counts it, and a replay of the log agrees.
TEST(ToneOnset, AnUnderrunInsideAToneMakesItBePresentedAgain) {
  struct Mode {
    const char* name;
    void (game::Gameflow::*choose)();
  };
  for (const Mode mode : {Mode{"classic", &game::Gameflow::setClassicMode},
                          Mode{"quick", &game::Gameflow::setQuickMode}}) {
    SCOPED_TRACE(mode.name);
    GameScene t;
    (t.flow().*mode.choose)();
    t.flow().toneIntervalLowLimit = t.flow().toneIntervalHighLimit = 0.5f;
    t.flow().numFliesPerTone = 0;
    t.flow().currentRound = 1;
    t.flow().goNextRound();
    ASSERT_TRUE(t.RunUntilToneStarts());
    const auto tone = t.flow().tone;
    const std::string key = tone->Key();
    t.h.RunFor(0.2);
    t.Touch();  // an answer to the broken presentation
    ASSERT_FALSE(tone->ListOfTouches.empty());
    t.h.audio().SimulateUnderrun(3);  // 30 ms of silence inside the tone
    ASSERT_TRUE(t.RunUntil([&] { return t.flow().toneLoopState == ToneLoopState::waiting; }, 1));
    EXPECT_TRUE(tone->TimeOfPresentation == ORVUtilities::DateTime::MinValue());
    EXPECT_TRUE(tone->ListOfTouches.empty());
    const auto notes = Notes(t, "Tone interrupted: " + key + ": ");
    ASSERT_EQ(notes.size(), 1u);

    ASSERT_TRUE(t.RunUntilToneStarts());
    EXPECT_EQ(t.flow().tone, tone) << "the same tone again";
    EXPECT_EQ(t.LogEntries(LogItemName::LogCurrentTonePlay), 2u);
    EXPECT_EQ(t.LogEntries(LogItemName::GetNextToneForRound), 1u) << "nothing fetched meanwhile";
    if (auto* dynamic = dynamic_cast<ORVHearingHelpersDynamic::ORVAudioToneListDynamic*>(
            t.flow().toneList.get())) {
      std::size_t inBands = 0;
      for (const auto& band : *dynamic->FreqBandList) {
        inBands += static_cast<std::size_t>(
            std::count(band->ToneList.begin(), band->ToneList.end(), tone));
      }
      EXPECT_EQ(inBands, 1u) << "its staircase counts it once";
    }

    ASSERT_TRUE(t.RunUntil([&] { return t.flow().gameState != game::gamestate::game; }, 600));
    const auto rounds = Notes(t, "Audio output in round 2: ");
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0],
              "Audio output in round 2: underruns 1 (30.0 ms of silence), tones presented again 1");
    const auto replayed = ORVHearingHelpers::ReplaySessionLog(t.flow().toneList->SessionLog());
    ASSERT_TRUE(replayed);
    EXPECT_EQ(Presented(*replayed), Presented(*t.flow().toneList));
  }
}

}  // namespace

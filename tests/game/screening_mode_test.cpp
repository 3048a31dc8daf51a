// The screening mode through the real game loop: a scripted child answers
// each tone as a case asks, and the screen comes out by its rule (two heard
// of up to four; a frequency not passed screened again after a short
// re-instruction; an ear not passing where its rescreen fails too, then a
// threshold search there), and a touch in a release without a tone earns
// nothing and counts as a false touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "assets/calibrated_tones.hpp"
#include "audiometry/guideline_verdict.hpp"
#include "audiometry/tone_list_screening.hpp"
#include "audiometry/touch_reliability.hpp"
#include "base/thread_safe_random.hpp"
#include "game/net_trigger_catch.hpp"
#include "game/test_tones.hpp"
#include "game_sim/headless_play.hpp"
#include "gameflow_scene_fixture.hpp"
#include "results/verdict_words.hpp"
#include "simulation/listener_profile.hpp"

namespace {

using gameflow_testing::GameScene;
using ORVHearingHelpers::EarSide;
using ORVHearingHelpersScreening::ORVAudioToneListScreening;
using ORVHearingHelpersScreening::ScreenOutcome;
using Key = std::pair<EarSide, int>;

struct Heard {
  /// Which presentations of a frequency (counted from 1, rescreens and the
  /// search included) the child does not answer; every other one it answers.
  std::map<Key, std::set<int>> missed;
  /// Frequencies it never answers below this level (dB HL), searched or not.
  std::map<Key, int> hearsFrom;
  bool touchesCatchReleases = false;
};

struct Played {
  std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> list;
  std::map<Key, int> presented;
  int rescreenLines = 0;
  /// Rescreens whose tone waited for the re-instruction said at its release.
  int rescreenLinesSaid = 0;
  /// The channel's clip level and gain at the first 500 Hz tone (0: none played).
  int clipLevelAt500 = 0;
  float gainAt500 = 0;
  int catchReleases = 0;
  int catchesDuringCatchReleases = 0;
  bool swipedInACatchRelease = false;
};

// Screening mode, round 1 started as the tutorial's end starts it, then the
// child's answers frame by frame until the round is over.
Played Play(const Heard& child, uint64_t seed, bool with500Hz = false) {
  ORVUtilities::ThreadSafeRandom::ThisThreadsRandom().Seed(seed);
  GameScene g;
  Played played;
  game::Gameflow& flow = g.flow();
  flow.setScreeningMode();
  flow.toneIntervalLowLimit = flow.toneIntervalHighLimit = 1.0f;
  flow.tonesToUse[0] = with500Hz;
  flow.resetGame();
  std::shared_ptr<ORVHearingHelpers::ORVAudioTone> released;
  played.list = flow.toneList;
  bool answered = false;
  int catchJar = 0;
  auto state = game::ToneLoopState::waiting;
  double touchAt = -1;
  double lastTouch = -1;
  const bool over = g.RunUntil(
      [&] {
        if (flow.gameState != game::gamestate::game) return true;
        if (flow.tone && flow.tone != released) {
          released = flow.tone;
          const auto line = GameScene::SpokenLine(flow.voAudio->Clip());
          if (released->Rescreen && line == assets::VoiceLine::rescreenListen &&
              flow.voDur >= gameflow_testing::VoiceLineSeconds(assets::VoiceLine::rescreenListen)) {
            ++played.rescreenLinesSaid;
          }
        }
        const auto now = flow.toneLoopState;
        if (now != state) {
          if (now == game::ToneLoopState::sounding) {
            const Key key{flow.tone->Ear, flow.tone->FreqHz};
            if (key.second == 500 && played.clipLevelAt500 == 0) {
              const auto& table = flow.testTones->tTone;
              const auto at = std::find(table.begin(), table.end(), flow.toneAudio->Clip());
              if (at != table.end())
                played.clipLevelAt500 =
                    assets::TestToneAt(static_cast<int>(at - table.begin()))->levelDb;
              played.gainAt500 = flow.toneAudio->Volume();
            }
            const int n = ++played.presented[key];
            const auto missed = child.missed.find(key);
            const auto from = child.hearsFrom.find(key);
            const bool miss = (missed != child.missed.end() && missed->second.count(n) > 0) ||
                              (from != child.hearsFrom.end() && flow.tone->LevelDB < from->second);
            touchAt = miss ? -1 : g.now() + 0.5;
            answered = false;
          }
          if (now == game::ToneLoopState::catchRelease) {
            ++played.catchReleases;
            catchJar = static_cast<int>(g.scene().FindGameObjectsWithTag("JarBug").size());
            touchAt = child.touchesCatchReleases ? g.now() + 0.5 : -1;
            answered = false;
          }
          state = now;
        }
        // A swipe that caught nothing: the child swipes again, as children do.
        if (flow.toneLoopState == game::ToneLoopState::sounding && flow.clicked &&
            g.now() > lastTouch + 0.8) {
          lastTouch = g.now();
          g.Touch();
          return false;
        }
        if (!answered && touchAt >= 0 && g.now() >= touchAt) {
          answered = true;
          lastTouch = g.now();
          const bool inCatch = flow.toneLoopState == game::ToneLoopState::catchRelease;
          g.Touch();
          if (inCatch && flow.netScript && flow.netScript->canCatch)
            played.swipedInACatchRelease = true;
          return false;
        }
        if (flow.toneLoopState == game::ToneLoopState::catchRelease &&
            static_cast<int>(g.scene().FindGameObjectsWithTag("JarBug").size()) > catchJar) {
          ++played.catchesDuringCatchReleases;
        }
        return false;
      },
      1200);
  EXPECT_TRUE(over) << "the screening did not end";
  // Each rescreen's first tone had the re-instruction said before it.
  for (const auto& tone : played.list->ListOfTones) played.rescreenLines += tone->Rescreen ? 1 : 0;
  return played;
}

const std::vector<Key> kAll = {{EarSide::Left, 1000},  {EarSide::Left, 2000},
                               {EarSide::Left, 4000},  {EarSide::Right, 1000},
                               {EarSide::Right, 2000}, {EarSide::Right, 4000}};

ORVAudioToneListScreening& Screening(const Played& p) {
  return dynamic_cast<ORVAudioToneListScreening&>(*p.list);
}

TEST(ScreeningMode, EveryFrequencyHeardTwicePassesOnTwoTones) {
  const Played p = Play({}, 11);
  for (const Key& k : kAll) {
    EXPECT_EQ(p.presented.at(k), 2) << to_string(k.first) << " " << k.second;
    EXPECT_EQ(Screening(p).Outcome(k.first, k.second), ScreenOutcome::passed);
  }
  EXPECT_EQ(p.rescreenLines, 0);
  EXPECT_EQ(p.rescreenLinesSaid, 0);
  const auto results = p.list->GetResults();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->GameMode, ORVHearingHelpers::ORVAudioToneList::ToneListType::ScreeningList);
  EXPECT_EQ(results::VerdictLine(results),
            "Pass: 20 dB HL heard at 1000, 2000 and 4000 Hz in both ears.");
  EXPECT_EQ(results->ThresholdsLeft, (std::vector<int>{15, 15, 15}));
}

TEST(ScreeningMode, AFrequencyHeardOnceIsScreenedAgainAfterAReInstruction) {
  // Left 2000 Hz: heard at the first tone only, so it can no longer pass
  // after its fourth; its rescreen is heard twice.
  Heard child;
  child.missed[{EarSide::Left, 2000}] = {2, 3, 4};
  const Played p = Play(child, 12);
  EXPECT_EQ(p.presented.at({EarSide::Left, 2000}), 6);
  EXPECT_EQ(p.rescreenLines, 1);
  EXPECT_EQ(p.rescreenLinesSaid, 1);
  EXPECT_EQ(Screening(p).Outcome(EarSide::Left, 2000), ScreenOutcome::passed);
  // The rescreen's first tone waited for the line: it is in the log with its mark.
  bool marked = false;
  for (const auto& tone : p.list->ListOfTones) {
    if (tone->Rescreen) {
      marked = true;
      EXPECT_EQ(tone->Ear, EarSide::Left);
      EXPECT_EQ(tone->FreqHz, 2000);
    }
  }
  EXPECT_TRUE(marked);
  EXPECT_EQ(ORVHearingHelpers::GuidelineVerdictOf(*p.list->GetResults()).outcome,
            ORVHearingHelpers::GuidelineVerdict::Outcome::pass);
}

TEST(ScreeningMode, AMissAtOneFrequencyInOneEarRefersItAndSearchesItsThreshold) {
  // Right 4000 Hz is heard from 50 dB HL up only.
  Heard child;
  child.hearsFrom[{EarSide::Right, 4000}] = 50;
  const Played p = Play(child, 13);
  EXPECT_EQ(Screening(p).Outcome(EarSide::Right, 4000), ScreenOutcome::notPassed);
  EXPECT_EQ(p.rescreenLines, 1);
  // Three misses in its screen, three in its rescreen, then the search.
  EXPECT_GT(p.presented.at({EarSide::Right, 4000}), 6);
  const auto results = p.list->GetResults();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->ScreenNotPassedRight, (std::vector<int>{4000}));
  EXPECT_TRUE(results->ScreenNotPassedLeft.empty());
  // The search's staircase on 20 to 60 dB HL: not heard at 40, heard at 50.
  EXPECT_EQ(results->ThresholdsRight.back(), 45);
  EXPECT_EQ(results::VerdictLine(results),
            "Refer: 20 dB HL not heard in the right ear at 4000 Hz. Please see a hearing "
            "specialist.");
  EXPECT_NE(p.list->SummarizeSessionScoreString(false).find("Refer: Right 4000 Hz not heard."),
            std::string::npos);
}

TEST(ScreeningMode, FiveHundredHertzIsScreenedAtItsOwnLevelFromTheNextLouderClip) {
  const Played p = Play({}, 15, true);
  EXPECT_EQ(p.presented.at({EarSide::Left, 500}), 2);
  // 25 dB HL: the 30 dB HL clip 5 dB down.
  EXPECT_EQ(p.clipLevelAt500, 30);
  EXPECT_NEAR(p.gainAt500, 0.5623f, 0.001f);
  const auto results = p.list->GetResults();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->ThresholdsFreq, (std::vector<int>{500, 1000, 2000, 4000}));
  EXPECT_EQ(results->ThresholdsLeft.front(), 20);
  EXPECT_EQ(results::VerdictLine(results),
            "Pass: 20 dB HL heard at 500, 1000, 2000 and 4000 Hz (500 Hz at 25 dB HL) in both "
            "ears.");
}

TEST(ScreeningMode, ATouchInAReleaseWithoutAToneEarnsNothingAndIsAFalseTouch) {
  Heard child;
  child.touchesCatchReleases = true;
  const Played p = Play(child, 14);
  ASSERT_GT(p.catchReleases, 0) << "this seed's screening had no catch release";
  EXPECT_FALSE(p.swipedInACatchRelease);
  EXPECT_EQ(p.catchesDuringCatchReleases, 0);
  const auto touches = ORVHearingHelpers::TouchReliabilityOf(p.list->ListLog, p.list->Age);
  EXPECT_EQ(touches.catchReleases, p.catchReleases);
  EXPECT_EQ(touches.catchReleasesTouched, p.catchReleases);
  EXPECT_EQ(touches.falseTouches, p.catchReleases);
  // Nothing heard is counted for it: every frequency still passes on two.
  for (const Key& k : kAll) EXPECT_EQ(p.presented.at(k), 2);
}

}  // namespace

namespace {

// A child who played the screening before (its ID typed again) gets the
// short tutorial; a new child the full one.
TEST(ScreeningMode, AChildWhoPlayedBeforeHasTheShortTutorial) {
  // Two children on one tablet: the same ID twice, or each its own ("sim-"
  // and the seed).
  const auto minutesOf = [](const std::string& sessionID) {
    testing_support::HeadlessApp h;
    game_sim::ChildOptions options;
    options.method = simulation::Method::Screening;
    options.profile = *simulation::ProfileByName("normal");
    options.profile.behaviour = simulation::IdealBehaviour();
    options.seed = 21;
    options.sessions = 2;
    options.tester.sessionID = sessionID;
    std::vector<double> minutes;
    options.onTestEnd = [&](const game_sim::PlayedTest& test) { minutes.push_back(test.minutes); };
    EXPECT_EQ(game_sim::PlayWholeTests(h.app, options).problem, "");
    return minutes;
  };
  const auto again = minutesOf("A1");
  ASSERT_EQ(again.size(), 2u);
  // The full tutorial runs more than a minute, the short one about 20 s.
  EXPECT_LT(again[1], again[0] - 0.6) << again[0] << " then " << again[1] << " min";
  const auto twoChildren = minutesOf("");
  ASSERT_EQ(twoChildren.size(), 2u);
  EXPECT_GT(twoChildren[1], again[1] + 0.6) << "a new child has the whole tutorial";
}

}  // namespace

// The end of a round: count-up, validation, the failed round offered again,
// the end of the test, and fewer rounds chosen between rounds.
#include "gameflow_scene_fixture.hpp"
#include "platform/store/store.hpp"
#include "platform/ui/ui.hpp"
#include "results/archive_results.hpp"

namespace {

using game::gamestate;
using gameflow_testing::GameSceneTest;

class RoundEndTest : public GameSceneTest {};

TEST_F(RoundEndTest, CountUpInStepsOf150ThenTheSuccessPopUp) {
  struct Case {
    int score;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {1000, {"150", "300", "450", "600", "750", "900", "1000"}},
      {0, {}},
  };
  for (const Case& c : cases) {
    GameScene t;
    t.StartRound(0, 0);
    t.flow().score = c.score;
    t.flow().roundFinished();
    t.flow().validatedRound = true;  // as if the check had passed
    std::vector<std::string> shown;
    while (!t.flow().scoreCounted) {
      t.h.RunFrames(1);
      if (!t.flow().scoreCounted) shown.push_back(t.flow().scoreCounterText->text);
    }
    EXPECT_EQ(shown, c.shown) << c.score;
    EXPECT_EQ(t.Count("LevelSuccess"), 1u) << c.score;
    t.h.RunFrames(1);
    EXPECT_EQ(t.flow().gameState, gamestate::levelSelect);
    EXPECT_EQ(t.flow().currentRound, 1);
    // Gone again, or a school year of rounds would keep them all.
    t.h.RunFor(1.5);
    EXPECT_EQ(t.Count("LevelSuccess"), 0u) << c.score;
  }
}

TEST_F(RoundEndTest, ARoundWithoutATouchIsStoredAsZeroAndOfferedAgain) {
  StartRound(1, 0);
  flow().successfulCaptureTime = 0.3f;
  flow().toneIntervalLowLimit = flow().toneIntervalHighLimit = 0.1f;
  flow().roundScores[1] = 555;
  ASSERT_TRUE(RunUntil([&] { return flow().gameState == gamestate::levelSelect; }, 600));
  EXPECT_EQ(flow().roundScores[1], 0);
  EXPECT_EQ(flow().currentRound, 1) << "the same round is offered again";
  EXPECT_FALSE(flow().scoreCounterGO->activeSelf());
  EXPECT_GT(built.menus->hamburgerShown, 0);
}

TEST_F(RoundEndTest, TheLastRoundEndsInScoringWithTheResultsStoredOnceMore) {
  flow().setClassicMode();
  flow().numRounds = 1;
  flow().resetAndLevelSelect();
  flow().toneComboNumTimes = 1;
  flow().currentRound = 0;
  flow().goNextRound();
  flow().score = 300;
  flow().roundFinished();
  flow().validatedRound = true;
  ASSERT_TRUE(RunUntil([&] { return flow().gameState == gamestate::scoring; }, 5));
  EXPECT_FALSE(flow().updatedResults);
  EXPECT_TRUE(flow().resultsGO->activeSelf());
  EXPECT_TRUE(flow().resultStarsGO->activeSelf());
  h.RunFrames(1);
  EXPECT_TRUE(flow().updatedResults);
  EXPECT_TRUE(flow().fireworks->activeSelf());
  EXPECT_EQ(h.app.store().Load<std::string>("orvSettings.txt?tag=sessionLog"),
            flow().toneList->SessionLog());
  EXPECT_EQ(results::ArchiveResults::ResultsArchiveCount(h.app.store()), 1);
  EXPECT_EQ(h.clipboard().GetText(), flow().resultsHistory);
}

TEST_F(RoundEndTest, FewerRoundsChosenBetweenRounds) {
  struct Case {
    int currentRound;
    int newRounds;
    gamestate after;
    int round;
  };
  const Case cases[] = {
      {1, 3, gamestate::levelSelect, 1},  // still inside
      {3, 3, gamestate::scoring, 3},      // past the new last round: the test is over
      {4, 2, gamestate::scoring, 2},
  };
  for (const Case& c : cases) {
    GameScene t;
    t.flow().setClassicMode();
    t.flow().currentRound = c.currentRound;
    t.flow().numRounds = c.newRounds;
    t.flow().goLevelSelect();
    EXPECT_EQ(t.flow().gameState, c.after) << c.currentRound << " of " << c.newRounds;
    EXPECT_EQ(t.flow().currentRound, c.round);
    EXPECT_EQ(t.flow().roundScores.size(), static_cast<std::size_t>(c.newRounds));
  }
}

}  // namespace

// Start-up, the title screen and the first visit of the mode selection.
#include "game/spin.hpp"
#include "gameflow_scene_fixture.hpp"
#include "platform/store/store.hpp"

namespace {

using game::gamestate;
using gameflow_testing::GameSceneTest;

class TitleTest : public GameSceneTest {};

TEST_F(TitleTest, StartUpEndsOnTheTitleScreenWithAnUnconfiguredClassicList) {
  EXPECT_EQ(flow().gameState, gamestate::titleScreen);
  ASSERT_TRUE(flow().toneList);
  EXPECT_EQ(flow().toneList->MyToneListType,
            ORVHearingHelpers::ORVAudioToneList::ToneListType::StaticRandomList);
  EXPECT_EQ(flow().roundScores.size(), static_cast<std::size_t>(flow().numRounds));
  EXPECT_FALSE(flow().net->activeSelf());
  EXPECT_FALSE(flow().lantern->activeSelf());
  EXPECT_EQ(flow().curResultsScreen, game::ResultScreenOptions::original);
}

TEST_F(TitleTest, LeavesOnATouchOrAfterFifteenSeconds) {
  struct Case {
    double touchAt;  // < 0: no touch
    double leftBy;
  };
  for (const Case c : {Case{-1, 15.0}, Case{3.0, 3.0}}) {
    gameflow_testing::GameScene fresh;
    fresh.h.RunFor(c.touchAt < 0 ? 14.9 : c.touchAt);
    EXPECT_EQ(fresh.flow().gameState, gamestate::titleScreen) << c.touchAt;
    if (c.touchAt >= 0) fresh.Touch();
    fresh.h.RunFor(c.touchAt < 0 ? 0.2 : 0.0);
    fresh.h.RunFrames(1);
    EXPECT_EQ(fresh.flow().gameState, gamestate::modeSelect) << c.touchAt;
    EXPECT_NEAR(fresh.now(), c.leftBy, 0.25) << c.touchAt;
    EXPECT_FALSE(fresh.flow().titleCam->activeSelf());
    EXPECT_TRUE(fresh.flow().gameCam->activeSelf());
  }
}

// The canoe camera's spin, found at start-up, turns it in the tutorial and
// in play only.
TEST_F(TitleTest, TheCanoeCameraTurnsInTheTutorialAndInPlayOnly) {
  auto* spin = flow().canoeCam->GetComponent<game::Spin>();
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(flow().canoeCamMove, spin);
  EXPECT_FALSE(spin->enabled());
  Touch();  // leaves the title: the canoe camera is shown
  ASSERT_TRUE(flow().canoeCam->activeSelf());
  flow().setClassicMode();
  h.RunFrames(2);
  EXPECT_EQ(flow().gameState, gamestate::levelSelect);
  EXPECT_FALSE(spin->enabled());

  flow().launchWave(0);
  const float before = flow().canoeCam->rotation().y;
  h.RunFor(1.0);
  EXPECT_EQ(flow().gameState, gamestate::intro);
  EXPECT_TRUE(spin->enabled());
  EXPECT_NE(flow().canoeCam->rotation().y, before) << "it turns";

  flow().resetGame();
  h.RunFrames(2);
  EXPECT_EQ(flow().gameState, gamestate::game);
  EXPECT_TRUE(spin->enabled());
  flow().roundFinished();
  EXPECT_FALSE(spin->enabled());
}

TEST_F(TitleTest, FirstRunAsksForHeadphonesOnceAndStoresTheCalibration) {
  ASSERT_EQ(flow().calibrationSetting, 999);
  flow().goModeSelect();
  EXPECT_EQ(flow().calibrationSetting, 100);
  EXPECT_EQ(built.menus->headphonesMenuShown, 1);
  EXPECT_EQ(built.menus->headphonesSaved, 1);
  EXPECT_TRUE(built.menus->hpBackButModeSelect->activeSelf());
  EXPECT_TRUE(h.app.store().Exists("orvSettings.txt?tag=calibrationSetting"));

  flow().goModeSelect();
  EXPECT_EQ(built.menus->headphonesMenuShown, 1) << "asked once only";
  EXPECT_EQ(built.menus->headphonesSaved, 1);
  EXPECT_EQ(built.menus->modeSelectShown, 2);
}

}  // namespace

namespace {

// The names the logs, the browser page and the console show; a number for a
// value without a name.
TEST(GameEnumerations, AreWrittenByTheirNames) {
  EXPECT_EQ(game::to_string(gamestate::intro), "intro");
  EXPECT_EQ(game::to_string(gamestate::scoreCount), "scoreCount");
  EXPECT_EQ(game::to_string(gamestate::modeSelect), "modeSelect");
  EXPECT_EQ(game::to_string(static_cast<gamestate>(9)), "9");
  EXPECT_EQ(game::to_string(game::gamemode::classicMode), "classicMode");
  EXPECT_EQ(game::to_string(game::gamemode::speechMode), "speechMode");
  EXPECT_EQ(game::to_string(static_cast<game::gamemode>(-1)), "-1");
  EXPECT_EQ(game::to_string(game::ResultScreenOptions::simplified), "simplified");
  EXPECT_EQ(game::to_string(game::ResultScreenOptions::original), "original");
}

}  // namespace

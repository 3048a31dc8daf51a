// The drawn game in a window on the virtual X display, played in real time by
// a PersonPlayer whose taps are SDL finger events: the way a child's and a
// screener's touches reach the game on a tablet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/gameflow.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "screen_player.hpp"
#include "settings/menus.hpp"
#include "simulation/listener_profile.hpp"

namespace {

using screen_test::ScreenPlayer;

game_sim::PlayerOptions Child() {
  game_sim::PlayerOptions options;
  options.profile = *simulation::ProfileByName("mild");
  options.method = simulation::Method::Functional;
  options.screenerPause = 1.0;
  options.seed = 5;
  return options;
}

game::Gameflow* Flow(ScreenPlayer& game) {
  platform::GameObject* object = game.app->scene().Find("GameFlow");
  return object ? object->GetComponent<game::Gameflow>() : nullptr;
}

class PersonOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under xvfb-run)";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

// One tap on the title, the headphones and the mode chosen, then the options
// over the round selection and back: the lantern's first finger tap starts
// the round.
TEST_F(PersonOnScreen, TheLanternsFirstTapAfterTheOptionsStartsTheRound) {
  ScreenPlayer game(Child());
  if (!game.ok()) GTEST_SKIP() << "no window: " << game.whyNot();
  ASSERT_TRUE(game.RunUntil(
      [&] {
        const game::Gameflow* flow = Flow(game);
        // Past the screener's screen, which the player leaves without an ID.
        const platform::GameObject* screener = game.app->scene().Find("ScreenerMenu");
        return flow && flow->gameState == game::gamestate::levelSelect &&
               (screener == nullptr || !screener->activeInHierarchy());
      },
      60))
      << "never reached the round selection";
  game.player->Hold(true);
  game.Run(1.0);
  for (const char* button : {"MenuButton", "BackButton"}) {
    ASSERT_TRUE(game.player->Press(button)) << button;
    game.Run(1.0);
  }
  ASSERT_TRUE(game.player->Press("RoundButton"));
  game.Run(0.5);
  EXPECT_EQ(Flow(game)->gameState, game::gamestate::intro) << "the first tap was lost";
}

}  // namespace

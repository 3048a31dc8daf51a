// The menus' labels scale with their buttons: on the 16:9 layout as drawn,
// on a wide phone with the screen's height, and on a screen held upright
// (whose buttons are far taller than wide) as large as they fit, not at the
// width's small scale.
#include <gtest/gtest.h>

#include <string>

#include "common/headless_app.hpp"
#include "game/gameflow.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/build_game.hpp"
#include "settings/menus.hpp"

namespace {

struct Shown {
  float fontSize = 0;
  platform::Rect button;
};

// The mode selection's "Quick test" button and its label on a screen of `size`.
Shown QuickButtonOn(platform::Vector2 size) {
  platform::headless::HeadlessConfig config = platform::headless::DefaultHeadlessConfig();
  config.frameSize = size;
  testing_support::HeadlessApp h(config, scenes::GameAppConfig());
  scenes::BuildGame(h.app);
  h.RunFrames(20);
  h.input().TapAt(h.app.time().time, {20, 20});
  for (int i = 0; i < 600 && h.app.scene().buildIndex() != 1; ++i) h.RunFrames(1);
  h.RunFrames(30);
  auto* flow = h.scene().Find("GameFlow")->GetComponent<game::Gameflow>();
  flow->goModeSelect();
  auto* menus = h.scene().Find("MenuCanvas")->GetComponent<settings::Menus>();
  menus->closeOpenPanel();
  h.RunFrames(3);
  const platform::GameObject* button = menus->modeMenuGO->FindChild("QuickButton");
  if (button == nullptr || !button->activeInHierarchy()) return {};
  const auto* label = button->FindChild("Text")->GetComponent<platform::Text>();
  return {label->fontSize, button->GetComponent<platform::Button>()->ScreenRect()};
}

TEST(MenuLabels, GrowWithTheirButtons) {
  const Shown layout = QuickButtonOn({1280, 720});
  EXPECT_FLOAT_EQ(layout.fontSize, 30) << "as laid out";
  // A wide phone: the screen's height sets the scale, as it did.
  const Shown wide = QuickButtonOn({2340, 1080});
  EXPECT_FLOAT_EQ(wide.fontSize, 30 * 1080.0f / 720);
  // Upright: the button is 2.3 times as tall as on the layout; its label is
  // far above the width's scale (30 x 780 / 1280 = 18 px) and fills about as
  // much of the button's height as on the layout.
  const Shown upright = QuickButtonOn({780, 1688});
  ASSERT_GT(upright.fontSize, 0);
  EXPECT_GT(upright.fontSize, 2 * 30 * 780.0f / 1280);
  EXPECT_GT(upright.fontSize / upright.button.height,
            0.7f * layout.fontSize / layout.button.height);
}

}  // namespace

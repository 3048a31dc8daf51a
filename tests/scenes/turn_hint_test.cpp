// An upright screen during the child's part of the game: the game is held
// and asks, drawn, written in the language shown and spoken, to turn the
// screen sideways; the adults' menus stay as they are.
#include <gtest/gtest.h>

#include <string>

#include "assets/voice_line.hpp"
#include "common/headless_app.hpp"
#include "game/gameflow.hpp"
#include "game/vo_clips.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/screen_frame.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/build_game.hpp"
#include "settings/menus.hpp"

namespace {

using testing_support::HeadlessApp;

constexpr platform::Vector2 kUpright{780, 1688};
constexpr platform::Vector2 kSideways{1688, 780};

bool Says(const HeadlessApp& h, const std::string& words) {
  for (const platform::ScreenPrimitive& p : h.lastFrame().primitives) {
    if (p.kind == platform::ScreenPrimitive::Kind::Text && p.text == words) return true;
  }
  return false;
}

class TurnHintTest : public ::testing::Test {
 protected:
  TurnHintTest() : h(Config(), scenes::GameAppConfig()) { scenes::BuildGame(h.app); }

  static platform::headless::HeadlessConfig Config() {
    platform::headless::HeadlessConfig config = platform::headless::DefaultHeadlessConfig();
    config.frameSize = kUpright;
    return config;
  }

  // Frames, not game time: a held game's clock stands still.
  void Frames(int n) { h.RunFrames(static_cast<uint64_t>(n)); }
  void Tap() {
    h.app.inputQueue().Push(platform::InputEvent::PointerDown({390, 1500}));
    h.app.inputQueue().Push(platform::InputEvent::PointerUp({390, 1500}));
    Frames(30);
  }
  game::Gameflow& Flow() { return *h.scene().Find("GameFlow")->GetComponent<game::Gameflow>(); }
  platform::AudioSourceComponent& Voice() {
    return *h.scene().Find("TurnHint")->GetComponent<platform::AudioSourceComponent>();
  }
  std::shared_ptr<const platform::AudioClip> Line(assets::VoiceLine line) {
    return h.scene().Find("VO")->GetComponent<game::VOClips>()->Line(line);
  }

  // From the opening screen to the round selection, upright all the way.
  void IntoTheRoundSelection() {
    Tap();
    for (int i = 0; i < 600 && h.app.scene().buildIndex() != 1; ++i) Frames(1);
    ASSERT_EQ(h.app.scene().buildIndex(), 1);
    Frames(30);
    Tap();
    ASSERT_EQ(Flow().gameState, game::gamestate::modeSelect);
    h.scene().Find("MenuCanvas")->GetComponent<settings::Menus>()->closeOpenPanel();
    Flow().setClassicMode();
    Frames(2);
    // The screener's screen asks who plays (an adult's screen: no hint); the
    // test goes on without an ID.
    EXPECT_FALSE(h.app.gameHeld());
    platform::GameObject* skip = h.scene().Find("ScreenerMenu")->FindChild("SkipEntryButton");
    ASSERT_NE(skip, nullptr);
    skip->GetComponent<platform::Button>()->onClick.Invoke();
    Frames(2);
    ASSERT_EQ(Flow().gameState, game::gamestate::levelSelect);
  }

  HeadlessApp h;
};

TEST_F(TurnHintTest, TheAdultsMenusShowNoHint) {
  Frames(10);
  EXPECT_FALSE(h.app.gameHeld()) << "opening";
  Tap();
  for (int i = 0; i < 600 && h.app.scene().buildIndex() != 1; ++i) Frames(1);
  Frames(30);
  // The title waits for a tap of its own only with a notice about the data
  // folder; the opening's tap goes on to the mode selection.
  if (Flow().gameState == game::gamestate::titleScreen) {
    EXPECT_FALSE(h.app.gameHeld()) << "title";
    Tap();
  }
  EXPECT_EQ(Flow().gameState, game::gamestate::modeSelect);
  EXPECT_FALSE(h.app.gameHeld()) << "mode selection";
  EXPECT_FALSE(Says(h, "Turn the screen on its side to play!"));
}

TEST_F(TurnHintTest, TheOptionsOpenedOverTheRoundSelectionShowNoHint) {
  IntoTheRoundSelection();
  ASSERT_TRUE(h.app.gameHeld());
  auto* menus = h.scene().Find("MenuCanvas")->GetComponent<settings::Menus>();
  menus->showOptionsMenu();
  Frames(2);
  ASSERT_FALSE(menus->roundSelectGO->activeInHierarchy());
  EXPECT_FALSE(h.app.gameHeld());
  EXPECT_FALSE(Says(h, "Turn the screen on its side to play!"));
  // The adult's menus run on the game clock (the room's noise is measured).
  const double at = h.app.time().time;
  Frames(10);
  EXPECT_GT(h.app.time().time, at);
  menus->showHamburger();
  Frames(2);
  EXPECT_TRUE(h.app.gameHeld()) << "back on the round selection";
}

TEST_F(TurnHintTest, TheChildsPartWaitsUprightAndGoesOnSideways) {
  IntoTheRoundSelection();
  ASSERT_EQ(Flow().gameState, game::gamestate::levelSelect);
  EXPECT_TRUE(h.app.gameHeld());
  EXPECT_TRUE(Says(h, "Turn the screen on its side to play!"));
  EXPECT_TRUE(Voice().IsPlaying());
  EXPECT_EQ(Voice().Clip(), Line(assets::VoiceLine::turnSideways));
  // Nothing the child does counts, and nothing moves on.
  Flow().launchWave(0);
  Frames(2);
  ASSERT_EQ(Flow().gameState, game::gamestate::intro);
  const double held = h.app.time().time;
  Tap();
  Frames(600);
  EXPECT_EQ(h.app.time().time, held);
  EXPECT_FALSE(Flow().vo01) << "the tutorial waits";
  // Turned: the hint goes and the game goes on.
  h.backend.display.Resize(kSideways);
  Frames(2);
  EXPECT_FALSE(h.app.gameHeld());
  EXPECT_FALSE(Says(h, "Turn the screen on its side to play!"));
  Frames(30);
  EXPECT_GT(h.app.time().time, held);
  EXPECT_TRUE(Flow().vo01);
  // Upright again in the middle of the tutorial: held again.
  h.backend.display.Resize(kUpright);
  Frames(2);
  EXPECT_TRUE(h.app.gameHeld());
}

TEST_F(TurnHintTest, AToneSoundingWhenTheScreenTurnsUprightIsPlayedAgain) {
  h.backend.display.Resize(kSideways);
  IntoTheRoundSelection();
  Flow().launchWave(1);
  for (int i = 0; i < 3000 && Flow().toneLoopState != game::ToneLoopState::sounding; ++i) Frames(1);
  ASSERT_EQ(Flow().toneLoopState, game::ToneLoopState::sounding);
  const auto tone = Flow().tone;
  h.backend.display.Resize(kUpright);
  Frames(2);
  EXPECT_TRUE(h.app.gameHeld());
  EXPECT_EQ(Flow().toneLoopState, game::ToneLoopState::waiting);
  EXPECT_FALSE(Flow().toneAudio->IsPlaying());
  h.backend.display.Resize(kSideways);
  for (int i = 0; i < 3000 && Flow().toneLoopState != game::ToneLoopState::sounding; ++i) Frames(1);
  EXPECT_EQ(Flow().toneLoopState, game::ToneLoopState::sounding);
  EXPECT_EQ(Flow().tone, tone) << "the same tone again";
  EXPECT_TRUE(Flow().toneAudio->IsPlaying());
}

TEST_F(TurnHintTest, InChineseItIsWrittenAndSpokenInChinese) {
  h.backend.display.Resize(kSideways);
  IntoTheRoundSelection();
  h.scene()
      .Find("MenuCanvas")
      ->GetComponent<settings::Menus>()
      ->optionsMenuGO->SendMessage("setChinese");
  Frames(2);
  EXPECT_FALSE(h.app.gameHeld());
  h.backend.display.Resize(kUpright);
  Frames(2);
  EXPECT_TRUE(h.app.gameHeld());
  EXPECT_TRUE(Says(h, "请把屏幕横过来再玩！"));
  EXPECT_EQ(
      Voice().Clip(),
      h.scene().Find("VO")->GetComponent<game::VOClips>()->voClipChinese[static_cast<std::size_t>(
          assets::VoiceLine::turnSideways)]);
}

}  // namespace

// The drawn game played from its title to the results and the next child, in
// every mode, by a screener and children who only look, listen and touch
// (game_sim::PersonPlayer): nothing calls the flow and no catch is faked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/drawn_game.hpp"
#include "game/gameflow.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/screen_frame.hpp"
#include "platform/store/store.hpp"
#include "platform/ui/ui.hpp"
#include "simulation/listener_profile.hpp"

namespace {

using game_sim::PlayerOptions;
using testing_support::DrawnGame;

PlayerOptions Children(simulation::Method method, int children, uint64_t seed = 11) {
  PlayerOptions options;
  options.method = method;
  options.profile = *simulation::ProfileByName("mild");
  options.seed = seed;
  options.children = children;
  return options;
}

struct ModeCase {
  simulation::Method method;
  const char* name;
};

class EveryMode : public ::testing::TestWithParam<ModeCase> {};

// A heard tone always leads on: no wait between two tones of a round is
// longer than the game's own (the longest random wait, the too-slow line, the
// response period and a praise line: about 10 s), and every child's test
// ends on its results, from which the screener goes on to the next child.
TEST_P(EveryMode, FromTheTitleToTheResultsOfTwoChildren) {
  DrawnGame game(Children(GetParam().method, 2));
  const bool done = game.Play(60 * 60);
  game.KeepDiary(std::string("every_mode_") + GetParam().name);
  ASSERT_TRUE(done) << game.Diary();
  const auto& tests = game.player->tests();
  ASSERT_EQ(tests.size(), 2u);
  for (const auto& test : tests) {
    EXPECT_TRUE(test.reachedResults());
    EXPECT_GT(test.toneOnsets.size(), 20u);
    EXPECT_LT(test.LongestGapWithinRounds(), 12.0) << game.Diary();
    ASSERT_NE(test.list, nullptr);
    EXPECT_TRUE(test.list->ResultsAvailable());
    std::printf(
        "%s: %zu tones in %.1f min from the first tap to the results; longest gap %.1f s "
        "within a round, %.1f s across rounds\n",
        GetParam().name, test.toneOnsets.size(), (test.resultsAt - test.firstTapAt) / 60,
        test.LongestGapWithinRounds(), test.LongestGap());
  }
  // The second child's test is its own list.
  EXPECT_NE(tests[0].list, tests[1].list);
  // The sound: nothing clips (the voices peak at -5 dBFS, the effects and
  // music below -6 dBFS), and silence in the second before each tone.
  const game_sim::ToneEar& ear = game.player->ear();
  EXPECT_LE(20 * std::log10(ear.peak()), -1.0);
  int loudBefore = 0;
  double loudest = -200;
  for (const auto& test : tests) {
    for (double before : test.loudestBeforeDbfs) {
      if (before > -60) ++loudBefore;
      loudest = std::max(loudest, before);
    }
  }
  EXPECT_EQ(loudBefore, 0) << "tones with a sound above -60 dBFS in the second before them; "
                              "the loudest at "
                           << loudest << " dBFS";
}

INSTANTIATE_TEST_SUITE_P(PersonPlays, EveryMode,
                         ::testing::Values(ModeCase{simulation::Method::Classic, "classic"},
                                           ModeCase{simulation::Method::Quick, "quick"},
                                           ModeCase{simulation::Method::Functional, "functional"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

platform::GameObject* Find(platform::GameObject& root, const std::string& name) {
  if (root.name == name) return &root;
  for (platform::GameObject* child : root.children()) {
    if (platform::GameObject* found = Find(*child, name)) return found;
  }
  return nullptr;
}

platform::GameObject* Find(platform::Scene& scene, const std::string& name) {
  for (platform::GameObject* root : scene.roots()) {
    if (platform::GameObject* found = Find(*root, name)) return found;
  }
  return nullptr;
}

// A five-year-old taps the title once: the tap shows at once ("Here we go!"
// and a growing title), the title says what to do before, and the same tap
// leads to the mode selection (no second title waits for another).
TEST(PersonPlays, TheTitleSpeaksReactsToTheFirstTapAndGoesOn) {
  DrawnGame game(Children(simulation::Method::Classic, 1));
  bool spoke = false;
  std::string hintAfterTap;
  while (game.h.app.time().time < 30) {
    ASSERT_TRUE(game.h.app.Frame());
    game.player->AfterFrame();
    platform::Scene& scene = game.h.app.scene();
    if (scene.buildIndex() == 0) {
      if (auto* vo = Find(scene, "VO")) {
        auto* source = vo->GetComponent<platform::AudioSourceComponent>();
        spoke = spoke || (source->IsPlaying() && source->Clip() != nullptr);
      }
      if (!game.player->taps().empty() && hintAfterTap.empty() &&
          game.h.app.time().time > game.player->taps()[0].at + 0.05) {
        hintAfterTap = Find(scene, "TapToStart")->GetComponent<platform::Text>()->text;
      }
    }
    const auto* flow = scene.Find("GameFlow");
    if (flow && flow->GetComponent<game::Gameflow>()->gameState == game::gamestate::modeSelect)
      break;
  }
  EXPECT_TRUE(spoke) << "nothing said on the title";
  EXPECT_EQ(hintAfterTap, "Here we go!");
  EXPECT_EQ(game.player->titleTaps(), 1) << game.Diary();
  const auto* flow = game.h.app.scene().Find("GameFlow");
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->GetComponent<game::Gameflow>()->gameState, game::gamestate::modeSelect);
}

// At the end of a test the screener reads the simplified results; the
// detailed report is one tap away, at the address the settings file names
// (as hearing-archive's show --url gives it), and "Next child" follows.
TEST(PersonPlays, TheEndOfATestShowsTheResultsWithTheReportATapAway) {
  PlayerOptions options = Children(simulation::Method::Functional, 1);
  DrawnGame game(options);
  const std::string base = "https://screening.example.org/report/";
  game.h.app.store().Save("orvSettings.txt?tag=detailedReportBaseURL", base);
  ASSERT_TRUE(game.Play(30 * 60)) << game.Diary();
  platform::Scene& scene = game.h.app.scene();
  platform::GameObject* simplified = Find(scene, "AudioResultsMenu_CN");
  ASSERT_NE(simplified, nullptr);
  EXPECT_TRUE(simplified->activeInHierarchy()) << "the simplified results come first";
  EXPECT_TRUE(Find(*simplified, "NextChildButton")->activeInHierarchy());
  EXPECT_FALSE(Find(*simplified, "CloseButton")->activeInHierarchy());
  game.player->Hold(true);
  ASSERT_TRUE(game.player->Press("DetailedReportButton"));
  game.Run(0.3);
  const auto& opened = game.h.browser().Opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind(base + "?", 0), 0u) << opened[0];
  // The results stay for the next child.
  EXPECT_TRUE(simplified->activeInHierarchy());
  ASSERT_TRUE(game.player->Press("NextChildButton"));
  game.Run(0.5);
  EXPECT_FALSE(simplified->activeInHierarchy());
  EXPECT_EQ(scene.Find("GameFlow")->GetComponent<game::Gameflow>()->gameState,
            game::gamestate::levelSelect);
}

// The practice in the tutorial: a tap on the bug counts where the bug flies,
// far from the net too (a five-year-old aims at the bug, not at the net).
TEST(PersonPlays, APracticeTapOnTheBugCatchesItAwayFromTheNet) {
  DrawnGame game(Children(simulation::Method::Classic, 1));
  platform::Scene* scene = nullptr;
  game::Gameflow* flow = nullptr;
  platform::GameObject* far = nullptr;
  for (int i = 0; i < 6000 && far == nullptr; ++i) {
    game.Run(1.0 / 60);
    scene = &game.h.app.scene();
    platform::GameObject* object = scene->Find("GameFlow");
    flow = object ? object->GetComponent<game::Gameflow>() : nullptr;
    if (!flow || flow->gameState != game::gamestate::intro || !flow->secondBug) continue;
    game.player->Hold(true);  // from here the test is the child's finger
    const platform::Vector3 net = scene->Find("NetTemp")->position();
    for (platform::GameObject* bug : scene->FindGameObjectsWithTag("Bug")) {
      const platform::Vector3 at = bug->position();
      platform::Vector2 pixel;
      const bool seen = platform::WorldToScreen(game.h.app.drawList(), at, pixel) && pixel.x > 0 &&
                        pixel.y > 0 && pixel.x < game.h.app.screenSize().x &&
                        pixel.y < game.h.app.screenSize().y;
      if (seen && std::hypot(at.x - net.x, at.y - net.y) > 4) far = bug;
    }
  }
  ASSERT_NE(far, nullptr) << "no practice bug far from the net";
  platform::Vector2 pixel;
  ASSERT_TRUE(platform::WorldToScreen(game.h.app.drawList(), far->position(), pixel));
  game.Tap(pixel);
  game.Run(0.2);
  EXPECT_EQ(flow->gameState, game::gamestate::introPart2) << "the tap on the bug did not count";
}

}  // namespace

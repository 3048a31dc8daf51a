// The score pop-ups: what they show, what they add, how they leave; the
// fireworks.
#include <gtest/gtest.h>

#include <string>

#include "actor_scene.hpp"
#include "game/fireworks_master.hpp"
#include "game/game_colors.hpp"
#include "game/multiplier.hpp"
#include "game/round_x.hpp"
#include "game/speed_bonus.hpp"
#include "platform/scene/renderers.hpp"

namespace {

using actor_testing::ActorScene;
using platform::GameObject;

class PopupTest : public ActorScene {
 protected:
  /// A pop-up template with a text on a child, as the scene's are.
  template <class T>
  GameObject* Template(const std::string& name) {
    GameObject* popup = scene().CreateTemplate(name);
    popup->AddComponent<T>();
    popup->transform.localScale = {2, 2, 2};
    scene().CreateObject("Label", popup)->AddComponent<platform::TextMesh>();
    return popup;
  }
  static platform::TextMesh& TextOf(GameObject& popup) {
    return *popup.FindChild("Label")->GetComponent<platform::TextMesh>();
  }
  static platform::Color YellowWithGreen(float green) {
    platform::Color c = game::kYellow;
    c.g = green;
    return c;
  }
};

TEST_F(PopupTest, MultiplierShowsTheBugsOfTheSwipe) {
  struct Case {
    int32_t bugs;
    const char* text;
    float green;
  };
  const Case cases[] = {{2, "x 2", 0.8f}, {3, "x 3", 0.7f}, {5, "x 5", 0.5f}, {12, "x 12", 0.0f}};
  GameObject* popup = Template<game::Multiplier>("Mult");
  for (const Case& c : cases) {
    flow->scoreMultiplier = c.bugs;
    GameObject* shown = scene().Instantiate(*popup);
    EXPECT_EQ(TextOf(*shown).text, c.text);
    const platform::Color colour = TextOf(*shown).color;
    EXPECT_EQ(colour.r, 1.0f);
    EXPECT_NEAR(colour.g, c.green, 1e-6);
    EXPECT_EQ(colour.b, game::kYellow.b);
    EXPECT_EQ(shown->GetComponent<game::Multiplier>()->mult, c.bugs);
  }
}

TEST_F(PopupTest, SpeedBonusAddsItsPointsAtOnce) {
  struct Case {
    float response;
    int32_t points;
  };
  const Case cases[] = {{0.12f, 80}, {0.45f, 50}, {0.0f, 100}, {0.499f, 50}, {0.05f, 90}};
  GameObject* popup = Template<game::SpeedBonus>("Speed");
  for (const Case& c : cases) {
    flow->score = 1000;
    flow->responseTime = c.response;
    GameObject* shown = scene().Instantiate(*popup);
    EXPECT_EQ(flow->score, 1000 + c.points) << c.response;
    EXPECT_EQ(TextOf(*shown).text, std::to_string(c.points));
    EXPECT_NEAR(TextOf(*shown).color.g, 1.0f - 0.01f * static_cast<float>(c.points), 1e-6);
  }
}

TEST_F(PopupTest, RoundBannerNamesTheRound) {
  struct Case {
    int32_t currentRound;
    const char* shown;
  };
  const Case cases[] = {{0, "Round 1"}, {2, "Round 3"}, {9, "Round 10"}, {11, "Round 12"}};
  GameObject* popup = Template<game::RoundX>("Banner");
  for (const Case& c : cases) {
    flow->currentRound = c.currentRound;
    GameObject* shown = scene().Instantiate(*popup);
    EXPECT_EQ(TextOf(*shown).text, c.shown);
    Frames(3);
    EXPECT_EQ(TextOf(*shown).text, c.shown);
    EXPECT_TRUE(shown->GetComponent<game::RoundX>()->bRoundNumHasBeenUpdated);
  }
}

TEST_F(PopupTest, RoundBannerKeepsItsNumberWhenLocalized) {
  struct Case {
    int32_t currentRound;
    const char* localized;
    const char* shown;
  };
  const Case cases[] = {
      {2, "Runde 3", "Runde 3"},
      {11, "Manche 12", "Manche 12"},
      {2, "Ronda ", "Ronda3"},  // no number left: one character goes, as ever
      {2, "Tour n°", "Tour n3"},
  };
  GameObject* popup = Template<game::RoundX>("Banner");
  for (const Case& c : cases) {
    flow->currentRound = c.currentRound;
    GameObject* shown = scene().Instantiate(*popup);
    TextOf(*shown).text = c.localized;
    Frames(1);
    EXPECT_EQ(TextOf(*shown).text, c.shown);
  }
}

TEST_F(PopupTest, PopupsShrinkDriftAndGoWithinASecond) {
  GameObject* popup = Template<game::Multiplier>("Mult");
  flow->scoreMultiplier = 2;
  GameObject* shown = scene().Instantiate(*popup, {1, 2, 3}, platform::Quaternion::Identity());
  const auto* motion = shown->GetComponent<game::Multiplier>();
  EXPECT_EQ(motion->startScale, (platform::Vector3{2, 2, 2}));
  EXPECT_GE(motion->randX, -5.0f);
  EXPECT_LE(motion->randX, 5.0f);
  h.RunFor(0.5);
  const float t = static_cast<float>(now() - motion->time);
  EXPECT_NEAR(shown->transform.localScale.x, 2 * (1 - t), 1e-4);
  EXPECT_NEAR(shown->position().x, 1 + motion->randX * t, 1e-4);
  EXPECT_NEAR(shown->position().y, 2 + motion->randY * t, 1e-4);
  EXPECT_EQ(shown->position().z, 3);
  EXPECT_NE(shown->rotation(), platform::Quaternion::Identity());  // tumbling after 0.3 s
  h.RunFor(0.6);
  EXPECT_EQ(CountNamed("Mult"), 0u);
}

TEST_F(PopupTest, ABannerTumblesOnlyAfterItsDelay) {
  struct Case {
    double age;
    bool tumbling;
  };
  const Case cases[] = {{0.25, false}, {0.55, false}, {0.7, true}};
  for (const Case& c : cases) {
    GameObject* shown = scene().Instantiate(*Template<game::RoundX>("Banner"));
    h.RunFor(c.age);
    EXPECT_EQ(shown->rotation() != platform::Quaternion::Identity(), c.tumbling) << c.age;
    h.RunFor(1.0);
  }
}

TEST_F(PopupTest, FireworksBurstTwiceAndStopTogether) {
  GameObject* fireworks = scene().CreateObject("Fireworks");
  fireworks->SetActive(false);
  GameObject* a = scene().CreateObject("A", fireworks);
  GameObject* b = scene().CreateObject("B", fireworks);
  a->SetActive(false);
  b->SetActive(false);
  auto* master = fireworks->AddComponent<game::FireworksMaster>();
  master->fireworksA = a;
  master->fireworksB = b;
  Frames(10);
  const double shown = now();
  fireworks->SetActive(true);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  double second = 0;
  for (int i = 0; i < 200 && second == 0; ++i) {
    Frames(1);
    if (b->activeSelf()) second = now();
  }
  EXPECT_GT(second - shown, 1.5);
  EXPECT_LT(second - shown, 1.5 + 1.0 / 30);
  fireworks->SetActive(false);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_FALSE(master->started);
}

}  // namespace

// A bug's flight, and how often it turns special or coloured by round.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "actor_scene.hpp"
#include "game/bug_move_path.hpp"
#include "game/special_audio.hpp"
#include "game/special_bonus.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/scene/renderers.hpp"

namespace {

using actor_testing::ActorScene;
using platform::GameObject;

class BugTest : public ActorScene {
 protected:
  BugTest() {
    for (int i = 1; i <= 4; ++i) {
      const auto x = static_cast<float>(i);
      scene().paths.Define("Path" + std::to_string(i), {{x, 0, 0}, {x, 10, 0}});
    }
    GameObject* sound = scene().CreateTemplate("SpecialSound");
    sound->AddComponent<platform::AudioSourceComponent>();
    auto* clips = sound->AddComponent<game::SpecialAudio>();
    for (int i = 0; i < 3; ++i)
      clips->clips.push_back(actor_testing::Clip("special" + std::to_string(i), 1.5f));
    specialBonus = scene().CreateTemplate("SpecialBonusPopup");
    specialBonus->AddComponent<game::SpecialBonus>()->specialAudioPref = sound;
    bug = scene().CreateTemplate("GameBug");
    bug->tag = "Bug";
    auto* path = bug->AddComponent<game::BugMovePath>();
    path->specialBonusGO = specialBonus;
    for (int k = 0; k < 3; ++k) {
      GameObject* mark = scene().CreateObject("Special" + std::to_string(k), bug);
      mark->SetActive(false);
      path->specials.push_back(mark);
    }
    scene().CreateObject("BugGlow", bug)->AddComponent<platform::SpriteRenderer>();
  }

  game::BugMovePath& Release() {
    return *scene().Instantiate(*bug)->GetComponent<game::BugMovePath>();
  }

  GameObject* bug = nullptr;
  GameObject* specialBonus = nullptr;
};

/// Notes where and when the bug stood each time a path was complete.
class Arrivals : public platform::Component {
 public:
  Arrivals() { Expose("randomPath", &Arrivals::Arrived); }
  void Arrived() {
    places.push_back(gameObject().position());
    times.push_back(time().time);
  }
  std::vector<platform::Vector3> places;
  std::vector<double> times;
};

TEST_F(BugTest, FliesFromPathToPath) {
  game::BugMovePath& flying = Release();
  auto* arrivals = flying.gameObject().AddComponent<Arrivals>();
  h.RunFor(90);
  ASSERT_GE(arrivals->places.size(), 9u);
  std::set<float> ends;
  double previous = 0;
  std::set<long> legs;
  for (std::size_t i = 0; i < arrivals->places.size(); ++i) {
    const platform::Vector3 at = arrivals->places[i];
    EXPECT_NEAR(at.y, 10, 1e-4);
    ends.insert(at.x);
    legs.insert(std::lround(arrivals->times[i] - previous));
    previous = arrivals->times[i];
  }
  for (float x : ends) EXPECT_TRUE(x == 1 || x == 2 || x == 3 || x == 4) << x;
  EXPECT_GE(ends.size(), 3u);
  EXPECT_EQ(legs, (std::set<long>{8, 9}));
}

TEST_F(BugTest, FacesItsWayInTheViewsPlane) {
  game::BugMovePath& flying = Release();
  platform::GameObject& self = flying.gameObject();
  for (int i = 0; i < 5; ++i) {
    Frames(6);
    const platform::Vector3 before = self.position();
    Frames(1);
    const platform::Vector3 moved = self.position() - before;
    const platform::Vector3 up = self.rotation() * platform::Vector3{0, 1, 0};
    const platform::Vector3 facing = self.rotation() * platform::Vector3{0, 0, 1};
    EXPECT_NEAR(facing.z, 1, 1e-5) << "a flat bug keeps facing the view";
    const float along = (up.x * moved.x + up.y * moved.y) / std::hypot(moved.x, moved.y);
    EXPECT_GT(along, 0.9f);
  }
}

TEST_F(BugTest, SpecialAndColouredBugsByRound) {
  // rate = 2 x currentRound percent; specials only from the third round on.
  struct Case {
    int32_t currentRound;
    double special;
    double coloured;
  };
  const Case cases[] = {{0, 0, 0},       {1, 0, 0.02},    {2, 0.04, 0.04},
                        {3, 0.06, 0.06}, {4, 0.08, 0.08}, {9, 0.18, 0.18}};
  const int n = 4000;
  for (const Case& c : cases) {
    flow->currentRound = c.currentRound;
    int specials = 0;
    int coloured = 0;
    std::set<std::size_t> marks;
    for (int i = 0; i < n; ++i) {
      flow->specialBugPresent = false;
      game::BugMovePath& made = Release();
      if (made.gameObject().name == "SpecialBug") {
        ++specials;
        EXPECT_TRUE(flow->specialBugPresent);
        for (std::size_t k = 0; k < made.specials.size(); ++k) {
          if (made.specials[k]->activeSelf()) marks.insert(k);
        }
        made.gameObject().name = "Done";  // no bonus when it is cleared away
      }
      if (made.thisBugColor != platform::Color::White()) {
        ++coloured;
        EXPECT_EQ(
            made.gameObject().FindChild("BugGlow")->GetComponent<platform::SpriteRenderer>()->color,
            made.thisBugColor);
      }
      scene().Destroy(&made.gameObject());
      if (i % 500 == 0) Frames(1);
    }
    Frames(1);
    for (auto [seen, p, what] : {std::tuple{specials, c.special, "special"},
                                 std::tuple{coloured, c.coloured, "coloured"}}) {
      const double bound = 4 * std::sqrt(p * (1 - p) / n) + 1e-9;
      EXPECT_NEAR(static_cast<double>(seen) / n, p, bound)
          << what << " in round index " << c.currentRound;
    }
    // Which mark shows: among the first min(currentRound, 3).
    if (c.currentRound >= 2) {
      EXPECT_EQ(marks.size(), std::min<std::size_t>(static_cast<std::size_t>(c.currentRound), 3));
    }
  }
}

TEST_F(BugTest, OnlyOneSpecialBugAtATime) {
  flow->currentRound = 20;
  int specials = 0;
  for (int i = 0; i < 200; ++i) {
    if (Release().gameObject().name == "SpecialBug") ++specials;
  }
  EXPECT_EQ(specials, 1);
}

TEST_F(BugTest, ASpecialBugEndingGivesItsBonus) {
  // Caught or cleared away at the end of the round: the same end step.
  flow->currentRound = 40;
  game::BugMovePath* special = nullptr;
  while (special == nullptr) {
    game::BugMovePath& made = Release();
    if (made.gameObject().name == "SpecialBug") special = &made;
  }
  ASSERT_TRUE(flow->specialBugPresent);
  Frames(30);
  scene().motion.Kill(special->gameObject());
  const platform::Vector3 at = special->gameObject().position();
  for (GameObject* flying : scene().FindGameObjectsWithTag("Bug")) scene().Destroy(flying);
  Frames(1);
  EXPECT_FALSE(flow->specialBugPresent);
  EXPECT_TRUE(flow->specialBonus);
  ASSERT_EQ(CountNamed("SpecialBonusPopup"), 1u);
  for (GameObject* root : scene().roots()) {
    if (root->name == "SpecialBonusPopup") {
      EXPECT_EQ(root->position(), at);
    }
  }
  // The pop-up starts the special sound, which stays as long as it sounds.
  Frames(1);
  ASSERT_EQ(CountNamed("SpecialSound"), 1u);
  h.RunFor(1.2);
  EXPECT_EQ(CountNamed("SpecialBonusPopup"), 0u);
  EXPECT_EQ(CountNamed("SpecialSound"), 1u);
  platform::GameObject* playing = nullptr;
  for (GameObject* root : scene().roots()) {
    if (root->name == "SpecialSound") playing = root;
  }
  auto* source = playing->GetComponent<platform::AudioSourceComponent>();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->Clip()->Name().rfind("special", 0), 0u);
  h.RunFor(0.5);
  EXPECT_EQ(CountNamed("SpecialSound"), 0u);
}

// Bugs nobody catches do not pile up: two releases' worth fly at most; the
// oldest beyond that leaves by the nearer way out and is gone at its end,
// except the special bug, which stays for its bonus.
TEST_F(BugTest, AtMostTwoReleasesFlyAndTheOldestLeaves) {
  scene().paths.Define("Away1", {{-20, 5, 0}});
  scene().paths.Define("Away2", {{20, 5, 0}});
  flow->numFliesPerTone = 3;
  ASSERT_EQ(game::BugMovePath::MostFlying(3), 6u);
  game::BugMovePath& special = Release();
  special.gameObject().name = "SpecialBug";
  flow->specialBugPresent = true;
  std::vector<game::BugMovePath*> bugs{&special};
  for (int i = 0; i < 5; ++i) bugs.push_back(&Release());
  Frames(1);
  for (const game::BugMovePath* b : bugs) EXPECT_FALSE(b->leaving());
  // A new release of three: the three oldest after the special bug leave.
  for (int i = 0; i < 3; ++i) bugs.push_back(&Release());
  const auto leaving = [&] {
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < bugs.size(); ++i) {
      if (bugs[i]->leaving()) which.push_back(i);
    }
    return which;
  };
  EXPECT_EQ(leaving(), (std::vector<std::size_t>{1, 2, 3}));
  // The next release counts only the bugs still flying.
  bugs.push_back(&Release());
  EXPECT_EQ(leaving(), (std::vector<std::size_t>{1, 2, 3, 4}));
  const platform::Vector3 from = bugs[1]->gameObject().position();
  h.RunFor(1.2);
  EXPECT_GT(std::abs(bugs[1]->gameObject().position().x), std::abs(from.x)) << "on its way out";
  EXPECT_EQ(CountTagged("Bug"), 10u);
  h.RunFor(1.5);
  EXPECT_EQ(CountTagged("Bug"), 6u) << "gone at the end of the way out";
  EXPECT_FALSE(special.gameObject().isDestroyPending());
  EXPECT_FALSE(flow->specialBonus) << "no bonus for a bug that flew away";
}

TEST_F(BugTest, AnOrdinaryBugEndsQuietly) {
  flow->currentRound = 1;
  game::BugMovePath& made = Release();
  scene().Destroy(&made.gameObject());
  Frames(1);
  EXPECT_FALSE(flow->specialBonus);
  EXPECT_EQ(CountNamed("SpecialBonusPopup"), 0u);
}

TEST_F(BugTest, ClosingTheSceneMakesNoBonus) {
  flow->currentRound = 40;
  while (!flow->specialBugPresent) Release();
  scene().DestroyAll();
  EXPECT_EQ(scene().objectCount(), 0u);
}

}  // namespace

// What the screen tests share: finding and pressing a menu's buttons the way
// their touches do, and the results of a whole test for the results screens.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audiometry/tone_list.hpp"
#include "common/headless_app.hpp"
#include "game/gameflow.hpp"
#include "game_sim/headless_play.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui.hpp"
#include "simulation/listener_profile.hpp"

namespace screen_test {

/// The descendant of `root` of that name, inactive ones included.
inline platform::GameObject* Below(platform::GameObject& root, const std::string& name) {
  for (platform::GameObject* child : root.children()) {
    if (child->name == name) return child;
    if (platform::GameObject* found = Below(*child, name)) return found;
  }
  return nullptr;
}

/// Presses the button of that name inside `panel`, as its touch would; it
/// must be on screen.
inline void Press(platform::GameObject* panel, const std::string& button) {
  ASSERT_NE(panel, nullptr) << button;
  platform::GameObject* found = Below(*panel, button);
  ASSERT_NE(found, nullptr) << button;
  auto* control = found->GetComponent<platform::Button>();
  ASSERT_NE(control, nullptr) << button;
  ASSERT_TRUE(found->activeInHierarchy()) << button << " is not on screen";
  control->onClick.Invoke();
}

/// A whole quick test played by a simulated child (a mild loss in the left
/// ear's highs) on a headless copy of the game: its tone list and the
/// results history it left; an empty list when it did not finish.
struct PlayedTest {
  std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> list;
  std::string resultsHistory;
};
inline PlayedTest PlayQuickTest() {
  testing_support::HeadlessApp sim;
  game_sim::ChildOptions child;
  child.method = simulation::Method::Quick;
  child.profile = simulation::ProfileFromThresholds(
      "L500=15,L1000=20,L2000=25,L4000=45,L6000=50,L8000=55,"
      "R500=15,R1000=15,R2000=20,R4000=25,R6000=30,R8000=30");
  child.seed = 3;  // one whose results are its thresholds
  child.tester.age = 7;
  const game_sim::PlayOutcome outcome = game_sim::PlayWholeTests(sim.app, child);
  if (!outcome.problem.empty() || outcome.tests.empty()) return {};
  return {outcome.tests.back().list,
          sim.app.scene().Find("GameFlow")->GetComponent<game::Gameflow>()->resultsHistory};
}

}  // namespace screen_test

#include "game/gameflow_actor_standins.hpp"

#include "game/bug_collision_checker.hpp"
#include "platform/game_object.hpp"
#include "platform/input.hpp"
#include "platform/scene.hpp"

namespace game {

void NetTriggerCatch::netSwipe(int /*animation*/) {
  ++swipes;
  for (platform::GameObject* b : scene().FindGameObjectsWithTag("Bug")) {
    if (b->isDestroyPending()) continue;
    scene().Destroy(b);
    if (jarBug) scene().Instantiate(*jarBug);
    BugCollisionChecker::bugCaught(app()).Invoke();
    return;
  }
}

void NetTriggerCatch::Update() {
  if (canCatch && input().GetPointerDown()) netSwipe(0);
}

}  // namespace game

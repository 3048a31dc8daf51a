#include "game/gameflow_actor_standins.hpp"

#include "platform/game_object.hpp"
#include "platform/input.hpp"
#include "platform/scene.hpp"

namespace game {

void NetTriggerCatch::netSwipe(int /*animation*/) {
  ++swipes;
  auto bugs = scene().FindGameObjectsWithTag("Bug");
  for (platform::GameObject* b : bugs) {
    if (b->isDestroyPending()) continue;
    b->tag = "JarBug";
    BugCollisionChecker::bugCaught.Invoke();
    return;
  }
}

void NetTriggerCatch::Update() {
  if (canCatch && input().GetPointerDown()) netSwipe(0);
}

}  // namespace game

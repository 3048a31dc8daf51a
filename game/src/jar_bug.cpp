#include "game/jar_bug.hpp"

#include <cstdint>
#include <vector>

#include "platform/core/random.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace game {

void JarBug::Awake() {
  animators = scene().FindGameObjectsWithTag("JarAnimator");
  if (animators.empty()) return;
  // The places that hold the fewest bugs, and one of them at random.
  std::size_t fewest = SIZE_MAX;
  std::vector<platform::GameObject*> emptiest;
  for (platform::GameObject* place : animators) {
    const std::size_t held = place->children().size();
    if (held < fewest) {
      fewest = held;
      emptiest.clear();
    }
    if (held == fewest) emptiest.push_back(place);
  }
  animator =
      emptiest[static_cast<std::size_t>(random().Range(0, static_cast<int>(emptiest.size())))];
  gameObject().SetPosition(animator->position());
  gameObject().SetParent(animator);
  platform::Random& draw = random();
  const float x = draw.Range(0.0f, spread);
  const float y = draw.Range(0.0f, spread);
  const float z = draw.Range(0.0f, spread);
  gameObject().transform.localPosition = {x, y, z};
}

}  // namespace game

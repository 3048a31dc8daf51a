#include "game/spin.hpp"

#include "platform/game_object.hpp"
#include "platform/time.hpp"

namespace game {

void Spin::Update() {
  gameObject().Rotate({0, speed * static_cast<float>(time().deltaTime), 0});
}

}  // namespace game

#include "game/speed_bonus.hpp"

#include <string>

#include "flow_state/find_gameflow.hpp"
#include "game/game_colors.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/renderers.hpp"

namespace game {

void SpeedBonus::Awake() {
  gameFlow = FindGameflow(scene());
  if (multText == nullptr) multText = gameObject().GetComponentInChildren<platform::TextMesh>(true);
  if (gameFlow != nullptr) {
    responseTime = static_cast<int32_t>((1.0f - gameFlow->responseTime) * 10.0f) * 10;
    gameFlow->score += responseTime;
  }
  if (multText != nullptr) {
    multText->text = std::to_string(responseTime);
    platform::Color color = kYellow;
    const int tens = responseTime / 10;  // the bonus is a whole number of tens
    color.g = 1.0f - 0.1f * static_cast<float>(tens);
    multText->color = color;
  }
  BeginMotion();
}

void SpeedBonus::RemapReferences(const platform::CloneMap& map) {
  multText = map(multText);
}

}  // namespace game

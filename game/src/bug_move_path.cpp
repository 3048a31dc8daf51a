#include "game/bug_move_path.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "flow_state/find_gameflow.hpp"
#include "game/game_colors.hpp"
#include "platform/core/random.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/motion.hpp"
#include "platform/scene/renderers.hpp"
#include "platform/scene/scene.hpp"

namespace game {

namespace {
constexpr const char* kSpecialName = "SpecialBug";
/// Seconds a bug takes to leave the pond.
constexpr float kFlyAwaySeconds = 2.5f;
}  // namespace

BugMovePath::BugMovePath()
    : bugColor{platform::Color{0, 0, 1, 1},
               platform::Color{0, 1, 0, 1},
               platform::Color{0, 1, 1, 1},
               platform::Color{1, 0, 0, 1},
               kYellow,
               platform::Color{1, 0, 1, 1}} {
  Expose("randomPath", &BugMovePath::randomPath);
  Expose("flownAway", &BugMovePath::flownAway);
}

void BugMovePath::Awake() {
  lastPosition_ = gameObject().position();
  randomPath();
  gameflow = FindGameflow(scene());
  if (gameflow == nullptr) return;
  MaybeBecomeSpecial();
  MaybeTakeColour();
  MakeRoom();
}

std::size_t BugMovePath::MostFlying(int32_t fliesPerTone) {
  return 2 * static_cast<std::size_t>(std::max<int32_t>(fliesPerTone, 1));
}

void BugMovePath::MakeRoom() {
  static uint64_t releases = 0;
  released_ = ++releases;
  std::vector<BugMovePath*> flying;
  for (platform::GameObject* object : scene().FindGameObjectsWithTag("Bug")) {
    auto* bug = object->GetComponent<BugMovePath>();
    if (bug != nullptr && !bug->leaving_ && !object->isDestroyPending()) flying.push_back(bug);
  }
  const std::size_t most = MostFlying(gameflow->numFliesPerTone);
  if (flying.size() <= most) return;
  std::sort(flying.begin(), flying.end(),
            [](const BugMovePath* a, const BugMovePath* b) { return a->released_ < b->released_; });
  std::size_t over = flying.size() - most;
  for (BugMovePath* bug : flying) {
    if (over == 0) break;
    if (bug == this || bug->gameObject().name == kSpecialName) continue;
    bug->FlyAway();
    --over;
  }
}

void BugMovePath::FlyAway() {
  if (leaving_ || waysOut.empty()) return;
  leaving_ = true;
  const std::string& way = waysOut[gameObject().position().x < 0 || waysOut.size() == 1 ? 0 : 1];
  platform::PathMove move(way, kFlyAwaySeconds, "flownAway");
  move.orientToPath = false;
  if (!scene().motion.MoveAlongPath(gameObject(), scene().paths, move)) flownAway();
}

void BugMovePath::flownAway() {
  scene().Destroy(&gameObject());
}

void BugMovePath::randomPath() {
  if (paths.empty() || leaving_) return;
  const auto index = static_cast<std::size_t>(random().Range(0, static_cast<int>(paths.size())));
  pathTime = random().Range(8, 10);
  platform::PathMove move(paths[index], static_cast<float>(pathTime), "randomPath");
  move.orientToPath = false;  // turned in the view's plane, see LateUpdate
  scene().motion.MoveAlongPath(gameObject(), scene().paths, move);
}

void BugMovePath::LateUpdate() {
  const platform::Vector3 at = gameObject().position();
  const platform::Vector3 moved = at - lastPosition_;
  lastPosition_ = at;
  if (std::abs(moved.x) + std::abs(moved.y) < 1e-6f) return;
  constexpr float kDegrees = 180.0f / 3.14159265358979f;
  // A turn of a about z takes up (0, 1) to (-sin a, cos a).
  const float angle = std::atan2(-moved.x, moved.y) * kDegrees;
  gameObject().SetRotation(platform::Quaternion::AngleAxis(angle, {0, 0, 1}));
}

void BugMovePath::MaybeBecomeSpecial() {
  const int32_t round = gameflow->currentRound;
  if (gameflow->specialBugPresent || round < 2) return;
  specialBugLikelyhood = 2 * round;
  if (random().Range(0, 100) >= specialBugLikelyhood) return;
  gameflow->specialBugPresent = true;
  gameObject().name = kSpecialName;
  const int choices = std::min(round, static_cast<int32_t>(specials.size()));
  if (choices > 0) {
    platform::GameObject* mark = specials[static_cast<std::size_t>(random().Range(0, choices))];
    if (mark != nullptr) mark->SetActive(true);
  }
}

void BugMovePath::MaybeTakeColour() {
  colorBugLikelyhood += 2 * gameflow->currentRound;
  if (random().Range(0, 100) >= colorBugLikelyhood) return;
  thisBugColor = bugColor[static_cast<std::size_t>(random().Range(0, 6))];
  const platform::GameObject* glow = gameObject().FindChild("BugGlow");
  auto* sprite = glow != nullptr ? glow->GetComponent<platform::SpriteRenderer>() : nullptr;
  if (sprite != nullptr) sprite->color = thisBugColor;
}

void BugMovePath::OnDisable() {
  if (gameObject().name != kSpecialName || IsGoingAway(gameflow)) return;
  gameflow->specialBugPresent = false;
  gameflow->specialBonus = true;
  if (specialBonusGO != nullptr) {
    scene().Instantiate(*specialBonusGO, gameObject().position(), platform::Quaternion::Identity());
  }
}

void BugMovePath::RemapReferences(const platform::CloneMap& map) {
  for (platform::GameObject*& mark : specials) mark = map(mark);
}

}  // namespace game

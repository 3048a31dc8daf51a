#include "game/bug_collision_checker.hpp"

#include "game/bug_move_path.hpp"
#include "platform/core/app.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/physics.hpp"
#include "platform/scene/renderers.hpp"
#include "platform/scene/scene.hpp"

namespace game {

namespace {

void TintChild(platform::GameObject& object, const char* child, platform::Color color) {
  const platform::GameObject* part = object.FindChild(child);
  if (part == nullptr) return;
  if (auto* sprite = part->GetComponent<platform::SpriteRenderer>()) sprite->color = color;
  if (auto* particles = part->GetComponent<platform::ParticleSystem>()) {
    particles->startColor = color;
  }
}

const platform::SpriteRenderer* Glow(const platform::GameObject& bug) {
  const platform::GameObject* glow = bug.FindChild("BugGlow");
  return glow != nullptr ? glow->GetComponent<platform::SpriteRenderer>() : nullptr;
}

}  // namespace

BugCaughtEvent& BugCollisionChecker::bugCaught(platform::App& app) {
  return app.Global<BugCaughtEvent>();
}

void BugCollisionChecker::OnTriggerEnter(platform::Collider& other) {
  Catch(other.gameObject(), gameObject().position());
}

void BugCollisionChecker::Catch(platform::GameObject& bug, platform::Vector3 at) {
  if (bug.tag != "Bug") return;
  // Gone at the end of the frame; untagged now, so that nothing catches it twice.
  bug.tag.clear();
  platform::Scene& here = scene();
  const platform::Quaternion upright = platform::Quaternion::Identity();

  if (bugPing != nullptr) here.Instantiate(*bugPing);
  const auto* path = bug.GetComponent<BugMovePath>();
  if (path != nullptr && path->thisBugColor != platform::Color::White()) {
    if (colorCaptureParticles != nullptr) {
      TintChild(*here.Instantiate(*colorCaptureParticles, at, upright), "Particle System",
                path->thisBugColor);
    }
    if (jarBug != nullptr) {
      platform::GameObject* inJar = here.Instantiate(*jarBug);
      if (const auto* glow = Glow(bug)) TintChild(*inJar, "BugGlow", glow->color);
    }
  } else {
    if (captureParticles != nullptr) here.Instantiate(*captureParticles, at, upright);
    if (jarBug != nullptr) here.Instantiate(*jarBug);
  }
  here.Destroy(&bug);

  BugCaughtEvent& caught = bugCaught(app());
  if (caught.size() > 0) caught.Invoke();
}

}  // namespace game

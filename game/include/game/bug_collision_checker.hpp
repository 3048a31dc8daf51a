// BugCollisionChecker: the catching part of the net. A bug ("Bug" tag) that
// enters its trigger volume is caught: a capture sound, a burst (in the bug's
// colour for a coloured bug), a bug in the jar, the bug gone, and one catch
// event per bug. The net also catches a bug that a touch lands on (Catch,
// called by NetTriggerCatch), wherever it flies.
#pragma once

#include "platform/core/event.hpp"
#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"

namespace platform {
class App;
class Collider;
}  // namespace platform

namespace game {

/// A listener of the catch event: no arguments.
using BugAction = platform::Event<>::Listener;
/// Listeners run in the order they were added; one added twice runs twice.
/// A type of its own, so that it has its own place among the App's
/// program-wide objects.
class BugCaughtEvent : public platform::Event<> {};

class BugCollisionChecker : public platform::Component {
 public:
  /// Templates: the capture sound, the jar bug, the bursts (the coloured one
  /// has a child "Particle System").
  platform::GameObject* bugPing = nullptr;
  platform::GameObject* jarBug = nullptr;
  platform::GameObject* captureParticles = nullptr;
  platform::GameObject* colorCaptureParticles = nullptr;

  /// The program-wide catch event, raised once for every bug caught. It
  /// lives with the App, so listeners of one run never reach the next.
  [[nodiscard]] static BugCaughtEvent& bugCaught(platform::App& app);

  void OnTriggerEnter(platform::Collider& other) override;
  /// Catches `bug` (a "Bug"), its burst at `burstAt`; a bug already caught
  /// in this frame (it loses its tag) is not caught again.
  void Catch(platform::GameObject& bug, platform::Vector3 burstAt);
};

}  // namespace game

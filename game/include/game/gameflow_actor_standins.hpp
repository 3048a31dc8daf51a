// Until the net arrives from the actors: the least of it the flow needs, a
// net that swipes on a touch and catches the oldest flying bug.
#pragma once

#include "platform/component.hpp"

namespace game {

/// While `canCatch` and active, a touch swipes the net; a swipe catches the
/// oldest bug still flying (tag "Bug"): it goes, a "JarBug" comes into the jar
/// and the catch event is raised.
class NetTriggerCatch : public platform::Component {
 public:
  bool canCatch = false;
  /// Template of the bug in the jar.
  platform::GameObject* jarBug = nullptr;
  /// Swipes made (the tutorial's demonstration swipe included).
  int swipes = 0;
  void netSwipe(int animation);
  void Update() override;
};

}  // namespace game

// Until the bug and net actors arrive: the least of them the flow needs, a net
// that swipes on a touch and catches one flying bug, and the catch event.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/component.hpp"

namespace game {

/// The program-wide catch event: raised once for every bug the net catches.
class BugCollisionChecker {
 public:
  using BugAction = std::function<void()>;
  struct Listener {
    const void* target;
    std::string name;
    BugAction action;
  };
  class Event {
   public:
    void Add(const void* target, std::string name, BugAction action) {
      listeners_.push_back({target, std::move(name), std::move(action)});
    }
    /// Removes the last listener added for that target and name.
    void Remove(const void* target, const std::string& name) {
      for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
        if (it->target == target && it->name == name) {
          listeners_.erase(std::next(it).base());
          return;
        }
      }
    }
    void RemoveAll(const void* target) {
      std::erase_if(listeners_, [&](const Listener& l) { return l.target == target; });
    }
    void Invoke() const {
      const auto snapshot = listeners_;
      for (const auto& l : snapshot) l.action();
    }
    [[nodiscard]] std::size_t size() const { return listeners_.size(); }

   private:
    std::vector<Listener> listeners_;
  };
  static inline Event bugCaught;
};

/// The net: while `canCatch` and active, a touch swipes it; a swipe catches the
/// oldest bug still flying (tag "Bug"), which moves into the jar (tag "JarBug").
class NetTriggerCatch : public platform::Component {
 public:
  bool canCatch = false;
  /// Swipes made (the tutorial's demonstration swipe included).
  int swipes = 0;
  void netSwipe(int animation);
  void Update() override;
};

}  // namespace game

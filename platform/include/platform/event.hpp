// Event: the actions of a UI control (click, value change, end of edit).
//
// Listeners run in the order they were added; one added twice runs twice.
// A listener bound to a component operation with Bind follows template
// copies: in a copy it calls the copy's counterpart of that component.
// Listeners may add or remove listeners while the event runs; the change
// takes effect at the next Invoke.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/component.hpp"

namespace platform {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) {
    entries_.push_back({nullptr, [l = std::move(listener)](Component*, Args... args) {
                          l(std::forward<Args>(args)...);
                        }});
  }
  /// Calls target->op(args...); the target is remapped when the owner is cloned.
  template <class T>
  void Bind(T* target, void (T::*op)(Args...)) {
    entries_.push_back({target, [op](Component* c, Args... args) {
                          (static_cast<T*>(c)->*op)(std::forward<Args>(args)...);
                        }});
  }
  /// Binds a parameterless operation to an event with arguments (they are dropped).
  template <class T>
  void Bind(T* target, void (T::*op)()) requires(sizeof...(Args) > 0) {
    entries_.push_back({target, [op](Component* c, Args...) { (static_cast<T*>(c)->*op)(); }});
  }
  void RemoveAllListeners() { entries_.clear(); }
  [[nodiscard]] std::size_t size() const { return entries_.size(); }

  void Invoke(Args... args) const {
    const auto snapshot = entries_;
    for (const auto& e : snapshot) e.call(e.target, args...);
  }

  void Remap(const CloneMap& map) {
    for (auto& e : entries_) {
      if (e.target) e.target = map(e.target);
    }
  }

 private:
  struct Entry {
    Component* target = nullptr;
    std::function<void(Component*, Args...)> call;
  };
  std::vector<Entry> entries_;
};

}  // namespace platform

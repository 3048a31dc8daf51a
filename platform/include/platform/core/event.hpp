// Event: a list of listeners called in turn (the actions of a UI control,
// and program-wide events such as a catch).
//
// Listeners run in the order they were added; one added twice runs twice.
// A listener bound to a component operation with Bind follows template
// copies: in a copy it calls the copy's counterpart of that component.
// A listener bound to a component (Bind, or AddListener with an owner) is
// dropped when that component is destroyed and never called after.
// While the event runs, a listener removed is not called again, in that run
// or later; one added is first called at the next Invoke.
// A listener that throws is logged (see fault_guard.hpp) and the others
// still run.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/fault_guard.hpp"
#include "platform/scene/component.hpp"

namespace platform {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  /// A copy has listeners of its own, so that remapping it leaves the original alone.
  Event(const Event& other) { CopyFrom(other); }
  Event& operator=(const Event& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;
  ~Event() = default;

  void AddListener(Listener listener) {
    Add(nullptr,
        [l = std::move(listener)](Component*, Args... args) { l(std::forward<Args>(args)...); });
  }
  /// A listener that goes away with `owner` (a lambda capturing it).
  void AddListener(Component& owner, Listener listener) {
    Add(&owner,
        [l = std::move(listener)](Component*, Args... args) { l(std::forward<Args>(args)...); });
  }
  /// Calls target->op(args...); the target is remapped when the owner is cloned.
  template <class T>
  void Bind(T* target, void (T::*op)(Args...)) {
    Add(
        target,
        [op](Component* c, Args... args) {
          (static_cast<T*>(c)->*op)(std::forward<Args>(args)...);
        },
        SameOperation(op));
  }
  /// Binds a parameterless operation to an event with arguments (they are dropped).
  template <class T>
  void Bind(T* target, void (T::*op)()) requires(sizeof...(Args) > 0) {
    Add(
        target, [op](Component* c, Args...) { (static_cast<T*>(c)->*op)(); }, SameOperation(op));
  }
  /// Removes the listener added last with Bind(target, op); false when there is none.
  template <class T>
  bool Remove(T* target, void (T::*op)(Args...)) {
    return RemoveLast(target, typeid(op), &op);
  }
  template <class T>
  bool Remove(T* target, void (T::*op)()) requires(sizeof...(Args) > 0) {
    return RemoveLast(target, typeid(op), &op);
  }
  void RemoveAllListeners() {
    for (const auto& e : entries_) e->removed = true;
    entries_.clear();
  }
  /// Listeners that would be called now.
  [[nodiscard]] std::size_t size() const {
    std::size_t live = 0;
    for (const auto& e : entries_) live += e->Callable() ? 1 : 0;
    return live;
  }

  void Invoke(Args... args) const {
    // Entries are shared with the snapshot, so a removal during the run is seen.
    const auto snapshot = entries_;
    for (const auto& e : snapshot) {
      if (!e->Callable()) continue;
      Guarded(e->target, e->target ? "A listener" : "An event listener",
              [&] { e->call(e->target, args...); });
    }
  }

  void Remap(const CloneMap& map) {
    for (auto& e : entries_) {
      if (!e->followsCopies) continue;
      Component* copy = map(e->target);
      if (copy == e->target) continue;
      e->target = copy;
      e->alive = copy->LifeToken();
    }
  }

 private:
  using Matcher = std::function<bool(const std::type_info&, const void*)>;
  struct Entry {
    Component* target = nullptr;
    std::weak_ptr<const void> alive;
    std::function<void(Component*, Args...)> call;
    Matcher sameOperation;  // empty for plain listeners
    bool followsCopies = false;
    bool removed = false;

    [[nodiscard]] bool Callable() const { return !removed && (!target || !alive.expired()); }
  };

  template <class Op>
  static Matcher SameOperation(Op op) {
    return [op](const std::type_info& type, const void* other) {
      return type == typeid(Op) && *static_cast<const Op*>(other) == op;
    };
  }

  // A bound operation (with sameOperation) follows template copies.
  // sameOperation is moved into the entry (clang-tidy misses a move inside a class template).
  void Add(Component* target, std::function<void(Component*, Args...)> call,
           Matcher sameOperation = {}) {  // NOLINT(performance-unnecessary-value-param)
    Prune();
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    if (target) entry->alive = target->LifeToken();
    entry->call = std::move(call);
    entry->followsCopies = static_cast<bool>(sameOperation);
    entry->sameOperation = std::move(sameOperation);
    entries_.push_back(std::move(entry));
  }

  bool RemoveLast(const Component* target, const std::type_info& type, const void* op) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      Entry& e = **it;
      if (e.removed || e.target != target || !e.sameOperation || !e.sameOperation(type, op))
        continue;
      e.removed = true;
      entries_.erase(std::next(it).base());
      return true;
    }
    return false;
  }

  // Drops listeners whose component is gone.
  void Prune() {
    std::erase_if(entries_, [](const auto& e) { return !e->Callable(); });
  }

  void CopyFrom(const Event& other) {
    entries_.clear();
    for (const auto& e : other.entries_) {
      if (e->Callable()) entries_.push_back(std::make_shared<Entry>(*e));
    }
  }

  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace platform

// Event<Args...>: a class-wide multicast list of handlers.
//
// Adding or removing a handler swaps the whole (immutable) list with a compare-and-exchange, so
// an invocation in progress keeps walking the list it started with. A handler registered with an
// owner never runs once that owner is destroyed, even if nobody removed it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace fp {

template <class... Args>
class Event {
 public:
  using Id = uint64_t;

  Event() : list_(std::make_shared<const List>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Adds a handler; with an owner, the handler is skipped (and later dropped) once the owner
  // is destroyed. Returns an id for Remove.
  Id Add(std::function<void(Args...)> fn, Object* owner = nullptr) {
    const Id id = nextId_.fetch_add(1) + 1;
    Swap([&](List& l) { l.push_back({id, Handle<Object>(owner), owner != nullptr, std::move(fn)}); });
    return id;
  }
  // Removes the handler with this id; unknown ids are ignored.
  void Remove(Id id) {
    Swap([&](List& l) { std::erase_if(l, [&](const Entry& e) { return e.id == id; }); });
  }
  // Removes every handler registered with this owner.
  void RemoveOwner(Object* owner) {
    const Handle<Object> h(owner);
    Swap([&](List& l) { std::erase_if(l, [&](const Entry& e) { return e.hasOwner && e.owner == h; }); });
  }
  void Clear() {
    Swap([](List& l) { l.clear(); });
  }
  // Calls every live handler in the order they were added.
  void Invoke(Args... args) const {
    const std::shared_ptr<const List> list = list_.load();
    for (const Entry& e : *list) {
      if (e.hasOwner && !e.owner) continue;
      e.fn(args...);
    }
  }
  // Handlers whose owner is still alive (or that have none).
  std::size_t Count() const {
    std::size_t n = 0;
    for (const Entry& e : *list_.load())
      if (!e.hasOwner || e.owner) ++n;
    return n;
  }

 private:
  struct Entry {
    Id id;
    Handle<Object> owner;
    bool hasOwner;
    std::function<void(Args...)> fn;
  };
  using List = std::vector<Entry>;

  template <class Edit>
  void Swap(Edit edit) {
    std::shared_ptr<const List> expected = list_.load();
    for (;;) {
      auto next = std::make_shared<List>(*expected);
      // Drop handlers of destroyed owners while we are copying anyway.
      std::erase_if(*next, [](const Entry& e) { return e.hasOwner && !e.owner; });
      edit(*next);
      std::shared_ptr<const List> desired = std::move(next);
      if (list_.compare_exchange_weak(expected, desired)) return;
    }
  }

  std::atomic<std::shared_ptr<const List>> list_;
  std::atomic<Id> nextId_{0};
};

}  // namespace fp

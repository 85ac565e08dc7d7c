// Object: the base of everything that lives in a scene (game objects and components), and
// Handle<T>: a reference to one that reads as empty once the object is destroyed.
//
// Handles are generational: a slot index plus the generation the slot had when the handle was
// made. Destroying an object bumps its slot's generation, so every old handle fails to resolve.
// Index 0 is never used, so a default handle is null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace fp {

class Object;

namespace detail {
struct HandleSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// The process-wide slot table; one per process, shared by every world.
std::vector<HandleSlot>& HandleSlots();
inline Object* ResolveHandle(uint32_t index, uint32_t generation) {
  if (index == 0) return nullptr;
  const HandleSlot& s = HandleSlots()[index];
  return s.generation == generation ? s.object : nullptr;
}
}  // namespace detail

// Object: a named thing with a stable instance id and a handle slot.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // The object's name, free to change.
  std::string name;

  // A number unique among the objects alive in this process.
  uint32_t GetInstanceID() const { return slot_; }

 private:
  template <class T>
  friend class Handle;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

// Handle<T>: a safe reference to a scene object or component.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) {
    if (object) {
      const Object* o = object;
      index_ = o->slot_;
      generation_ = o->generation_;
    }
  }
  // A handle of a derived type converts to a handle of its base.
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.get()) {}

  // The object, or nullptr once it is destroyed (or for an empty handle).
  T* get() const { return static_cast<T*>(detail::ResolveHandle(index_, generation_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  // Two handles are equal when they name the same slot and generation (both empty included).
  bool operator==(const Handle& o) const { return index_ == o.index_ && generation_ == o.generation_; }
  void reset() { index_ = generation_ = 0; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace fp

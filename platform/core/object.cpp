#include "platform/core/object.h"

namespace fp {

namespace {
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free;
  return free;
}
}  // namespace

namespace detail {
std::vector<HandleSlot>& HandleSlots() {
  static std::vector<HandleSlot> slots(1);  // slot 0 stays empty: the null handle
  return slots;
}
}  // namespace detail

Object::Object() {
  auto& slots = detail::HandleSlots();
  auto& free = FreeSlots();
  if (!free.empty()) {
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[slot_].object = this;
  generation_ = slots[slot_].generation;
}

Object::~Object() {
  auto& s = detail::HandleSlots()[slot_];
  s.object = nullptr;
  // Generation 0 is never handed out, so a wrapped counter cannot revive an ancient handle
  // that happened to be made in generation 0.
  if (++s.generation == 0) s.generation = 1;
  FreeSlots().push_back(slot_);
}

}  // namespace fp

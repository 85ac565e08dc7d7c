/*
 * Runs a state machine of clips for one object. The controller is shared and read through a const
 * pointer, while the current state, time, bool values and bindings belong to the Animator. Ready
 * ties these to the controller now set, so the methods that use them call it first or, in
 * normalizedTime, make the same check. SetBool just stores a value; a transition it allows is
 * taken in LateUpdate, which then advances time and poses the clip. Play switches state at once.
 */
#include "platform/anim/animator.h"

namespace fp {

// --- AnimatorController ---

AnimatorController& AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed,
                                                 bool loop) {
  states.push_back({std::move(name), std::move(clip), speed, loop});
  return *this;
}

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
  bools.emplace_back(std::move(name), defaultValue);
  return *this;
}

AnimatorController& AnimatorController::AddTransition(std::string from, std::string to, std::string parameter,
                                                      bool value) {
  transitions.push_back({std::move(from), std::move(to), std::move(parameter), value});
  return *this;
}

const AnimatorStateDef* AnimatorController::FindState(std::string_view name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// --- Animator ---

std::string Animator::Where() const { return "Animator on '" + gameObject()->name + "'"; }

bool Animator::Ready() {
  if (!controller) return false;
  // Only a different controller address triggers the setup, which discards earlier bool values. A
  // bool added later to the same controller is not copied into bools_.
  if (readyFor_ == controller.get()) return true;
  readyFor_ = controller.get();
  bools_.clear();
  for (const auto& [name, value] : controller->bools) bools_[name] = value;
  binder_.Clear();
  // Stays -1 when the controller has no states; code that indexes states checks for this first.
  current_ = -1;
  time_ = 0.0f;
  if (!controller->states.empty()) Enter(0);
  return true;
}

void Animator::Enter(int state) {
  current_ = state;
  time_ = 0.0f;
}

void Animator::Play(std::string_view stateName) {
  if (!Ready()) {
    Log::Warning(Where() + " found null controller");
    return;
  }
  for (std::size_t i = 0; i < controller->states.size(); ++i)
    if (controller->states[i].name == stateName) {
      if (static_cast<int>(i) != current_) Enter(static_cast<int>(i));
      return;
    }
  Log::Warning(Where() + " found no state '" + std::string(stateName) + "'");
}

void Animator::SetBool(std::string_view name, bool value) {
  if (!Ready()) {
    Log::Warning(Where() + " found null controller");
    return;
  }
  auto it = bools_.find(std::string(name));
  if (it == bools_.end()) {
    Log::Warning(Where() + " found no parameter '" + std::string(name) + "'");
    return;
  }
  it->second = value;
}

bool Animator::GetBool(std::string_view name) {
  if (!Ready()) {
    Log::Warning(Where() + " found null controller");
    return false;
  }
  auto it = bools_.find(std::string(name));
  if (it == bools_.end()) {
    Log::Warning(Where() + " found no parameter '" + std::string(name) + "'");
    return false;
  }
  return it->second;
}

const std::string& Animator::currentStateName() {
  // The method returns a reference, so the empty answer needs a string that outlives the call.
  static const std::string kNone;
  if (!Ready() || current_ < 0) return kNone;
  return controller->states[static_cast<std::size_t>(current_)].name;
}

float Animator::normalizedTime() const {
  // Being const, this cannot call Ready. After a controller change it answers 0 until the setup
  // has run, rather than use the old index on the new states.
  if (!controller || readyFor_ != controller.get() || current_ < 0) return 0.0f;
  const AnimatorStateDef& s = controller->states[static_cast<std::size_t>(current_)];
  const float length = s.clip ? s.clip->length : 0.0f;
  return length > 0.0f ? time_ / length : 0.0f;
}

void Animator::LateUpdate() {
  if (!Ready() || current_ < 0) return;
  const auto& states = controller->states;
  const std::string& now = states[static_cast<std::size_t>(current_)].name;
  for (const AnimatorTransition& tr : controller->transitions) {
    if (!tr.from.empty() && tr.from != now) continue;
    // Without this skip, an any-state transition whose bool stays set would re-enter its target
    // each frame and hold its time near 0.
    if (tr.to == now) continue;
    auto it = bools_.find(tr.parameter);
    if (it == bools_.end() || it->second != tr.value) continue;
    const AnimatorStateDef* target = controller->FindState(tr.to);
    // A transition to an unknown state is passed over, and later ones still get their turn.
    if (!target) continue;
    // FindState returns a pointer into this same vector, so the subtraction yields the state's
    // index.
    Enter(static_cast<int>(target - states.data()));
    break;
  }
  // Looked up after the loop so that a state just entered is advanced and posed in this frame.
  const AnimatorStateDef& s = states[static_cast<std::size_t>(current_)];
  time_ += world().clock().deltaTime * speed * s.speed;
  // With a negative speed the time stops at 0, so even a looping state holds its first pose
  // instead of running backwards.
  if (time_ < 0.0f) time_ = 0.0f;
  if (!s.clip) return;
  // time_ itself stays unwrapped. A non-looping clip of length 2 at time 3 is posed at 2, and its
  // state stays current until a transition or Play leaves it.
  binder_.Sample(*this, s.clip, WrapClipTime(time_, s.clip->length, s.loop ? WrapMode::Loop : WrapMode::Once));
}

}  // namespace fp

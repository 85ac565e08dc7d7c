/*
 * Keeps the named clip states of one object and poses its hierarchy from the enabled ones. Play
 * and Stop change only a state's flag and time; transforms move in LateUpdate, which hands each
 * enabled state to Advance and so to the shared binder. States are applied in the order they were
 * added, so when two enabled clips write the same part, the later one wins.
 */
#include "platform/anim/animation.h"

namespace fp {

AnimationState& Animation::AddClip(const std::shared_ptr<AnimationClip>& newClip, std::string name) {
  if (name.empty() && newClip) name = newClip->name;
  if (!clip) clip = newClip;
  AnimationState* s = GetState(name);
  if (!s) {
    // Each state has its own heap allocation, so references handed out earlier stay valid while
    // the vector grows, until that clip is removed.
    states_.push_back(std::make_unique<AnimationState>());
    s = states_.back().get();
  }
  *s = AnimationState{};
  s->name = std::move(name);
  s->clip = newClip;
  s->wrapMode = newClip ? newClip->wrapMode : WrapMode::Loop;
  return *s;
}

// The default clip pointer is left alone: if it names the removed clip, a later Play() without a
// name adds that clip again.
void Animation::RemoveClip(std::string_view name) {
  std::erase_if(states_, [&](const auto& s) { return s->name == name; });
}

AnimationState* Animation::GetState(std::string_view name) const {
  for (const auto& s : states_)
    if (s->name == name) return s.get();
  return nullptr;
}

AnimationState& Animation::operator[](std::string_view name) {
  if (AnimationState* s = GetState(name)) return *s;
  Log::Warning("Animation on '" + gameObject()->name + "' found no clip '" + std::string(name) + "'");
  // Reset on each miss so that nothing an earlier caller wrote shows up here. The scratch state is
  // not in states_, so LateUpdate does not reach it.
  scratch_ = AnimationState{};
  return scratch_;
}

bool Animation::Play() {
  if (!clip) {
    Log::Warning("Animation on '" + gameObject()->name + "' found null clip");
    return false;
  }
  // Matched by clip pointer, not by name; a default clip that was assigned directly and never
  // added gets its state below.
  for (const auto& s : states_)
    if (s->clip == clip) return Play(s->name);
  return Play(AddClip(clip).name);
}

bool Animation::Play(std::string_view name) {
  AnimationState* target = GetState(name);
  if (!target) {
    Log::Warning("Animation on '" + gameObject()->name + "' found no clip '" + std::string(name) + "'");
    return false;
  }
  for (const auto& s : states_)
    if (s.get() != target && s->enabled) {
      s->enabled = false;
      s->time = 0.0f;
    }
  if (!target->enabled) {
    // Time set by hand on a stopped state is overwritten here, and speed must be set beforehand
    // because its sign picks the starting end.
    target->enabled = true;
    // Backwards from the end, forwards from the start.
    target->time = target->speed < 0.0f ? target->length() : 0.0f;
  }
  return true;
}

void Animation::Stop() {
  for (const auto& s : states_) {
    s->enabled = false;
    s->time = 0.0f;
  }
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = GetState(name)) {
    s->enabled = false;
    s->time = 0.0f;
  }
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = GetState(name);
  return s && s->enabled;
}

bool Animation::isPlaying() const {
  for (const auto& s : states_)
    if (s->enabled) return true;
  return false;
}

void Animation::Start() {
  if (playAutomatically && clip && !isPlaying()) Play();
}

void Animation::Advance(AnimationState& s, float dt) {
  s.time += dt * s.speed;
  const float length = s.length();
  if (s.wrapMode == WrapMode::Once && (s.time >= length || s.time <= 0.0f) && s.speed != 0.0f) {
    // Reaching the end in the direction of travel: hold the last pose and stop.
    const bool done = s.speed > 0.0f ? s.time >= length : s.time <= 0.0f;
    if (done) {
      // With length 2 and speed 1, a time of 2.1 is pulled back to 2, posed once more and then
      // disabled, so the final pose is exact whatever the frame step.
      s.time = s.speed > 0.0f ? length : 0.0f;
      binder_.Sample(*this, s.clip, s.time);
      s.enabled = false;
      return;
    }
  }
  binder_.Sample(*this, s.clip, WrapClipTime(s.time, length, s.wrapMode));
}

void Animation::LateUpdate() {
  const float dt = world().clock().deltaTime;
  for (std::size_t i = 0; i < states_.size(); ++i)  // clip code may add clips; index, not iterator
    if (states_[i]->enabled) Advance(*states_[i], dt);
}

}  // namespace fp

/*
 * Maps running time into a clip, builds clips, and poses an object's child transforms from them.
 * Procedural and keyframed clips both end up as one sample function, so playback treats them
 * alike. ClipBinder::Sample resolves the clip's paths to targets and calls that function, which
 * writes through AnimationTargets by index. The index is the position in the clip's path list, so
 * targets and paths must keep the same order.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace fp {

// For a length of 2 and a time of 3.5, Loop gives 1.5, Once gives 2 and PingPong gives 0.5 on the
// way back.
float WrapClipTime(float time, float length, WrapMode mode) {
  // Written as a negated test so that a NaN length is caught along with zero and negative ones.
  if (!(length > 0.0f)) return 0.0f;
  switch (mode) {
    case WrapMode::Loop:
      return Mathf::Repeat(time, length);
    case WrapMode::Once:
      return Mathf::Clamp(time, 0.0f, length);
    case WrapMode::PingPong:
      return Mathf::PingPong(time, length);
  }
  return 0.0f;
}

// --- AnimationTargets ---

Transform* AnimationTargets::operator[](int i) const {
  if (i < 0 || i >= count()) return nullptr;
  // The handle is resolved on each access, so a part destroyed after binding reads as null.
  GameObject* go = targets_[static_cast<std::size_t>(i)].object.get();
  return go ? go->transform() : nullptr;
}
Vector3 AnimationTargets::restPosition(int i) const {
  return i >= 0 && i < count() ? targets_[static_cast<std::size_t>(i)].restPosition : Vector3{};
}
Quaternion AnimationTargets::restRotation(int i) const {
  return i >= 0 && i < count() ? targets_[static_cast<std::size_t>(i)].restRotation : Quaternion::identity();
}
// The setters are const because they change the transform and not the target list, which lets clip
// functions take the targets by const reference.
void AnimationTargets::SetLocalPosition(int i, Vector3 p) const {
  if (Transform* t = (*this)[i]) t->SetLocalPosition(p);
}
void AnimationTargets::SetLocalRotation(int i, const Quaternion& r) const {
  if (Transform* t = (*this)[i]) t->SetLocalRotation(r);
}
void AnimationTargets::SetLocalScale(int i, Vector3 s) const {
  if (Transform* t = (*this)[i]) t->SetLocalScale(s);
}

// --- AnimationClip ---

std::shared_ptr<AnimationClip> AnimationClip::Procedural(std::string name, float length, std::vector<std::string> paths,
                                                         ClipFunction fn, WrapMode wrapMode) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  // A negative length becomes 0, for which WrapClipTime answers 0 at any time.
  clip->length = std::max(length, 0.0f);
  clip->wrapMode = wrapMode;
  clip->paths = std::move(paths);
  clip->sample = std::move(fn);
  return clip;
}

namespace {
// The keys must be sorted by time and not empty. Times outside the keys hold the first or last
// value.
template <class Key, class Value, class Mix>
Value Interpolate(const std::vector<Key>& keys, float t, Mix mix) {
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The two returns above ensure that a key lies on either side of t, so hi - 1 is valid. With
  // keys at 0, 1 and 3 and t = 2, lo is 1, hi is 3 and the mix is 0.5.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  return mix(lo->value, hi->value, span > 0.0f ? (t - lo->time) / span : 1.0f);
}
}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::Keyframed(std::string name, std::vector<KeyTrack> tracks,
                                                        WrapMode wrapMode, float length) {
  float last = 0.0f;
  for (KeyTrack& tr : tracks) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    // A stable sort keeps keys of equal time in the order written, so two keys at one time inside
    // the clip make a jump to the second.
    std::stable_sort(tr.positions.begin(), tr.positions.end(), byTime);
    std::stable_sort(tr.rotations.begin(), tr.rotations.end(), byTime);
    if (!tr.positions.empty()) last = std::max(last, tr.positions.back().time);
    if (!tr.rotations.empty()) last = std::max(last, tr.rotations.back().time);
  }
  std::vector<std::string> paths;
  // The paths are copied before the tracks are moved into the function below, and in the same
  // order, so track i poses target i.
  for (const KeyTrack& tr : tracks) paths.push_back(tr.path);
  auto fn = [tracks = std::move(tracks)](const AnimationTargets& targets, float t) {
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      const KeyTrack& tr = tracks[i];
      const int index = static_cast<int>(i);
      if (!tr.positions.empty())
        targets.SetLocalPosition(
            index, Interpolate<PositionKey, Vector3>(tr.positions, t,
                                                     [](Vector3 a, Vector3 b, float u) { return a + (b - a) * u; }));
      if (!tr.rotations.empty())
        targets.SetLocalRotation(index, Interpolate<RotationKey, Quaternion>(
                                            tr.rotations, t, [](const Quaternion& a, const Quaternion& b, float u) {
                                              return Quaternion::Slerp(a, b, u);
                                            }));
    }
  };
  // A given length beyond the last key holds the final pose: keys ending at 2 with a length of 3
  // stay still for the last second.
  return Procedural(std::move(name), length > 0.0f ? length : last, std::move(paths), std::move(fn), wrapMode);
}

// --- ClipBinder ---

void ClipBinder::Sample(const Component& who, const std::shared_ptr<AnimationClip>& clip, float clipTime) {
  if (!clip || !clip->sample) return;
  // A first use creates an empty binding whose weak pointer locks to null, so it takes the binding
  // path below.
  AnimationBinding& b = bindings_[clip.get()];
  // A clip freed and another made at the same address must not reuse the old targets.
  if (b.clip.lock() != clip) {
    b.clip = clip;
    b.targets.targets_.clear();
    Transform* root = who.gameObject()->transform();
    for (const std::string& path : clip->paths) {
      auto part = parts_.find(path);
      if (part == parts_.end()) {
        // A failed search is cached as well, so the path is not looked up again for later clips of
        // this object.
        AnimationTargets::Target target;
        if (Transform* t = path.empty() ? root : root->Find(path)) {
          target.object = t->gameObject();
          target.restPosition = t->localPosition();
          target.restRotation = t->localRotation();
        }
        part = parts_.emplace(path, target).first;
      }
      if (!part->second.object)
        Log::Warning(std::string(who.TypeName()) + " on '" + who.gameObject()->name + "' found no child '" + path +
                     "' for clip '" + clip->name + "'");
      // A missing part is added too; skipping it would shift the index of every path after it.
      b.targets.targets_.push_back(part->second);
    }
  }
  // The time is passed on unchanged, so the caller has to wrap it first.
  clip->sample(b.targets, clipTime);
}

}  // namespace fp

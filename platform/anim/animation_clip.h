// AnimationClip: movement as a function of time. The game has no authored animation data: a
// clip is code (wheel and rod turns, a barrier arm, a walk cycle) or a short list of keys that
// content code writes out, and it moves named child transforms of the animated object.
//
// The child transforms a clip names are looked up once per animated object, by path below it
// ("Body/LeftArm"; "" is the object itself), and cached; a path that finds nothing is reported
// once and that part of the clip does nothing.
//
// Sections: WrapMode · AnimationTargets · AnimationClip · keyframes · binding
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/core.h"

namespace fp {

// ---------------------------------------------------------------------------------------------
// What happens when a clip's time runs past its length.
enum class WrapMode {
  Loop,      // starts over
  Once,      // holds the last pose and stops playing
  PingPong,  // runs back and forth
};

// The time inside a clip of this length that a running time maps to.
float WrapClipTime(float time, float length, WrapMode mode);

// ---------------------------------------------------------------------------------------------
// The transforms a clip moves on one animated object, in the order of the clip's paths. A
// missing target reads as null and every write to it is dropped, so clip code needs no checks.
class AnimationTargets {
 public:
  // The i-th target, or null when its path found nothing (or its object is gone).
  Transform* operator[](int i) const;
  // Paths the clip names.
  int count() const { return static_cast<int>(targets_.size()); }
  // The target's local position and rotation when the clip first bound it: the rest pose that
  // turning parts (wheels, rods) move relative to.
  Vector3 restPosition(int i) const;
  Quaternion restRotation(int i) const;

  // Sets the target's local values; nothing for a missing target.
  void SetLocalPosition(int i, Vector3 p) const;
  void SetLocalRotation(int i, const Quaternion& r) const;
  void SetLocalEulerAngles(int i, Vector3 degrees) const { SetLocalRotation(i, Quaternion::Euler(degrees)); }
  void SetLocalScale(int i, Vector3 s) const;
  // Turns the target from its rest rotation by degrees about a local axis.
  void SetTurn(int i, Vector3 axis, float degrees) const {
    SetLocalRotation(i, restRotation(i) * Quaternion::AngleAxis(degrees, axis));
  }
  // Moves the target from its rest position by a local offset.
  void SetOffset(int i, Vector3 offset) const { SetLocalPosition(i, restPosition(i) + offset); }

 private:
  friend class ClipBinder;
  struct Target {
    Handle<GameObject> object;
    Vector3 restPosition{};
    Quaternion restRotation{};
  };
  std::vector<Target> targets_;
};

// Samples a clip: poses the targets for `time` seconds into the clip (0..length).
using ClipFunction = std::function<void(const AnimationTargets& targets, float time)>;

// ---------------------------------------------------------------------------------------------
// One key of a keyframed clip.
struct PositionKey {
  float time = 0.0f;  // seconds into the clip
  Vector3 value{};    // local position
};
// One key of a keyframed clip; rotations between keys take the short way round, so a full
// wheel turn needs at least three keys (or a procedural clip).
struct RotationKey {
  float time = 0.0f;   // seconds into the clip
  Quaternion value{};  // local rotation
};
// The keys of one child path; an empty list leaves that value alone.
struct KeyTrack {
  std::string path;                    // below the animated object; "" is the object itself
  std::vector<PositionKey> positions;  // local positions, interpolated linearly
  std::vector<RotationKey> rotations;  // local rotations, interpolated spherically
};

// ---------------------------------------------------------------------------------------------
// A named movement of child transforms over a length of time.
class AnimationClip {
 public:
  // A clip made of code: fn poses `paths` for a time in 0..length.
  static std::shared_ptr<AnimationClip> Procedural(std::string name, float length, std::vector<std::string> paths,
                                                   ClipFunction fn, WrapMode wrapMode = WrapMode::Loop);
  // A clip made of keys; its length is the last key's time unless given.
  static std::shared_ptr<AnimationClip> Keyframed(std::string name, std::vector<KeyTrack> tracks,
                                                  WrapMode wrapMode = WrapMode::Loop, float length = 0.0f);

  // The clip's name, for log lines.
  std::string name;
  // Seconds; a clip of length 0 poses its start only.
  float length = 1.0f;
  // How states made from this clip wrap unless told otherwise.
  WrapMode wrapMode = WrapMode::Loop;
  // The child paths the clip moves, in the order AnimationTargets indexes them.
  std::vector<std::string> paths;
  // The pose at a time.
  ClipFunction sample;
};

// ---------------------------------------------------------------------------------------------
// The targets of one clip on one object, bound on first use and kept.
struct AnimationBinding {
  std::weak_ptr<AnimationClip> clip;  // the clip bound, to tell a new clip at a reused address
  AnimationTargets targets;           // its targets, in the clip's path order
};

// ClipBinder: per animated component, the cached targets of every clip it has played.
class ClipBinder {
 public:
  // Poses the clip at clipTime on root's hierarchy; `who` names the component in warnings.
  void Sample(const Component& who, const std::shared_ptr<AnimationClip>& clip, float clipTime);
  // Forgets the clips' bindings; the rest poses stay, so a new set of clips turns the same
  // parts from the same place.
  void Clear() { bindings_.clear(); }

 private:
  std::unordered_map<const AnimationClip*, AnimationBinding> bindings_;
  // Per path, the target and its rest pose as first found: every clip of the object moves a
  // part relative to the same rest, whichever clip happened to bind it first.
  std::unordered_map<std::string, AnimationTargets::Target> parts_;
};

}  // namespace fp

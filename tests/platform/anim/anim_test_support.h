// A barrier with an arm, and a clip that raises the arm 90 degrees about Z over one second.
#pragma once

#include <memory>

#include "platform/anim/anim.h"
#include "tests/support/headless_world.h"

namespace fp::testing {

// Degrees between a transform's local rotation and a turn of `degrees` about Z.
inline float DegreesOff(const Transform* t, float degrees) {
  return Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 0, degrees));
}

// The arm's angle is 90 × t: easy to read back at any time.
inline std::shared_ptr<AnimationClip> RaiseClip(const char* name = "Raise", const char* path = "Pivot/Arm",
                                                WrapMode wrap = WrapMode::Loop) {
  return AnimationClip::Procedural(
      name, 1.0f, {path}, [](const AnimationTargets& arm, float t) { arm.SetTurn(0, Vector3::forward(), 90.0f * t); },
      wrap);
}

class AnimTest : public WorldTest {
 protected:
  AnimTest() {
    barrier = Make("Barrier");
    pivot = Make("Pivot", barrier->transform());
    arm = Make("Arm", pivot->transform());
  }
  GameObject* barrier;
  GameObject* pivot;
  GameObject* arm;
};

}  // namespace fp::testing

/*
 * Turns the listed wheels about their own x axis each frame, by an angle derived from rim speed
 * and diameter.
 */
#include "game/train/spin_wheels.h"

#include "platform/core/core.h"

namespace fp {

void SpinWheels::Start() { wheelDiameter *= transform()->localScale().z; }

void SpinWheels::Update() {
  if (!spin) return;
  // Speed over circumference is turns per second: the defaults give about 115 degrees a second.
  rotationsPerUpdate = world().clock().deltaTime * (speed / (wheelDiameter * 3.1415927f) * 360.0f);
  for (const auto& w : wheel)
    if (GameObject* go = w.get()) go->transform()->Rotate(Vector3::right(), rotationsPerUpdate, Space::Self);
}

}  // namespace fp

// Small scenes for the physics suites: a world with physics, ground and boxes.
#pragma once

#include "platform/physics/physics.h"
#include "tests/support/headless_world.h"

namespace fp::testing {

class PhysicsTest : public WorldTest {
 protected:
  PhysicsTest() : physics(world.AddSubsystem<PhysicsWorld>(world)) {}

  // A static slab whose top face is at y = top.
  GameObject* Ground(float top = 0.0f, float extent = 100.0f) {
    GameObject* g = Make("Ground");
    g->transform()->SetPosition({0, top - 0.5f, 0});
    g->AddComponent<BoxCollider>()->size = {extent, 1.0f, extent};
    return g;
  }
  // A box of the given size; dynamic unless mass is 0.
  GameObject* Box(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1}, float mass = 1.0f) {
    GameObject* b = Make(name);
    b->transform()->SetPosition(position);
    b->AddComponent<BoxCollider>()->size = size;
    if (mass > 0.0f) b->AddComponent<Rigidbody>()->mass = mass;
    return b;
  }
  // Runs whole fixed steps (one 0.02 s frame each).
  void Steps(int n) { Frames(n, 0.02f); }

  PhysicsWorld* physics;
};

}  // namespace fp::testing

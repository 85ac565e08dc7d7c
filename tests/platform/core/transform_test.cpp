// Transforms in the left-handed, Y-up frame; Euler angles applied Z, X, Y.
#include <gtest/gtest.h>

#include "tests/support/headless_world.h"

namespace fp {
namespace {

using testing::Near;
using testing::WorldTest;

// Checks rotation, parenting and space conversion against results worked out by hand or against
// the inverse operation. Objects come from the headless world, but no frames are run: each setter
// must show in the next read. Vectors are compared with Near and rotations by the angle between
// them, since rounding rules out exact equality.
class TransformTest : public WorldTest {};

TEST_F(TransformTest, YawTurnsForwardTowardsRight) {
  // Left-handed: a positive turn about up takes forward (Z) to right (X).
  Transform* t = Make("t")->transform();
  t->SetEulerAngles({0, 90, 0});
  EXPECT_TRUE(Near(t->forward(), {1, 0, 0}));
  // The same quarter turn carries right (X) on to backward (-Z).
  EXPECT_TRUE(Near(t->right(), {0, 0, -1}));
  t->SetEulerAngles({90, 0, 0});
  EXPECT_TRUE(Near(t->forward(), {0, -1, 0})) << "positive pitch looks down";
  t->SetEulerAngles({0, 0, 90});
  EXPECT_TRUE(Near(t->up(), {-1, 0, 0})) << "positive roll leans up towards left";
}

TEST_F(TransformTest, EulerOrderIsZThenXThenY) {
  const Quaternion q = Quaternion::Euler(30, 60, 45);
  // The rightmost factor acts first: 45 about Z, then 30 about X, then 60 about Y. The three
  // angles differ, so swapping any two factors gives another rotation.
  const Quaternion composed = Quaternion::AngleAxis(60, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                              Quaternion::AngleAxis(45, Vector3::forward());
  EXPECT_NEAR(Quaternion::Angle(q, composed), 0.0f, 1e-3f);
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  // Includes angles past 180, which may come back in another form, and a pitch of 80, close to the
  // pole at 90 where yaw and roll merge.
  const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 180}, {45, 135, 300}, {80, 10, 10}};
  for (Vector3 e : cases) {
    const Quaternion q = Quaternion::Euler(e);
    // Compares the rotations, not the angles, because different triples can describe the same
    // rotation.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(q.eulerAngles()), q), 0.0f, 0.05f)
        << e.x << "," << e.y << "," << e.z;
  }
}

TEST_F(TransformTest, ChildFollowsParentAndKeepsWorldPlaceOnReparent) {
  GameObject* parent = Make("parent");
  GameObject* child = Make("child");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetEulerAngles({0, 90, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  child->transform()->SetPosition({10, 0, 4});
  child->transform()->SetParent(parent->transform());
  EXPECT_TRUE(Near(child->transform()->position(), {10, 0, 4})) << "world position stays";
  // The child is 4 along world Z from the parent. After the 90 degree yaw the parent's right is
  // world -Z, so that is -4 on local x, and the scale of 2 halves it to -2.
  EXPECT_TRUE(Near(child->transform()->localPosition(), {-2, 0, 0}));
  parent->transform()->SetPosition({0, 0, 0});
  EXPECT_TRUE(Near(child->transform()->position(), {0, 0, 4}));
  // With false the local position (-2, 0, 0) is kept and, with no parent, becomes the world
  // position.
  child->transform()->SetParent(nullptr, false);
  EXPECT_TRUE(Near(child->transform()->position(), {-2, 0, 0})) << "local values kept";
}

TEST_F(TransformTest, WorldLocalConversionsInvertEachOther) {
  Transform* t = Make("t")->transform();
  t->SetPosition({3, -1, 7});
  t->SetEulerAngles({15, 200, -30});
  // A different scale on each axis, so the inverse has to undo scale and rotation in the right
  // order.
  t->SetLocalScale({1, 2, 0.5f});
  const Vector3 p{0.3f, 4, -2};
  EXPECT_TRUE(Near(t->InverseTransformPoint(t->TransformPoint(p)), p, 1e-3f));
  EXPECT_TRUE(Near(t->InverseTransformDirection(t->TransformDirection(p)), p, 1e-4f));
}

TEST_F(TransformTest, LookAtRotateAndTranslate) {
  Transform* t = Make("t")->transform();
  t->SetPosition({0, 0, 0});
  t->LookAt(Vector3{0, 0, -10});
  EXPECT_TRUE(Near(t->forward(), {0, 0, -1}));
  EXPECT_TRUE(Near(t->up(), {0, 1, 0}));
  // Drops the turn left by LookAt, so the steps below start from a known rotation.
  t->SetRotation(Quaternion::identity());
  t->Rotate({0, 90, 0});
  t->Translate({0, 0, 2});  // in its own axes: along its forward, world +X
  EXPECT_TRUE(Near(t->position(), {2, 0, 0}));
  t->Translate({0, 0, 2}, Space::World);
  EXPECT_TRUE(Near(t->position(), {2, 0, 2}));
  // The second quarter turn about up takes forward from +X to -Z.
  t->Rotate(Vector3::up(), 90, Space::World);
  EXPECT_TRUE(Near(t->forward(), {0, 0, -1}));
}

TEST_F(TransformTest, AngleBetweenRotations) {
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 50, 0)), 40.0f, 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 180, 0)), 180.0f, 1e-2f);
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-3f);
}

TEST_F(TransformTest, ActiveInHierarchyFollowsParents) {
  GameObject* a = Make("a");
  GameObject* b = Make("b", a->transform());
  GameObject* c = Make("c", b->transform());
  b->SetActive(false);
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  c->transform()->SetParent(a->transform());
  EXPECT_TRUE(c->activeInHierarchy()) << "moving out from under an inactive parent wakes it";
  // c is now a child of a, so this would close a loop. The call leaves a without a parent.
  a->transform()->SetParent(c->transform());
  EXPECT_EQ(a->transform()->parent(), nullptr) << "cycles are refused";
}

}  // namespace
}  // namespace fp

/*
 * Puts a CharacterController into small scenes and checks where it ends up and whether it counts
 * as grounded. Most tests build ground and an obstacle, place the character with its feet at a
 * given point, then let Walk alternate world steps with SimpleMove before reading the transform.
 * Ledges and Ramps run one body over several heights and angles, each case saying whether the
 * climb should succeed. The last test has no physics world and checks that moves are then applied
 * as asked.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "tests/platform/physics/physics_scene.h"

namespace fp::testing {
namespace {

class CharacterTest : public PhysicsTest {
 protected:
  CharacterController* Walker(Vector3 feet) {
    GameObject* go = Make("Walker");
    go->transform()->SetPosition(feet);
    return go->AddComponent<CharacterController>();  // 2 tall, 0.5 radius, centre 1 up
  }
  // Walks at speed for the given time, with gravity, one 1/60 s frame at a time.
  void Walk(CharacterController* c, Vector3 speed, double seconds) {
    // The 1e-9 keeps a summed clock that lands a hair short of the end from running one frame too
    // many: 0.2 s is 12 frames, not 13.
    const double end = world.clock().time + seconds - 1e-9;
    while (world.clock().time < end) {
      world.Step(1.0f / 60.0f);
      // Moving after the step makes a move the last thing Walk does, so the flags a test reads
      // next belong to that move.
      c->SimpleMove(speed);
    }
  }
};

TEST_F(CharacterTest, FallsUnderGravityAndBecomesGrounded) {
  Ground();
  CharacterController* c = Walker({0, 3, 0});
  // In 0.2 s gravity covers only about 0.2 units, so the feet are near 2.8 and still in the air.
  Walk(c, Vector3::zero(), 0.2);
  EXPECT_FALSE(c->isGrounded());
  EXPECT_LT(c->transform()->position().y, 3.0f);
  // A fall of 3 units takes about 0.8 s, so 1.7 s in all leaves time to land.
  Walk(c, Vector3::zero(), 1.5);
  EXPECT_TRUE(c->isGrounded());
  EXPECT_TRUE(c->collisionFlags() & kCollidedBelow);
  // Feet on the ground, kept off it by the skin only.
  EXPECT_NEAR(c->transform()->position().y, 0.0f, c->skinWidth + 0.005f);
}

TEST_F(CharacterTest, MoveAppliesNoGravityOfItsOwn) {
  Ground();
  CharacterController* c = Walker({0, 3, 0});
  for (int i = 0; i < 30; ++i) {
    world.Step(1.0f / 60.0f);
    c->Move({0.05f, 0, 0});
  }
  // Thirty moves of 0.05 give x = 1.5, while half a second of world steps must leave the height
  // alone.
  EXPECT_NEAR(c->transform()->position().y, 3.0f, 1e-5f);
  EXPECT_NEAR(c->transform()->position().x, 1.5f, 1e-4f);
  EXPECT_FALSE(c->isGrounded());
}

TEST_F(CharacterTest, StopsAtAWallAndSlidesAlongIt) {
  Ground();
  Box("Wall", {3, 1, 0}, {1, 2, 20}, 0.0f);  // near face at x = 2.5
  CharacterController* c = Walker({0, 0.02f, 0});
  // Unhindered, two seconds would reach x = 8 and z = 4. The wall holds x near 2.0, and z must
  // still pass 3.
  Walk(c, {4, 0, 2}, 2.0);
  const Vector3 p = c->transform()->position();
  EXPECT_NEAR(p.x, 2.5f - c->radius, c->skinWidth + 0.01f);
  EXPECT_GT(p.z, 3.0f);  // kept going along the wall
  EXPECT_TRUE(c->isGrounded());
}

struct LedgeCase {
  float height;
  bool climbs;
};

// Names the case in test output.
void PrintTo(const LedgeCase& c, std::ostream* os) {
  *os << "ledge " << c.height << (c.climbs ? ", climbed" : ", not climbed");
}

class Ledges : public CharacterTest, public ::testing::WithParamInterface<LedgeCase> {};

TEST_P(Ledges, ClimbsOnlyLedgesUpToTheStepOffset) {
  Ground();
  const float h = GetParam().height;
  // A centre at half the height puts the underside on the ground and the top at h.
  Box("Ledge", {4, h * 0.5f, 0}, {4, h, 10}, 0.0f);  // from x = 2 to 6
  CharacterController* c = Walker({0, 0.02f, 0});
  Walk(c, {3, 0, 0}, 2.0);
  const Vector3 p = c->transform()->position();
  if (GetParam().climbs) {
    EXPECT_GT(p.x, 3.0f);
    EXPECT_NEAR(p.y, h, c->skinWidth + 0.01f);
  } else {
    EXPECT_LT(p.x, 2.0f);
    EXPECT_NEAR(p.y, 0.0f, c->skinWidth + 0.01f);
  }
  EXPECT_TRUE(c->isGrounded());
}

// The step offset keeps its default here, so these expectations hold only while that default lies
// between 0.25 and 0.6.
INSTANTIATE_TEST_SUITE_P(Heights, Ledges,
                         ::testing::Values(LedgeCase{0.1f, true}, LedgeCase{0.25f, true}, LedgeCase{0.6f, false}));

struct RampCase {
  float degrees;
  bool climbs;
};

// Names the case in test output.
void PrintTo(const RampCase& c, std::ostream* os) {
  *os << "ramp " << c.degrees << " degrees" << (c.climbs ? ", climbed" : ", not climbed");
}

class Ramps : public CharacterTest, public ::testing::WithParamInterface<RampCase> {};

TEST_P(Ramps, WalksUpSlopesWithinTheSlopeLimitOnly) {
  Ground();
  // A thick slab whose top face rises from x = 2 at the given angle.
  float a = GetParam().degrees;
  // Tries the rotation on +X first and flips the angle if that axis would dip, so the ramp rises
  // towards +X whichever way positive angles turn.
  if ((Quaternion::AngleAxis(a, Vector3::forward()) * Vector3::right()).y < 0.0f) a = -a;
  const Quaternion r = Quaternion::AngleAxis(a, Vector3::forward());
  GameObject* ramp = Box("Ramp", Vector3::zero(), {20, 2, 10}, 0.0f);
  ramp->transform()->SetRotation(r);
  // Starts at the foot of the ramp, goes half the length up the slope and half the thickness down
  // into the slab, which puts the lower edge of the top face at (2, 0, 0). At 20 degrees the
  // centre comes to about (11.74, 2.48, 0).
  ramp->transform()->SetPosition(Vector3(2, 0, 0) + r * Vector3(10, 0, 0) - r * Vector3(0, 1, 0));
  CharacterController* c = Walker({0, 0.02f, 0});
  Walk(c, {3, 0, 0}, 3.0);
  const Vector3 p = c->transform()->position();
  if (GetParam().climbs) {
    EXPECT_GT(p.x, 6.0f);
    // At x = 6 the 20 degree face is 4 * tan(20°), about 1.46, high, so y above 1 means the
    // character is on the slope.
    EXPECT_GT(p.y, 1.0f);
    EXPECT_TRUE(c->isGrounded());
  } else {
    EXPECT_LT(p.x, 2.5f);
    // The character may gain what one step up gives, but no more.
    EXPECT_LT(p.y, c->stepOffset + 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, Ramps, ::testing::Values(RampCase{20.0f, true}, RampCase{60.0f, false}));

TEST_F(CharacterTest, WorksItsWayOutOfGroundItStartsIn) {
  Ground();
  CharacterController* c = Walker({0, -0.4f, 0});
  Walk(c, Vector3::zero(), 0.5);
  EXPECT_TRUE(c->isGrounded());
  EXPECT_NEAR(c->transform()->position().y, 0.0f, c->skinWidth + 0.01f);
}

TEST_F(CharacterTest, RaysSeeTheCharacter) {
  CharacterController* c = Walker({0, 0, 0});
  RaycastHit hit;
  // No step has been run by this test, so the query itself has to find the new character.
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down(), hit));
  EXPECT_EQ(hit.collider.get(), c);
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
}

TEST_F(WorldTest, CharacterWithoutPhysicsMovesAsAskedAndWarnsOnce) {
  GameObject* go = Make("Walker");
  auto* c = go->AddComponent<CharacterController>();
  c->Move({1, 0, 0});
  c->Move({0, -1, 0});
  EXPECT_TRUE(Near(go->transform()->position(), {1, -1, 0}));
  EXPECT_FALSE(c->isGrounded());
  EXPECT_EQ(Log::Count("CharacterController on 'Walker' found no physics world"), 2u);  // collider + mover
}

}  // namespace
}  // namespace fp::testing

/*
 * Checks rigid bodies, colliders, forces and ray casts by running small scenes and comparing the
 * outcome with values worked out by hand. A test usually builds ground and boxes, changes a
 * setting, advances the world in 0.02 s steps, and then reads transforms and velocities or casts a
 * ray. The Raycasts fixture adds two boxes in a line that its tests hide, move or destroy. The
 * determinism test builds its own worlds, and the last two tests begin without a physics world to
 * see how components cope.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include "tests/platform/physics/physics_scene.h"

namespace fp::testing {
namespace {

// ---------------------------------------------------------------------------------------------
// Resting, removal, rotation

enum class GroundKind { Box, Plane };

class DropOnGround : public PhysicsTest, public ::testing::WithParamInterface<GroundKind> {};

TEST_P(DropOnGround, BoxComesToRestOnTheTopFace) {
  // Both grounds have their surface at y = 0, so one set of expected numbers serves both.
  if (GetParam() == GroundKind::Box) {
    Ground(0.0f);
  } else {
    GameObject* plane = Make("Plane");
    plane->AddComponent<PlaneCollider>();
  }
  GameObject* box = Box("Crate", {0.3f, 3.0f, -0.2f});
  RunFor(4.0, 0.02f);
  const Vector3 p = box->transform()->position();
  // The crate is one unit tall, so at rest its centre is 0.5 above the ground.
  EXPECT_NEAR(p.y, 0.5f, 0.005f);
  EXPECT_NEAR(p.x, 0.3f, 0.01f);
  EXPECT_NEAR(p.z, -0.2f, 0.01f);
  EXPECT_LT(Quaternion::Angle(box->transform()->rotation(), Quaternion::identity()), 1.0f);
  EXPECT_LT(box->GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Grounds, DropOnGround, ::testing::Values(GroundKind::Box, GroundKind::Plane));

TEST_F(PhysicsTest, ScaledBoxRestsOnItsScaledSize) {
  Ground();
  GameObject* box = Box("Slab", {0, 2, 0}, {1, 1, 1});
  // The collider size stays 1 and only the transform shrinks, so the height in the world is 0.4
  // and the centre rests at 0.2.
  box->transform()->SetLocalScale({2.0f, 0.4f, 2.0f});
  RunFor(3.0, 0.02f);
  EXPECT_NEAR(box->transform()->position().y, 0.2f, 0.005f);
}

TEST_F(PhysicsTest, ChangedColliderSizeIsPickedUpByTheBody) {
  Ground();
  GameObject* box = Box("Crate", {0, 2, 0});
  // The crate has landed and settled by now, so the new size has to reach a body that is already
  // at rest.
  RunFor(2.0, 0.02f);
  // Around a centre at 0.5 the taller box spans -1 to 2, which leaves it one unit deep in the
  // ground.
  box->GetComponent<BoxCollider>()->size = {1, 3, 1};
  RunFor(2.0, 0.02f);
  // The taller box pushes itself out of the ground and settles on its new half height.
  EXPECT_NEAR(box->transform()->position().y, 1.5f, 0.01f);
}

TEST_F(PhysicsTest, RemovingTheBodyLeavesTheObjectWhereItWas) {
  Ground();
  GameObject* box = Box("Crate", {0, 5, 0});
  // Twenty steps are 0.4 s, a fall of about 0.82, so the crate is near 4.18 and moving at about
  // 3.9 units per second.
  Steps(20);  // still falling
  const Vector3 before = box->transform()->position();
  ASSERT_GT(before.y, 1.0f);
  world.Destroy(box->GetComponent<Rigidbody>());
  // The removal takes effect during this step, in which the body may still move once. That is why
  // the resting place is read after it and then compared with no tolerance.
  Steps(1);
  const Vector3 after = box->transform()->position();
  Steps(50);
  EXPECT_TRUE(Near(box->transform()->position(), after, 0.0f));
  EXPECT_LT(Vector3::Distance(after, before), 0.2f);  // at most the one step it took to go
  // Its collider stays behind as static geometry.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 20, 0), Vector3::down(), hit));
  EXPECT_EQ(hit.gameObject(), box);
  // The box is one unit tall, so the ray meets it half a unit above its centre.
  EXPECT_NEAR(hit.point.y, after.y + 0.5f, 1e-3f);
  EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(PhysicsTest, BodyRotationReadsBackUnchanged) {
  const Quaternion r = Quaternion::Euler(20.0f, 35.0f, -50.0f);
  GameObject* box = Box("Tilted", {1, 2, 3}, {1, 2, 3});
  box->transform()->SetRotation(r);
  // With gravity off nothing acts on the body, so any drift would come from passing the pose to
  // the physics world and back.
  box->GetComponent<Rigidbody>()->useGravity = false;
  Steps(10);
  EXPECT_LT(Quaternion::Angle(box->transform()->rotation(), r), 0.01f);
  EXPECT_TRUE(Near(box->transform()->position(), {1, 2, 3}, 1e-5f));
}

TEST_F(PhysicsTest, BodyPartsTurnWithTheObjectAsTheTransformDoes) {
  // A beam offset along local +X; turned 90 degrees about Y it must lie where the transform
  // says local +X went, which would not be the case if rotations were mirrored.
  GameObject* arm = Make("Arm");
  auto* col = arm->AddComponent<BoxCollider>();
  col->center = {2, 0, 0};
  col->size = {4, 0.2f, 0.2f};
  // A kinematic body stays where the transform puts it, so the beam does not fall before the ray
  // is cast.
  arm->AddComponent<Rigidbody>()->isKinematic = true;
  arm->transform()->SetRotation(Quaternion::AngleAxis(90.0f, Vector3::up()));
  // The beam covers local x from 0 to 4, so 3.5 lies safely inside its far end.
  const Vector3 tip = arm->transform()->TransformPoint({3.5f, 0, 0});
  Steps(1);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(tip + Vector3(0, 5, 0), Vector3::down(), hit));
  // The beam reaches out to one side of the origin only, so the opposite point must be empty. A
  // mirrored rotation would swap the two results.
  EXPECT_FALSE(Physics::Raycast(Vector3(-tip.x, 5, -tip.z), Vector3::down(), hit));
}

TEST_F(PhysicsTest, MovingADynamicBodyByHandTeleportsIt) {
  Ground();
  GameObject* box = Box("Crate", {0, 0.5f, 0});
  // Lets the crate come to rest first, so the move has to reach a body that is no longer in
  // motion.
  RunFor(1.0, 0.02f);
  // The ground reaches 50 units each way, so the crate still has support at x = 10 and should keep
  // its height.
  box->transform()->SetPosition({10, 0.5f, 0});
  Steps(5);
  EXPECT_NEAR(box->transform()->position().x, 10.0f, 1e-3f);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.005f);
}

// ---------------------------------------------------------------------------------------------
// Forces

struct ForceCase {
  ForceMode mode;
  float expectedSpeed;  // after one 0.02 s step, for 10 along X on a 2 kg body
};

// Names the case in test output.
void PrintTo(const ForceCase& c, std::ostream* os) {
  *os << "mode " << static_cast<int>(c.mode) << ", expected speed " << c.expectedSpeed;
}

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, OneStepGivesTheExpectedSpeed) {
  // A mass of 2 separates the modes that divide by mass from those that do not; with 1 kg some of
  // them would give equal speeds.
  GameObject* box = Box("Crate", {0, 10, 0}, {1, 1, 1}, 2.0f);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->AddForce({10, 0, 0}, GetParam().mode);
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
  // A force lasts one step only; an instant change stays.
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
}

// Force gives 10 / 2 * 0.02 = 0.1 and Acceleration 10 * 0.02 = 0.2, as both act over the step.
// Impulse gives 10 / 2 = 5 and VelocityChange 10, whatever the step length.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 0.1f}, ForceCase{ForceMode::Acceleration, 0.2f},
                                           ForceCase{ForceMode::Impulse, 5.0f},
                                           ForceCase{ForceMode::VelocityChange, 10.0f}));

TEST_F(PhysicsTest, GravityDragAndKinematicSettingsTakeEffect) {
  // The four bodies stand 5 units apart, so none can touch another and each shows the effect of
  // its own setting.
  GameObject* falling = Box("Falling", {0, 100, 0});
  GameObject* floating = Box("Floating", {5, 100, 0});
  GameObject* held = Box("Held", {10, 100, 0});
  GameObject* dragged = Box("Dragged", {15, 100, 0});
  floating->GetComponent<Rigidbody>()->useGravity = false;
  held->GetComponent<Rigidbody>()->isKinematic = true;
  dragged->GetComponent<Rigidbody>()->drag = 5.0f;
  Steps(50);
  // Semi-implicit Euler over 50 steps: v = g t, fall = g dt² n(n+1)/2.
  EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().y, -9.81f, 1e-3f);
  // 0.0004 is the step length squared and 50 * 51 / 2 is 1275, so the fall is about 5.003 units.
  EXPECT_NEAR(falling->transform()->position().y, 100.0f - 9.81f * 0.0004f * 50 * 51 / 2, 1e-2f);
  EXPECT_NEAR(floating->transform()->position().y, 100.0f, 1e-6f);
  EXPECT_NEAR(held->transform()->position().y, 100.0f, 1e-6f);
  // The body moves along -Y, so the sign is turned to compare a positive speed.
  const float draggedSpeed = -dragged->GetComponent<Rigidbody>()->velocity().y;
  EXPECT_GT(draggedSpeed, 0.5f);
  EXPECT_LT(draggedSpeed, 2.5f);  // terminal speed g / drag ≈ 1.96

  // A body let go falls from where it was held.
  held->GetComponent<Rigidbody>()->isKinematic = false;
  Steps(10);
  // Ten steps from rest give 9.81 * 0.0004 * 55, about 0.22, so the body should be near 99.78.
  EXPECT_LT(held->transform()->position().y, 99.9f);
}

TEST_F(PhysicsTest, KinematicBodyMovedByItsTransformPushesADynamicBox) {
  // Moves its own object along world X at 2 units per second, once in each fixed step, so the body
  // has to follow its transform.
  struct Pusher : Behaviour {
    FP_COMPONENT(Pusher)
    void FixedUpdate() override { transform()->Translate({2.0f * Time::fixedDeltaTime(), 0, 0}, Space::World); }
  };
  Ground();
  GameObject* crate = Box("Crate", {0, 0.5f, 0});
  // Mass 0 makes Box leave out the Rigidbody, and the next line adds one that is kinematic.
  GameObject* ram = Box("Ram", {-2, 0.5f, 0}, {1, 1, 1}, 0.0f);
  ram->AddComponent<Rigidbody>()->isKinematic = true;
  RunFor(0.5, 0.02f);  // let the crate settle and sleep
  ram->AddComponent<Pusher>();
  RunFor(2.0, 0.02f);
  // The ram travelled 4 units; the crate had to get out of its way.
  const float ramX = ram->transform()->position().x;
  EXPECT_NEAR(ramX, 2.0f, 0.05f);
  // Two unit boxes that touch have their centres 1 apart; 0.9 leaves room for a slight overlap at
  // the contact.
  EXPECT_GT(crate->transform()->position().x, ramX + 0.9f);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

// ---------------------------------------------------------------------------------------------
// Ray casts

class Raycasts : public PhysicsTest {
 protected:
  // Both boxes lie on the +Z axis as seen from the origin, with front faces at z = 4.5 and z =
  // 9.5, so Near hides Far unless a test takes it out of the way. Neither has a Rigidbody.
  Raycasts() {
    near_ = Box("Near", {0, 0, 5}, {2, 2, 1}, 0.0f);
    near_->layer = 8;
    near_->SetTag("Fence");
    far_ = Box("Far", {0, 0, 10}, {2, 2, 1}, 0.0f);
    far_->layer = 9;
    far_->SetTag("Wall");
  }
  GameObject* near_;
  GameObject* far_;
};

struct MaskCase {
  // Bit n lets the ray hit layer n, so 1 << 9 admits only layer 9.
  int mask;
  const char* expected;  // name of the object hit, or nullptr
};

// Names the case in test output.
void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << "mask " << c.mask << ", hits " << (c.expected ? c.expected : "nothing");
}

class RaycastMasks : public Raycasts, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RaycastMasks, HitsTheNearestColliderOfTheAllowedLayers) {
  RaycastHit hit;
  const bool found = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100.0f, GetParam().mask);
  if (!GetParam().expected) {
    EXPECT_FALSE(found);
    return;
  }
  ASSERT_TRUE(found);
  ASSERT_NE(hit.gameObject(), nullptr);
  EXPECT_EQ(hit.gameObject()->name, GetParam().expected);
}

// Allowing layer 9 alone makes the ray pass through Near. With 8 and 9 both allowed the nearer box
// wins, and layer 3 or an empty mask leaves nothing to hit.
INSTANTIATE_TEST_SUITE_P(Masks, RaycastMasks,
                         ::testing::Values(MaskCase{kAllLayers, "Near"}, MaskCase{1 << 9, "Far"},
                                           MaskCase{(1 << 8) | (1 << 9), "Near"}, MaskCase{1 << 3, nullptr},
                                           MaskCase{0, nullptr}));

TEST_F(Raycasts, ReportsPointNormalDistanceAndTag) {
  RaycastHit hit;
  // The direction is 3 long on purpose: the distance must still come back as 4.5 world units and
  // not as a multiple of that length.
  ASSERT_TRUE(Physics::Raycast(Vector3(0.5f, 0.25f, 0), Vector3(0, 0, 3), hit));
  EXPECT_TRUE(Near(hit.point, {0.5f, 0.25f, 4.5f}, 1e-3f));
  EXPECT_TRUE(Near(hit.normal, {0, 0, -1}, 1e-3f));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_EQ(hit.transform(), near_->transform());
  EXPECT_EQ(hit.gameObject()->tag(), "Fence");
}

TEST_F(Raycasts, StopsAtMaxDistanceAndIgnoresTheDefaultIgnoredLayer) {
  RaycastHit hit;
  // The front face of Near is at 4.5, so a reach of 4.0 falls short and 4.6 is enough.
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 4.0f));
  EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), 4.6f));
  // Layer 2 is left out when no mask is given, so the ray goes on to Far. No step runs in between,
  // so the query must see the new layer at once.
  near_->layer = 2;
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
  EXPECT_EQ(hit.gameObject(), far_);
  // A zero direction points nowhere and must count as a miss.
  EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::zero()));
}

TEST_F(Raycasts, AllHitsComeNearestFirstAndTriggersCanBeLeftOut) {
  // The zone's front face is at z = 1.5, ahead of both boxes, so as a trigger it should come first
  // in the list.
  GameObject* zone = Box("Zone", {0, 0, 2}, {4, 4, 1}, 0.0f);
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject(), zone);
  EXPECT_EQ(hits[1].gameObject(), near_);
  EXPECT_EQ(hits[2].gameObject(), far_);
  // This setting belongs to the physics world and applies to the next query, which then drops the
  // zone and keeps the order of the rest.
  physics->queriesHitTriggers = false;
  hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject(), near_);
}

TEST_F(Raycasts, DisabledAndDestroyedCollidersAreNotHit) {
  auto* col = near_->GetComponent<BoxCollider>();
  // Switching a collider off or on shows in the very next query, without a step.
  col->SetEnabled(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
  EXPECT_EQ(hit.gameObject(), far_);
  col->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
  EXPECT_EQ(hit.gameObject(), near_);
  world.Destroy(near_);
  // Unlike switching off, destroying an object is followed by a step here before the query expects
  // it gone.
  Steps(1);
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
  EXPECT_EQ(hit.gameObject(), far_);
}

TEST_F(Raycasts, NamesTheRightPartOfABodyWithSeveralColliders) {
  GameObject* cart = Make("Cart");
  // At x = 20 the cart is well clear of the fixture's two boxes.
  cart->transform()->SetPosition({20, 0, 0});
  auto* front = cart->AddComponent<BoxCollider>();
  // The box spans z from 0.5 to 1.5 and the sphere is centred on z = -1, so a ray down at z = 1 or
  // -1 can meet only one of them.
  front->center = {0, 0, 1};
  auto* back = cart->AddComponent<SphereCollider>();
  back->center = {0, 0, -1};
  cart->AddComponent<Rigidbody>()->isKinematic = true;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(20, 5, 1), Vector3::down(), hit));
  EXPECT_EQ(hit.collider.get(), front);
  EXPECT_EQ(hit.rigidbody(), cart->GetComponent<Rigidbody>());
  ASSERT_TRUE(Physics::Raycast(Vector3(20, 5, -1), Vector3::down(), hit));
  EXPECT_EQ(hit.collider.get(), back);
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(Raycasts, StaticCollidersFollowTheirObjects) {
  // The front face moves to z = 2.5, and the ray must find it there although no step has run
  // since.
  near_->transform()->SetPosition({0, 0, 3});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Determinism and absence

std::vector<std::pair<Vector3, Quaternion>> TumbleScene() {
  // Each call has a world of its own, so nothing carries over from the first run to the second.
  // The poses are copied out before that world ends with the function.
  World w;
  w.AddSubsystem<PhysicsWorld>(w);
  GameObject* g = w.CreateGameObject("Ground");
  g->transform()->SetPosition({0, -0.5f, 0});
  g->AddComponent<BoxCollider>()->size = {50, 1, 50};
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 12; ++i) {
    GameObject* b = w.CreateGameObject("Box");
    // Uneven offsets and tilts make the boxes knock into each other: box 5 starts at (0.6, 6.5,
    // 0.2), for example. A neat stack would exercise far fewer contacts.
    b->transform()->SetPosition({0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)});
    b->transform()->SetRotation(Quaternion::Euler(7.0f * i, 11.0f * i, 3.0f * i));
    b->AddComponent<BoxCollider>();
    b->AddComponent<Rigidbody>();
    boxes.push_back(b);
  }
  for (int i = 0; i < 200; ++i) w.Step(0.02f);
  std::vector<std::pair<Vector3, Quaternion>> poses;
  // Poses come out in creation order, so the same index means the same box in both runs.
  for (GameObject* b : boxes) poses.emplace_back(b->transform()->position(), b->transform()->rotation());
  return poses;
}

TEST(PhysicsDeterminism, TheSameSceneSteppedTwiceGivesIdenticalPoses) {
  Log::SetEcho(false);
  const auto first = TumbleScene();
  const auto second = TumbleScene();
  Log::SetEcho(true);
  ASSERT_EQ(first.size(), second.size());
  bool moved = false;
  for (size_t i = 0; i < first.size(); ++i) {
    // Compared exactly, with no tolerance, because the smallest difference means that the two runs
    // diverged.
    EXPECT_EQ(first[i].first, second[i].first) << "box " << i;
    EXPECT_EQ(first[i].second, second[i].second) << "box " << i;
    // Two worlds in which nothing moved would match as well, so at least one box must have dropped
    // more than 0.5 below its start.
    moved = moved || first[i].first.y < 1.0f + 1.1f * static_cast<float>(i) - 0.5f;
  }
  EXPECT_TRUE(moved);
}

TEST_F(WorldTest, WithoutPhysicsComponentsLogAndTheWorldRuns) {
  GameObject* box = Make("Crate");
  box->transform()->SetPosition({0, 5, 0});
  box->AddComponent<BoxCollider>();
  auto* rb = box->AddComponent<Rigidbody>();
  // With no physics world the body has to keep this velocity and hand it back, while the force
  // below changes nothing.
  rb->SetVelocity({1, 2, 3});
  rb->AddForce({100, 0, 0});
  Frames(10, 0.02f);
  EXPECT_TRUE(Near(box->transform()->position(), {0, 5, 0}, 0.0f));
  EXPECT_TRUE(Near(rb->velocity(), {1, 2, 3}, 0.0f));
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down()));
  // Each component warns once, not once per frame, over the ten frames.
  EXPECT_EQ(Log::Count("Rigidbody on 'Crate' found no physics world"), 1u);
  EXPECT_EQ(Log::Count("BoxCollider on 'Crate' found no physics world"), 1u);
}

TEST_F(WorldTest, PhysicsAddedLaterTakesInTheComponentsAlreadyThere) {
  GameObject* box = Make("Crate");
  box->transform()->SetPosition({0, 5, 0});
  box->AddComponent<BoxCollider>();
  box->AddComponent<Rigidbody>();
  // The components exist before the physics world does, so it has to find them when it is added.
  world.AddSubsystem<PhysicsWorld>(world);
  Frames(10, 0.02f);
  // Ten steps of free fall are about 0.22 units, which puts the crate near 4.78.
  EXPECT_LT(box->transform()->position().y, 4.9f);
}

}  // namespace
}  // namespace fp::testing

// Fences and overhead wires by engine and performance level, the culling components' distances,
// memory and quality rules, and the small scenery behaviours at their edges.
#include <gtest/gtest.h>

#include "game/scenery/culling.h"
#include "game/scenery/lineside_controllers.h"
#include "game/scenery/mesh_merging.h"
#include "game/scenery/pantograph.h"
#include "platform/render/primitives.h"
#include "game/scenery/small_behaviours.h"
#include "game/train/engine_info.h"
#include "platform/render/renderers.h"
#include "platform/services/device.h"
#include "tests/game/train/train_fixture.h"

namespace fp::testing {
namespace {

// A group object with children at the given distances along +x from the origin.
GameObject* Group(World& world, const char* name, std::initializer_list<float> distances) {
  // The group stays at the origin, so a child's x is also its distance from a viewer standing
  // there. Children are named after the group with a running number.
  GameObject* g = world.CreateGameObject(name);
  int i = 0;
  for (float d : distances) {
    GameObject* c = world.CreateGameObject(std::string(name) + std::to_string(i++), g->transform());
    c->transform()->SetPosition({d, 0, 0});
  }
  return g;
}

std::vector<bool> Shown(GameObject* group) {
  std::vector<bool> out;
  // Reads the child's own active flag in child order, so the result lines up with the distances
  // given to Group.
  for (int i = 0; i < group->transform()->childCount(); ++i)
    out.push_back(group->transform()->GetChild(i)->gameObject()->activeSelf());
  return out;
}

// The player's train of the train scene stands at the origin.
class LinesideTest : public TrainTest {
 protected:
  // The level is stored before loading, so code that reads it at start sees it; a null level
  // leaves the key unset. The spline walker is switched off because it would carry the train away
  // from the origin, from which the distances are measured.
  void LoadAt(const char* performanceLevel) {
    if (performanceLevel) Prefs::SetString("PerformanceLevel", performanceLevel);
    Load();
    Train().SplineWalkerNew->SetEnabled(false);
    Train().transform()->SetPosition({0, 0, 0});
  }
  // Shows the engine at a roster index.
  void Drive(int index) {
    // ChangeEngines steps on to the next engine, so the selection is set one below the wanted
    // index: 11 for engine 12.
    Train().SelectedEngine = index - 1;
    Train().ChangeEngines();
  }
};

// One stored performance level and whether the fence pieces outlive the start.
struct FenceCase {
  const char* level;  // stored performance level, nullptr for none
  bool kept;          // the fences survive the first frame
};

class FenceLevels : public LinesideTest, public ::testing::WithParamInterface<FenceCase> {};

TEST_P(FenceLevels, FencesOnlyOnHighAndVeryHigh) {
  LoadAt(GetParam().level);
  GameObject* fences = Group(world, "Fence", {10, 50});
  fences->AddComponent<FenceController>()->Trains = &Train();
  Frames(2);
  // The child count is checked, not visibility: on the lower levels the pieces are removed, not
  // hidden.
  EXPECT_EQ(fences->transform()->childCount(), GetParam().kept ? 2 : 0);
}

// With no level stored, the fences go as they do on the low levels.
INSTANTIATE_TEST_SUITE_P(Levels, FenceLevels,
                         ::testing::Values(FenceCase{nullptr, false}, FenceCase{"Very Low", false},
                                           FenceCase{"Low", false}, FenceCase{"Medium", false}, FenceCase{"High", true},
                                           FenceCase{"Very High", true}));

TEST_F(LinesideTest, FencesShowWithinTheirDistanceAndHideForCertainEngines) {
  LoadAt("High");
  // The limit lies at 100 and includes it: 100 shows, 100.5 does not.
  GameObject* fences = Group(world, "Fence", {100.0f, 100.5f, 20.0f});
  fences->AddComponent<FenceController>()->Trains = &Train();
  Drive(12);
  Frames(1);
  EXPECT_EQ(Shown(fences), (std::vector<bool>{true, false, true}));
  // Storing a higher level after the start does not widen the distance: the piece at 100.5 is
  // still hidden when engine 12 returns below.
  Prefs::SetString("PerformanceLevel", "Very High");
  Drive(27);  // the TGV
  Frames(1);
  EXPECT_EQ(Shown(fences), (std::vector<bool>{false, false, false}));
  Drive(12);
  Frames(1);
  EXPECT_EQ(Shown(fences), (std::vector<bool>{true, false, true}));
}

struct WireCase {
  const char* level;
  double distance;  // the wire groups' culling distance after start
};

class WireLevels : public LinesideTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(WireLevels, CullingDistanceFollowsThePerformanceLevel) {
  LoadAt(GetParam().level);
  // An empty group is enough, as just the distance worked out at start is checked.
  GameObject* wires = Group(world, "Wires", {});
  auto* rule = wires->AddComponent<ElectricalWireController>();
  Frames(1);
  EXPECT_NEAR(rule->CullDistance, GetParam().distance, 1e-9);
  // The test did not assign a train; the controller found it by itself.
  EXPECT_EQ(rule->Train.get(), &Train());
}

// Medium divides the full distance by 1.5, giving about 133.3; the two low levels halve it to 100.
INSTANTIATE_TEST_SUITE_P(Levels, WireLevels,
                         ::testing::Values(WireCase{"Very Low", 100.0}, WireCase{"Low", 100.0},
                                           WireCase{"Medium", 200.0 / 1.5}, WireCase{"High", 200.0},
                                           WireCase{"Very High", 200.0}));

TEST_F(LinesideTest, WiresOnlyForPantographEnginesAndAtTheirHeight) {
  LoadAt("High");
  // On High the distance is 200, so one piece lies inside it and one outside.
  GameObject* wires = Group(world, "Wires", {150.0f, 250.0f});
  auto* rule = wires->AddComponent<ElectricalWireController>();
  auto* positioner = wires->AddComponent<ElectricalWirePositioner>();
  Drive(3);  // ChS4: a pantograph, wires at 6
  Frames(1);
  EXPECT_EQ(Shown(wires), (std::vector<bool>{true, false}));
  EXPECT_FLOAT_EQ(wires->transform()->position().y, positioner->splineY + 6.0f);
  // This lifts the distance limit but not the engine rule: with it still set, the steam engine
  // below hides both pieces, and the 390 brings both back, the one at 250 included.
  rule->IsElectricLines = true;
  Frames(1);
  EXPECT_EQ(Shown(wires), (std::vector<bool>{true, true})) << "electric lines show every piece";
  Drive(12);  // a steam engine
  Frames(1);
  EXPECT_EQ(Shown(wires), (std::vector<bool>{false, false}));
  Drive(18);  // the 390, at 5.5
  Frames(1);
  EXPECT_EQ(Shown(wires), (std::vector<bool>{true, true}));
  EXPECT_FLOAT_EQ(wires->transform()->position().y, positioner->splineY + 5.5f);
}

// ---------------------------------------------------------------------------------------------
// Culling

class CullingTest : public WorldTest {
 protected:
  // Base for tests without a train scene: an in-memory store and a player at the origin. The
  // destructor also clears the memory size a test may have set, because that setting is static and
  // would carry over.
  CullingTest() {
    store = PrefStore::InMemory();
    Prefs::Use(store.get());
    player = Make("Player");
    player->SetTag("Player");
  }
  ~CullingTest() override {
    Prefs::Use(nullptr);
    Device::SetSystemMemoryMB(std::nullopt);
  }
  std::unique_ptr<PrefStore> store;
  GameObject* player = nullptr;
};

TEST_F(CullingTest, DistanceCullDoublesOnVeryHighAndFollowsAStationCamera) {
  for (const char* level : {"Very High", "High"}) {
    Prefs::SetString("PerformanceLevel", level);
    // The child at 100 is within the limit on both levels; the one at 300 is reached only with the
    // doubled distance of Very High.
    GameObject* group = Group(world, level, {300.0f, 100.0f});
    group->AddComponent<DistanceCull>();
    Frames(1);
    EXPECT_EQ(Shown(group), (std::vector<bool>{std::string(level) == "Very High", true})) << level;
  }
  Prefs::SetString("PerformanceLevel", "High");
  GameObject* group = Group(world, "Station", {300.0f});
  auto* cull = group->AddComponent<DistanceCull>();
  GameObject* camera = Make("StationCamera");
  // The child is 300 from the player but 50 from this camera, so it shows while the camera is
  // active. Once the camera is inactive, the player counts again and the child hides.
  camera->transform()->SetPosition({250, 0, 0});
  cull->StationCamera_ = camera;
  Frames(1);
  EXPECT_EQ(Shown(group), (std::vector<bool>{true}));
  camera->SetActive(false);
  Frames(1);
  EXPECT_EQ(Shown(group), (std::vector<bool>{false}));
}

TEST_F(CullingTest, DistanceRendererOnSmallDevicesCullsSooner) {
  for (int memory : {512, 1024}) {
    Device::SetSystemMemoryMB(memory);
    GameObject* thing = Make("Thing");
    GameObject* part = Make("Part", thing->transform());
    part->transform()->SetPosition({150, 0, 0});
    part->AddComponent<MeshFilter>();
    auto* r = part->AddComponent<MeshRenderer>();
    auto* d = thing->AddComponent<DistanceRenderer>();
    // The distance is taken to this part, 150 from the player. That is too far with 512 MB but not
    // with 1024.
    d->MyPosition = part;
    Frames(1);
    EXPECT_EQ(d->culled, memory == 512) << memory;
    EXPECT_EQ(r->enabled(), memory != 512) << memory;
    player->transform()->SetPosition({140, 0, 0});
    Frames(1);
    EXPECT_TRUE(r->enabled()) << "back on when near";
    // Back to the origin, so the next memory size starts from the same distance of 150.
    player->transform()->SetPosition({0, 0, 0});
  }
}

// The reverse of the other culling rules: what is near gets hidden. At exactly 200 a child still
// shows, at 199.9 it does not.
TEST_F(CullingTest, DisableWhenCloseShowsAChildExactlyAtItsDistance) {
  GameObject* group = Group(world, "Screens", {200.0f, 199.9f});
  group->AddComponent<DisableWhenClose>()->Player = player;
  Frames(1);
  EXPECT_EQ(Shown(group), (std::vector<bool>{true, false}));
}

// A stored level, a memory size in MB and whether the group is kept.
struct QualityCase {
  const char* level;  // nullptr: none stored
  int memory;
  bool kept;
};

class QualityCullTable : public CullingTest, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(QualityCullTable, KeepsOrRemovesTheGroup) {
  const QualityCase& c = GetParam();
  if (c.level) Prefs::SetString("PerformanceLevel", c.level);
  Device::SetSystemMemoryMB(c.memory);
  GameObject* group = Group(world, "Detail", {1, 2, 3});
  // The handle turns empty when the group is destroyed, where the raw pointer would be left
  // dangling.
  Handle<GameObject> handle(group);
  group->AddComponent<QualityCull>();
  Frames(3);
  EXPECT_EQ(static_cast<bool>(handle), c.kept);
}

// Memory decides on Medium and with no level stored: 1024 removes the group, 3000 and 4096 keep
// it. Low and Very Low remove it even at 8000, and High keeps it even at 512.
INSTANTIATE_TEST_SUITE_P(Rows, QualityCullTable,
                         ::testing::Values(QualityCase{"Medium", 3000, true}, QualityCase{"Medium", 1024, false},
                                           QualityCase{"Low", 8000, false}, QualityCase{"Very Low", 8000, false},
                                           QualityCase{"High", 512, true}, QualityCase{nullptr, 1024, false},
                                           QualityCase{nullptr, 4096, true}));

// The place is a fraction of the loop from 0 to 1. The rows pin the change at 0.7, which already
// belongs to the last stretch: 0.69 shows the two middle pieces, 0.7 the last and the first.
TEST(TrackCullTable, PiecesByPlaceAlongTheLoop) {
  struct Row {
    float t;
    std::array<bool, 4> on;
  };
  for (const Row& r : {Row{0.1f, {true, false, false, true}}, Row{0.2f, {true, true, false, false}},
                       Row{0.45f, {false, true, true, false}}, Row{0.69f, {false, true, true, false}},
                       Row{0.7f, {true, false, false, true}}, Row{1.0f, {true, false, false, true}}})
    EXPECT_EQ(TrackCull::PiecesAt(r.t), r.on) << r.t;
}

TEST_F(CullingTest, TrackCullSwitchesThePiecesRenderers) {
  GameObject* line = Make("Loop");
  auto* spline = line->AddComponent<Spline>();
  spline->AddControlPoint("A", {0, 0, 0});
  spline->AddControlPoint("B", {100, 0, 0});
  auto* follower = Make("Train")->AddComponent<SplineFollower>();
  follower->SetSpline(spline);
  auto* cull = Make("Track")->AddComponent<TrackCull>();
  cull->TrainFollower = follower;
  for (size_t i = 0; i < 4; ++i) {
    GameObject* piece = Make("Piece" + std::to_string(i));
    piece->AddComponent<MeshFilter>();
    piece->AddComponent<MeshRenderer>();
    cull->Tracks[i] = piece;
  }
  // Switched off so that the follower stays at the position set next.
  follower->SetEnabled(false);
  follower->SetPosition(45.0f);
  Frames(1);
  std::array<bool, 4> on{};
  for (size_t i = 0; i < 4; ++i) on[i] = cull->Tracks[i]->GetComponent<MeshRenderer>()->enabled();
  EXPECT_EQ(on, (std::array<bool, 4>{false, true, true, false}));

  // On another line (a passing loop beside it) the train's place says nothing about this one.
  cull->Loop = spline;
  GameObject* other = Make("Siding");
  auto* siding = other->AddComponent<Spline>();
  siding->AddControlPoint("S0", {0, 0, 10});
  siding->AddControlPoint("S1", {100, 0, 10});
  follower->SetSpline(siding);
  // On the siding the train is near the start, not at 0.45. The pieces must stay as they were,
  // because the follower's spline is not the one in Loop.
  follower->SetPosition(5.0f);
  Frames(1);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(cull->Tracks[i]->GetComponent<MeshRenderer>()->enabled(), on[i]) << i;
}

// ---------------------------------------------------------------------------------------------
// Small behaviours

TEST_F(CullingTest, TurningThings) {
  auto* wheel = Make("Wheel")->AddComponent<Muehlenrad>();
  auto* vane = Make("Vane")->AddComponent<SlowlyRotate>();
  GameObject* flag = Make("Flag");
  flag->transform()->SetPosition({1, 2, 3});
  flag->AddComponent<FlagOffset>();
  GameObject* target = Make("Target");
  target->transform()->SetPosition({0, 0, -10});
  auto* look = Make("Looker")->AddComponent<LookAt>();
  look->Target = target;
  // Two seconds turn the wheel by 100 degrees and the vane by 20, so 50 and 10 degrees a second.
  // The tolerance of 0.5 leaves room for the frame steps.
  RunFor(2.0);
  EXPECT_NEAR(wheel->zrot, 100.0f, 0.5f);
  EXPECT_NEAR(wheel->transform()->localEulerAngles().z, 100.0f, 0.5f);
  EXPECT_NEAR(vane->transform()->eulerAngles().y, 20.0f, 0.5f);
  // The flag moved by 6.5 in x and 7 in z; repeating that in later frames would have carried it
  // much further.
  EXPECT_TRUE(Near(flag->transform()->position(), {7.5f, 2, 10})) << "moved once";
  EXPECT_TRUE(Near(look->transform()->forward(), {0, 0, -1}, 1e-3f));
}

TEST_F(CullingTest, FlameAboveItsMaximumTurnsToFadingThenDims) {
  GameObject* fire = Make("Fire");
  auto* light = fire->AddComponent<Light>();
  light->intensity = 2.0f;
  auto* flicker = fire->AddComponent<FlameFlicker>();
  flicker->light = light;
  flicker->minPower = 0.5f;
  flicker->maxPower = 1.5f;
  Frames(1);
  EXPECT_TRUE(flicker->fade);
  // The frame that notices the excess just switches to fading; dimming starts with the next one.
  EXPECT_EQ(light->intensity, 2.0f);
  Frames(1);
  EXPECT_LT(light->intensity, 2.0f);
  EXPECT_EQ(light->range, light->intensity);
  // Obscuring scales both bounds by 0.75. An intensity of 1.2 lies under the normal maximum of 1.5
  // but over the reduced 1.125, so fading here shows that the reduced bound is in use.
  flicker->obscured = true;  // bounds at 0.375 and 1.125
  light->intensity = 1.2f;
  flicker->fade = false;
  Frames(1);
  EXPECT_TRUE(flicker->fade) << "1.2 is above an obscured fire's maximum";
}

TEST_F(CullingTest, ForceScaleClampsOnlyInTheCustomEnvironment) {
  GameObject* placed = Make("Placed");
  placed->AddComponent<ForceScale>();
  Frames(1);
  // The starting scale is set in whatever scene the object is in; the later correction is what
  // depends on the scene.
  EXPECT_FLOAT_EQ(placed->transform()->localScale().x, ForceScale::kScale);
  placed->transform()->SetLocalScale({3, 3, 3});
  Frames(1);
  EXPECT_FLOAT_EQ(placed->transform()->localScale().x, 3.0f) << "not the custom environment";
  world.scenes().Register("CustomEnvironment",
                          [](World& w) { w.CreateGameObject("Placed")->AddComponent<ForceScale>(); });
  world.scenes().LoadSceneNow("CustomEnvironment");
  Frames(1);
  // Looked up by name because the object was made inside the scene's own builder.
  GameObject* there = world.Find("Placed");
  ASSERT_TRUE(there);
  there->transform()->SetLocalScale({0.551f, 0.551f, 0.551f});
  Frames(1);
  EXPECT_FLOAT_EQ(there->transform()->localScale().x, 0.551f) << "0.551 is left alone";
  there->transform()->SetLocalScale({2, 2, 2});
  Frames(1);
  EXPECT_FLOAT_EQ(there->transform()->localScale().x, ForceScale::kScale);
}

TEST_F(CullingTest, SpawnerKeepsOneInstanceWhileEnabled) {
  GameObject* spot = Make("Spot");
  spot->transform()->SetPosition({5, 1, 5});
  auto* spawner = spot->AddComponent<ObjectSpawner>();
  // Switched off first, so that the next enabling finds the maker in place.
  spawner->SetEnabled(false);
  spawner->Prefab = [](World& w) { return w.CreateGameObject("Table"); };
  spawner->SetEnabled(true);
  // No frame has run: the instance is made within the enabling call. It sits 0.02 above the spot,
  // at 1.02.
  ASSERT_TRUE(spawner->Spawned);
  EXPECT_TRUE(Near(spawner->Spawned->transform()->position(), {5, 1.02f, 5}));
  EXPECT_EQ(spawner->Spawned->transform()->parent(), spot->transform());
  spawner->SetEnabled(false);
  // The old instance is looked for after a frame has passed, which gives its destruction time to
  // take effect.
  Frames(1);
  EXPECT_FALSE(world.Find("Spot/Table"));
  spawner->SetEnabled(false);  // twice: nothing left to destroy
  spawner->SetEnabled(true);
  EXPECT_TRUE(spawner->Spawned) << "a fresh one";
}

// ---------------------------------------------------------------------------------------------
// Merging

TEST_F(CullingTest, CombineMeshMergesInWorldSpaceAndHidesTheSources) {
  GameObject* group = Make("Group");
  // Both pieces share one mesh and one material, so the merged mesh must hold twice the box's
  // vertices and the group takes over that same material.
  auto box = Primitives::Box(Vector3::one());
  auto paint = std::make_shared<Material>(Color::red());
  for (float x : {10.0f, 20.0f}) {
    GameObject* piece = Make("Piece", group->transform());
    piece->transform()->SetPosition({x, 0, 0});
    piece->AddComponent<MeshFilter>()->mesh = box;
    piece->AddComponent<MeshRenderer>()->SetSharedMaterial(paint);
  }
  group->AddComponent<CombineMesh>();
  Frames(1);
  const MeshFilter* merged = group->GetComponent<MeshFilter>();
  ASSERT_TRUE(merged && merged->mesh);
  EXPECT_EQ(merged->mesh->vertices.size(), box->vertices.size() * 2);
  // The farther piece stands at 20 and its box reaches 0.5 further, hence 20.5.
  EXPECT_NEAR(merged->mesh->bounds.max().x, 20.5f, 1e-4f) << "world coordinates";
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(group->transform()->GetChild(i)->gameObject()->activeSelf());
  EXPECT_EQ(group->GetComponent<MeshRenderer>()->sharedMaterial(), paint);
}

TEST_F(CullingTest, CombineMeshAwayFromTheOriginStillMergesInPlaceAndOnlyOnce) {
  // A level cell's pieces without objects, and one mesh below it, under a moved and turned object.
  GameObject* cell = Make("Cell");
  // A moved and turned cell tells the coordinate systems apart: world positions stored unchanged
  // as local vertices would be drawn somewhere else.
  cell->transform()->SetPosition({100, 0, 0});
  cell->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  auto box = Primitives::Box(Vector3::one());
  auto paint = std::make_shared<Material>(Color::red());
  auto* combine = cell->AddComponent<CombineMesh>();
  // This piece has no object of its own, so it brings its world matrix along: a box standing at x
  // = 110.
  combine->Pieces.push_back({box, 0, Matrix4x4::TRS({110, 0, 0}, Quaternion::identity(), Vector3::one()), paint});
  GameObject* piece = Make("Piece", cell->transform());
  piece->transform()->SetPosition({120, 0, 0});
  piece->AddComponent<MeshFilter>()->mesh = box;
  piece->AddComponent<MeshRenderer>()->SetSharedMaterial(paint);
  // Called by hand before the first frame. The start that follows must not merge again, or the
  // vertex count would grow past two boxes.
  combine->Combine();
  Frames(1);  // Start merges nothing more
  const Mesh& merged = *cell->GetComponent<MeshFilter>()->mesh;
  EXPECT_EQ(merged.vertices.size(), box->vertices.size() * 2);
  EXPECT_EQ(combine->MergedPieces, 2);
  EXPECT_TRUE(combine->Pieces.empty()) << "let go of once merged";
  // The vertices are local to the cell, so they go back through its matrix before they are
  // compared. The boxes at 110 and 120 must then span 109.5 to 120.5.
  const Matrix4x4& toWorld = cell->transform()->localToWorldMatrix();
  float lo = 1e9f, hi = -1e9f;
  for (const Vector3& v : merged.vertices) {
    const Vector3 w = toWorld.MultiplyPoint(v);
    lo = std::min(lo, w.x);
    hi = std::max(hi, w.x);
  }
  EXPECT_NEAR(lo, 109.5f, 1e-3f) << "drawn where the pieces stand";
  EXPECT_NEAR(hi, 120.5f, 1e-3f);
  EXPECT_FALSE(piece->activeSelf());
}

// A pantograph hinged 4 above the rail under a wire group with one run of wire over it, 6 above
// the rail, from x = -20 to 40 along z = 0.
class PantographTest : public CullingTest {
 protected:
  PantographTest() {
    wires = Make("Wires");
    wires->AddComponent<ElectricalWirePositioner>();
    contact = wires->AddComponent<ContactWire>();
    contact->Add({-20, 6, 0}, {40, 6, 0});
    GameObject* root = Make("Pantograph0");
    // The hinge is at 4 and the wire at 6, so the lift has to reach a height of 2 above its own
    // root.
    root->transform()->SetLocalPosition({0, 4, 0});
    lift = root->AddComponent<PantographLift>();
    lift->WireHeight = 6.0f;
    lift->ArmLength = 1.3f;
    lift->LowerArm = Make("LowerArm", root->transform());
    lift->UpperArm = Make("UpperArm", root->transform());
    lift->Head = Make("Head", root->transform());
  }
  GameObject* wires = nullptr;
  ContactWire* contact = nullptr;
  PantographLift* lift = nullptr;
};

TEST_F(PantographTest, RisesToTheWireFoldsWithoutItAndKeepsItsArmsJoined) {
  // After a single frame the lift must be on its way: above the folded height but below 1.
  Frames(1);
  EXPECT_TRUE(lift->UnderWire);
  EXPECT_GT(lift->Height, lift->FoldedHeight) << "rising, not there at once";
  EXPECT_LT(lift->Height, 1.0f);
  Frames(120);
  EXPECT_FLOAT_EQ(lift->Height, 2.0f) << "the head at the wire, 6 above the rail";
  // The upper arm runs from the knee (the lower arm's end) to the head.
  const Transform* lower = lift->LowerArm->transform();
  const Transform* upper = lift->UpperArm->transform();
  // An arm extends by ArmLength along its own z axis. Turning that vector by the lower arm's
  // rotation gives the knee, where the upper arm must begin; the same step from the upper arm must
  // end at the head.
  const Vector3 knee = lower->localPosition() + lower->localRotation() * Vector3{0, 0, lift->ArmLength};
  EXPECT_LT(Vector3::Distance(knee, upper->localPosition()), 1e-4f);
  const Vector3 end = upper->localPosition() + upper->localRotation() * Vector3{0, 0, lift->ArmLength};
  EXPECT_LT(Vector3::Distance(end, lift->Head->transform()->localPosition()), 1e-3f);
  EXPECT_NEAR(lift->Head->transform()->localPosition().y, 2.0f, 1e-4f);

  // A disabled run counts as no wire, so the lift goes down again though the wire object still
  // exists.
  contact->SetEnabled(false);  // no wire there
  Frames(120);
  EXPECT_FALSE(lift->UnderWire);
  EXPECT_FLOAT_EQ(lift->Height, lift->FoldedHeight);
}

// Where the head stands against the run of wire from (-20, 0) to (40, 0) across the ground.
struct ContactCase {
  // The pantograph's root has no parent, so this local position is also its place in the world; y
  // stays at the hinge height of 4.
  Vector3 head;
  bool under;
};

TEST_F(PantographTest, AWireReachesAsFarAsItsRunAndAPantographsSwayToItsSide) {
  // The pairs close in on the limits: sideways, 1.5 is still under the wire and 1.7 is not; past
  // the end at x = 40, 1.5 beyond is under it and 5 beyond is not.
  const ContactCase cases[] = {
      {{0, 4, 0}, true},       // under the middle of the run
      {{0, 4, 1.5f}, true},    // off to the side within the head's sway (a curve's pull-off)
      {{0, 4, 1.7f}, false},   // the next track's pantograph, clear of it
      {{0, 4, -5.0f}, false},  // a loop beside the line
      {{41.5f, 4, 0}, true},   // just past the last hanger
      {{45.0f, 4, 0}, false},  // beyond the last mast
      {{-21.0f, 4, 0}, true},
  };
  for (const ContactCase& c : cases) {
    lift->transform()->SetLocalPosition(c.head);
    Frames(1);
    EXPECT_EQ(lift->UnderWire, c.under) << c.head.x << ", " << c.head.z;
  }
  // The positioner lifts the whole group; the wire's height is read where the head is.
  contact->Runs.clear();
  // A sloping run: x = 10 is halfway from -20 to 40, so the wire is at 7.5 there, and the group's
  // lift of 1 makes it 8.5. No frame runs between moving the group and the reading.
  contact->Add({-20, 6, 0}, {40, 9, 0});
  wires->transform()->SetPosition({0, 1.0f, 0});
  lift->transform()->SetLocalPosition({10, 4, 0});
  ASSERT_TRUE(lift->WireOver());
  EXPECT_NEAR(*lift->WireOver(), 1.0f + 7.5f, 1e-3f);
}

TEST_F(PantographTest, AWireOutOfReachLeavesTheArmsBentAtTheirHighest) {
  // The run of wire stays over the head, but the height asked for is 16 above the hinge, far
  // beyond two arms of 1.3.
  lift->WireHeight = 20.0f;
  Frames(300);
  // The reach stops at 97 percent of the straight length, 2.522 instead of 2.6, which keeps a bend
  // in the knee. Past the full length the arms could form no triangle, and the check on z makes
  // sure no invalid number came of it.
  EXPECT_FLOAT_EQ(lift->Height, 2.0f * 1.3f * 0.97f);
  EXPECT_TRUE(std::isfinite(lift->UpperArm->transform()->localPosition().z));
}

TEST_F(CullingTest, MeshMergerKeepsEveryPieceABone) {
  GameObject* group = Make("Blades");
  auto box = Primitives::Box(Vector3::one());
  std::vector<GameObject*> pieces;
  for (int i = 0; i < 3; ++i) {
    GameObject* piece = Make("Blade", group->transform());
    piece->transform()->SetLocalPosition({static_cast<float>(i), 0, 0});
    piece->AddComponent<MeshFilter>()->mesh = box;
    // Each piece gets a material of its own, so the check below can tell whose was taken.
    piece->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(Color::white()));
    pieces.push_back(piece);
  }
  auto* merger = group->AddComponent<MeshMerger>();
  Frames(1);
  auto* skinned = group->GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(skinned && skinned->sharedMesh);
  EXPECT_EQ(skinned->boneCount(), 3);
  EXPECT_EQ(skinned->sharedMesh->vertices.size(), box->vertices.size() * 3);
  // The first vertex after the first box belongs to the second piece, so it must follow bone 1.
  EXPECT_EQ(skinned->sharedMesh->boneWeights[box->vertices.size()].boneIndex[0], 1);
  EXPECT_EQ(skinned->sharedMaterial(), pieces[0]->GetComponent<MeshRenderer>()->sharedMaterial())
      << "the first piece's";
  EXPECT_EQ(merger->material, skinned->sharedMaterial());
  // The renderers are off but the pieces stay as bones, so moving one still moves its share of the
  // skin. The box raised to 5 then tops out at 5.5.
  for (GameObject* p : pieces) EXPECT_FALSE(p->GetComponent<MeshRenderer>()->enabled());
  pieces[2]->transform()->SetLocalPosition({0, 5, 0});
  EXPECT_NEAR(skinned->BakeMesh().bounds.max().y, 5.5f, 1e-3f) << "a piece still moves after merging";
}

TEST_F(CullingTest, CandidateFilterLeavesTheDecalOnlyItsReceiver) {
  GameObject* projector = Make("Graffiti");
  auto* decal = projector->AddComponent<Decal>();
  GameObject* wall = Make("Wall");
  GameObject* car = Make("Car");
  decal->AddReceiver(car);
  decal->AddReceiver(wall);
  auto* filter = projector->AddComponent<CandidateFilter>();
  filter->ExclusiveReceiver = wall;
  Frames(1);
  ASSERT_EQ(decal->receivers.size(), 1u);
  EXPECT_EQ(decal->receivers[0].get(), wall);
  // A receiver added after the start is dropped again in the next frame, so the filter keeps
  // working and does not run just once.
  decal->AddReceiver(car);
  Frames(1);
  EXPECT_EQ(decal->receivers.size(), 1u);
}

TEST_F(CullingTest, TheBoxProjectorTellsItsCandidatesAndTheFilterLeavesOne) {
  // Two boxes in the decal's box, one beside it; the filter may come before or after the projector.
  GameObject* set = Make("Set");
  // The projector's box spans -1 to 1. The boxes are 2 wide, so the car fills that span, the
  // neighbour covers 0.5 to 2.5 and overlaps it, and the far one starts at 8.
  for (auto [name, x] : {std::pair{"Car", 0.0f}, {"Neighbour", 1.5f}, {"Far", 9.0f}}) {
    GameObject* box = Make(name, set->transform());
    box->transform()->SetPosition({x, 0, 0});
    box->AddComponent<MeshFilter>()->mesh = Primitives::Box({2, 2, 2});
  }
  for (bool filterFirst : {false, true}) {
    SCOPED_TRACE(filterFirst);
    GameObject* projector = Make("Graffiti");
    projector->transform()->SetLocalScale({2, 2, 2});
    auto* decal = projector->AddComponent<Decal>();
    CandidateFilter* filter = filterFirst ? projector->AddComponent<CandidateFilter>() : nullptr;
    auto* box = projector->AddComponent<DecalProjector>();
    if (!filter) filter = projector->AddComponent<CandidateFilter>();
    box->Search = set;
    filter->ExclusiveReceiver = world.Find("Car");
    Frames(1);
    // The count is of what the projector found, before the filter cut the decal's receivers down
    // to one.
    EXPECT_EQ(box->Candidates, 2) << "the car and its neighbour reach into the box";
    ASSERT_EQ(decal->receivers.size(), 1u);
    EXPECT_EQ(decal->receivers[0]->name, "Car");
  }
}

TEST(MyGUIHelperTest, RectanglesAndBars) {
  // Fractions of x and width scale with 1000, those of y and height with 800: 0.2 gives 160 and
  // 0.25 gives 200.
  const auto r = MyGUIHelper::FromFractions(0.1f, 0.2f, 0.5f, 0.25f, 1000, 800);
  EXPECT_FLOAT_EQ(r.x, 100);
  EXPECT_FLOAT_EQ(r.y, 160);
  EXPECT_FLOAT_EQ(r.width, 500);
  EXPECT_FLOAT_EQ(r.height, 200);
  EXPECT_TRUE(MyGUIHelper::HorizontalBar(r, 0.5f, false).empty()) << "nothing without both textures";
  // A quarter of the 500 wide bar is 125. The second part is that filled stretch, and the first
  // begins where it ends, at 100 + 125 = 225. At zero one part is left.
  const auto h = MyGUIHelper::HorizontalBar(r, 0.25f, true);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_FLOAT_EQ(h[0].rect.x, 225);
  EXPECT_FLOAT_EQ(h[1].rect.width, 125);
  EXPECT_EQ(MyGUIHelper::HorizontalBar(r, 0.0f, true).size(), 1u);
  // The vertical bar fills from the bottom: three quarters of 200 is 150, so the empty part on top
  // is 50 high and the filled one starts at 160 + 50 = 210. When full, one part remains.
  const auto v = MyGUIHelper::VerticalBar(r, 0.75f, true);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_FLOAT_EQ(v[0].rect.height, 50);
  EXPECT_FLOAT_EQ(v[1].rect.y, 210);
  EXPECT_EQ(MyGUIHelper::VerticalBar(r, 1.0f, true).size(), 1u);
}

}  // namespace
}  // namespace fp::testing

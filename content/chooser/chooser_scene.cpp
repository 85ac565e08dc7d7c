/*
 * Builds the scene in which an engine, a driver and a graffiti design are picked, and installs the
 * hooks and state dump sections that go with it. The scene is put together in one pass: roster,
 * camera and light, the yard and its turning table, one hidden model for each roster row, nine
 * hidden driver figures, then the canvas. The TrainChooser component receives pointers to these
 * objects, and button presses reach it, or the GraffitiController, through handles that are
 * checked on each click. The hooks keep no pointer to a scene; they look up the GraffitiController
 * of the current world when they are called. The two dump sections read the same objects and
 * change nothing.
 */
#include "content/chooser/chooser_scene.h"

#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "content/chooser/graffiti_designs.h"
#include "content/levels/level_features.h"
#include "content/menu/menu_scenes.h"
#include "content/menu/menu_widgets.h"
#include "content/train/train_builder.h"
#include "content/train/vehicle_models.h"
#include "game/scenery/mesh_merging.h"
#include "game/train/roster.h"
#include "game/train/seams.h"
#include "game/graffiti/graffiti_controller.h"
#include "game/train/train_chooser.h"
#include "game/train/train_controller.h"
#include "game/train/train_info.h"
#include "game/ui/free_cameras.h"
#include "platform/anim/animator.h"
#include "platform/core/state_sections.h"
#include "platform/i18n/i18n.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/light.h"
#include "platform/render/mesh_combiner.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderers.h"
#include "platform/ui/style.h"
#include "platform/ui/ui.h"

namespace fp::content {

namespace {

// =============================================================================================
// Driver figures

// The colours of one outfit.
struct Outfit {
  // Accent colours the vest when Vest is set and the chest badge when it is not, so each outfit
  // shows it in one place.
  Color Jacket, Trousers, Cap, Accent;
  bool Vest;  // a high-visibility vest over the jacket
};
// Steam crews in overalls and greasetop caps, freight crews in hi-vis, commuter drivers in
// uniform; three outfits each.
const std::array<std::array<Outfit, kOutfitsPerFamily>, 3> kOutfits = {{
    {{{{0.20f, 0.28f, 0.50f, 1}, {0.18f, 0.24f, 0.44f, 1}, {0.15f, 0.15f, 0.18f, 1}, {0.9f, 0.9f, 0.9f, 1}, false},
      {{0.10f, 0.10f, 0.12f, 1}, {0.20f, 0.20f, 0.22f, 1}, {0.10f, 0.10f, 0.12f, 1}, {0.8f, 0.1f, 0.1f, 1}, false},
      {{0.45f, 0.55f, 0.70f, 1}, {0.30f, 0.36f, 0.50f, 1}, {0.85f, 0.85f, 0.88f, 1}, {0.2f, 0.2f, 0.6f, 1}, false}}},
    {{{{0.25f, 0.25f, 0.28f, 1}, {0.15f, 0.18f, 0.30f, 1}, {0.95f, 0.55f, 0.10f, 1}, {1.0f, 0.6f, 0.1f, 1}, true},
      {{0.35f, 0.22f, 0.12f, 1}, {0.20f, 0.22f, 0.25f, 1}, {0.95f, 0.90f, 0.20f, 1}, {0.9f, 0.95f, 0.2f, 1}, true},
      {{0.50f, 0.10f, 0.10f, 1}, {0.12f, 0.12f, 0.14f, 1}, {0.95f, 0.95f, 0.95f, 1}, {1.0f, 0.5f, 0.0f, 1}, true}}},
    {{{{0.08f, 0.12f, 0.30f, 1}, {0.08f, 0.10f, 0.22f, 1}, {0.08f, 0.12f, 0.30f, 1}, {0.95f, 0.8f, 0.2f, 1}, false},
      {{0.55f, 0.08f, 0.12f, 1}, {0.15f, 0.15f, 0.18f, 1}, {0.55f, 0.08f, 0.12f, 1}, {0.95f, 0.95f, 0.95f, 1}, false},
      {{0.30f, 0.32f, 0.34f, 1}, {0.18f, 0.18f, 0.20f, 1}, {0.10f, 0.45f, 0.30f, 1}, {0.10f, 0.55f, 0.35f, 1}, false}}},
}};

std::shared_ptr<Material> Cloth(ModelLibrary& paints, Color c) { return paints.Paint(c); }

// Makes one drawn object whose mesh is centred on `position`, given in the parent's space. A null
// parent puts the object at the top of the scene, as is done for the ground and the turntable.
GameObject* Part(World& world, const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, Vector3 position) {
  GameObject* o = world.CreateGameObject(name, parent);
  o->transform()->SetLocalPosition(position);
  o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
  return o;
}

// A limb that turns about its top end: a pivot object with the shape hanging below it.
GameObject* Limb(World& world, const std::string& name, Transform* parent, Vector3 pivot, Vector3 size,
                 std::shared_ptr<Material> material) {
  // The joint carries the plain name because the clips in DriverController address limbs by it;
  // the shape below gets the suffix "Shape" so that the two cannot be mixed up.
  GameObject* joint = world.CreateGameObject(name, parent);
  joint->transform()->SetLocalPosition(pivot);
  // Lowering the box by half its height puts its top end on the joint. An arm 0.60 long is centred
  // at -0.30, so turning the joint swings it from the shoulder and not about its middle.
  Part(world, name + "Shape", joint->transform(), Primitives::Box(size), std::move(material), {0, -size.y * 0.5f, 0});
  return joint;
}

// Builds the clips and the state machine on the first call and hands the same controller to every
// figure after that. All three clips write the root's offset and the turn of all five parts, so no
// part keeps a pose from the state before.
std::shared_ptr<AnimatorController> DriverController() {
  static std::shared_ptr<AnimatorController> controller;
  if (controller) return controller;
  // The position in this list is the index that SetOffset and SetTurn take: 0 is the figure's
  // root, 1 and 2 the arms, 3 and 4 the legs. The names must equal those given to Limb in
  // BuildDriverFigure, and a change of order must be carried into all three clips.
  const std::vector<std::string> paths = {"", "LeftArm", "RightArm", "LeftLeg", "RightLeg"};
  auto idle = AnimationClip::Procedural("DriverIdle", 3.0f, paths, [](const AnimationTargets& t, float time) {
    // One full sine wave takes 3 seconds, the length of the clip, so its last moment meets its
    // first without a jump.
    const float breath = std::sin(time * 2.0f * 3.14159f / 3.0f);
    t.SetOffset(0, {0, 0.01f * breath, 0});
    t.SetTurn(0, {0, 1, 0}, 0);
    t.SetTurn(1, {1, 0, 0}, 3 * breath);
    t.SetTurn(2, {1, 0, 0}, -3 * breath);
    t.SetTurn(3, {1, 0, 0}, 0);
    t.SetTurn(4, {1, 0, 0}, 0);
  });
  auto dance = AnimationClip::Procedural("DriverDance", 1.0f, paths, [](const AnimationTargets& t, float time) {
    const float beat = std::sin(time * 2.0f * 3.14159f);
    // The sway to the side follows the beat once a second, while the absolute value lifts the
    // figure twice in that time, once on each side. The height stays between 0 and 0.06.
    t.SetOffset(0, {0.08f * beat, 0.06f * std::abs(beat), 0});
    t.SetTurn(0, {0, 0, 1}, 6 * beat);
    // Both arms add the same 30 degree swing, so they wave to the same side together: the left
    // runs from -180 to -120 while the right runs from 120 to 180.
    t.SetTurn(1, {0, 0, 1}, -150 + 30 * beat);  // arms up, waving
    t.SetTurn(2, {0, 0, 1}, 150 + 30 * beat);
    // The positive half of the beat lifts the left leg and the negative half the right, so one
    // foot stays down at any moment.
    t.SetTurn(3, {1, 0, 0}, 20 * std::max(0.0f, beat));
    t.SetTurn(4, {1, 0, 0}, 20 * std::max(0.0f, -beat));
  });
  auto bboy = AnimationClip::Procedural("DriverBboy", 1.2f, paths, [](const AnimationTargets& t, float time) {
    // A windmill on the spot: crouched low, spinning, legs kicking out.
    const float turn = time / 1.2f * 360.0f;
    // The spin reaches 360 degrees at 1.2 seconds, the clip's length, so the end of the turn meets
    // its beginning. The root is lowered by 0.45 for the crouch, which carries all the limbs down
    // with it.
    t.SetOffset(0, {0, -0.45f, 0});
    t.SetTurn(0, {0, 1, 0}, turn);
    t.SetTurn(1, {0, 0, 1}, -80);
    t.SetTurn(2, {0, 0, 1}, 80);
    // The left leg swings between 35 and 85 degrees outwards and the right one mirrors it, so the
    // two open and close together.
    t.SetTurn(3, {0, 0, 1}, 60 + 25 * std::sin(time * 10));
    t.SetTurn(4, {0, 0, 1}, -60 - 25 * std::sin(time * 10));
  });
  controller = std::make_shared<AnimatorController>();
  controller->AddState("Idle", idle).AddState("Dance", dance).AddState("Bboy", bboy);
  controller->AddBool("Dance").AddBool("Bboy");
  // Dance and Bboy are joined through Idle alone. Going from one to the other means clearing the
  // first bool and setting the second, and the figure passes through Idle on the way.
  controller->AddTransition("Idle", "Dance", "Dance", true)
      .AddTransition("Dance", "Idle", "Dance", false)
      .AddTransition("Idle", "Bboy", "Bboy", true)
      .AddTransition("Bboy", "Idle", "Bboy", false);
  return controller;
}

// The paints of the driver figures, kept for the whole run and shared by every figure built. The
// chooser scene's engines and yard use a library of their own, made anew with the scene.
ModelLibrary& Paints() {
  static ModelLibrary library;
  return library;
}

}  // namespace

// Stacks boxes, a ball and a cylinder into a figure about 1.87 high with its feet near height 0.
// The parts are children of one root, so the clips can move the whole body through the root and
// each limb through its joint.
GameObject* BuildDriverFigure(World& world, int family, int outfit, Transform* parent) {
  // Both numbers wrap round, so family 4 gives the freight crew (4 % 3 = 1) and outfit 3 the first
  // outfit. They must not be negative, as a negative remainder would become a huge index. The
  // object's name keeps the numbers as they were passed.
  const Outfit& o = kOutfits[static_cast<size_t>(family % 3)][static_cast<size_t>(outfit % kOutfitsPerFamily)];
  ModelLibrary& paints = Paints();
  GameObject* root = world.CreateGameObject("Driver" + std::to_string(family) + "-" + std::to_string(outfit), parent);
  const auto jacket = Cloth(paints, o.Jacket), trousers = Cloth(paints, o.Trousers),
             skin = Cloth(paints, {0.93f, 0.76f, 0.62f, 1});
  // The torso reaches from 0.91 to 1.53. Its lower edge is the height of the hip joints below, so
  // the legs meet it without a gap; change them together.
  Part(world, "Torso", root->transform(), Primitives::Box({0.46f, 0.62f, 0.26f}), jacket, {0, 1.22f, 0});
  if (o.Vest) {
    // The vest is 0.02 wider and deeper than the torso, and the stripe 0.02 more than the vest.
    // Without that margin their faces would lie in one plane and flicker.
    Part(world, "Vest", root->transform(), Primitives::Box({0.48f, 0.44f, 0.28f}), Cloth(paints, o.Accent),
         {0, 1.26f, 0});
    Part(world, "VestStripe", root->transform(), Primitives::Box({0.50f, 0.05f, 0.30f}),
         Cloth(paints, {0.85f, 0.85f, 0.85f, 1}), {0, 1.16f, 0});
  } else {
    // The torso's front face is at z 0.13, and this plate spans 0.13 to 0.15, so it lies on the
    // chest on the side where the cap's peak points.
    Part(world, "Badge", root->transform(), Primitives::Box({0.08f, 0.06f, 0.02f}), Cloth(paints, o.Accent),
         {0.12f, 1.38f, 0.14f});
  }
  Part(world, "Head", root->transform(), Primitives::Sphere(0.15f, 10, 16), skin, {0, 1.70f, 0});
  Part(world, "Cap", root->transform(), Primitives::Cylinder(0.16f, 0.10f, 16), Cloth(paints, o.Cap), {0, 1.82f, 0});
  Part(world, "Peak", root->transform(), Primitives::Box({0.24f, 0.03f, 0.12f}), Cloth(paints, o.Cap),
       {0, 1.78f, 0.15f});
  // These four names are the paths in DriverController; a limb renamed here would no longer be
  // found by the clips.
  Limb(world, "LeftArm", root->transform(), {-0.30f, 1.50f, 0}, {0.13f, 0.60f, 0.14f}, jacket);
  Limb(world, "RightArm", root->transform(), {0.30f, 1.50f, 0}, {0.13f, 0.60f, 0.14f}, jacket);
  Limb(world, "LeftLeg", root->transform(), {-0.12f, 0.91f, 0}, {0.17f, 0.90f, 0.19f}, trousers);
  Limb(world, "RightLeg", root->transform(), {0.12f, 0.91f, 0}, {0.17f, 0.90f, 0.19f}, trousers);
  // The animator has to sit on the root, since the clips' paths start from there and the empty
  // path means the root itself. The controller is shared, while each figure has an Animator of its
  // own.
  root->AddComponent<Animator>()->controller = DriverController();
  return root;
}

namespace {

// Turns the turntable slowly so every side of the engine comes round.
class ChooserTurntable : public Behaviour {
 public:
  FP_COMPONENT(ChooserTurntable)
  float degreesPerSecond = 12.0f;
  // Scaling by the frame time keeps the speed the same at any frame rate: 12 degrees a second is a
  // full turn in 30 seconds. The rails, engine models and graffiti decal are children of the table
  // and turn with it.
  void Update() override { transform()->Rotate(Vector3{0, degreesPerSecond * Time::deltaTime(), 0}); }
};

// A label filling its parent.
Text* Fill(World& world, const std::string& name, Transform* parent, float fontSize, Color color, TextAnchor align) {
  Text* t = Stretched(world, name, parent)->AddComponent<Text>();
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = align;
  return t;
}

// A point at `radius` from the turntable's centre in the direction `degrees` round it, turned
// to face the centre.
void AroundTurntable(GameObject* o, float degrees, float radius, float height) {
  // Angle 0 lies on the +X axis and 90 on +Z, with the centre at the world's origin. For example,
  // 230 degrees at radius 21 gives about x -13.5 and z -16.1.
  const float a = degrees * 3.14159265f / 180.0f;
  o->transform()->SetPosition({std::cos(a) * radius, height, std::sin(a) * radius});
  o->transform()->SetRotation(Quaternion::Euler({0, 90.0f - degrees, 0}));
}

// The engine shed the turntable serves: a half ring of brick stalls with dark doorways behind it,
// a track from the table into each, a yard of ballast, lamps and a line of trees under a sky.
void BuildRoundhouse(World& world, ModelLibrary& paints) {
  // The sky and ambient light are global settings and not objects of this world. The clouds and
  // the disc are fields of the new sky material, so they have to be set after it is assigned.
  RenderSettings::skybox =
      SkyMaterial::MakeGradient({0.30f, 0.50f, 0.85f, 1}, {0.80f, 0.86f, 0.92f, 1}, {0.40f, 0.38f, 0.34f, 1}, 0.8f);
  RenderSettings::skybox->clouds = 0.35f;
  RenderSettings::skybox->discDirection = Vector3{0.45f, 0.65f, -0.6f}.normalized();
  RenderSettings::skybox->discColor = {1.0f, 0.96f, 0.85f, 1};
  RenderSettings::ambientLight = {0.42f, 0.43f, 0.47f, 1};
  // Built from many small parts, drawn as one mesh a material.
  GameObject* root = world.CreateGameObject("Roundhouse");
  Transform* site = root->transform();

  const auto brick = paints.Paint({0.56f, 0.25f, 0.17f, 1}), pier = paints.Paint({0.46f, 0.20f, 0.14f, 1});
  const auto stone = paints.Paint({0.76f, 0.71f, 0.62f, 1}), slate = paints.Paint({0.24f, 0.26f, 0.30f, 1});
  const auto dark = paints.Paint({0.05f, 0.05f, 0.06f, 1}), steel = paints.Paint({0.62f, 0.62f, 0.65f, 1});
  const auto sleeper = paints.Paint({0.28f, 0.20f, 0.14f, 1}), glass = paints.Paint({0.55f, 0.68f, 0.78f, 1});

  // The yard's upper face is at -0.35, the height that tracks, stalls and lamps are then placed
  // at. Its lower face at -0.45 meets the ground plane. The pit disc's radius of 15.8 leaves a rim
  // of 0.8 round the table's 15.
  Part(world, "Yard", site, Primitives::Cylinder(48, 0.1f, 64), paints.Paint({0.47f, 0.44f, 0.40f, 1}), {0, -0.40f, 0});
  Part(world, "TurntablePit", site, Primitives::Cylinder(15.8f, 0.3f, 64), paints.Paint({0.62f, 0.60f, 0.56f, 1}),
       {0, -0.33f, 0});

  // A track from the table's edge out to `outer`, its rails on sleepers.
  auto track = [&](const std::string& name, float degrees, float inner, float outer) {
    // The object is placed at the middle of the track and the rails reach half the length either
    // way. A stall track from 15.3 to 33 is 17.7 long and centred at 24.15, with 20 sleepers 0.9
    // apart, the first 0.4 from the end.
    const float length = outer - inner;
    GameObject* t = world.CreateGameObject(name, site);
    AroundTurntable(t, degrees, inner + length * 0.5f, -0.35f);
    for (float x : {-0.75f, 0.75f})
      Part(world, "Rail", t->transform(), Primitives::Box({0.12f, 0.15f, length}), steel, {x, 0.12f, 0});
    for (float z = -length * 0.5f + 0.4f; z < length * 0.5f; z += 0.9f)
      Part(world, "Sleeper", t->transform(), Primitives::Box({2.4f, 0.1f, 0.25f}), sleeper, {0, 0.02f, z});
  };

  constexpr float kInner = 21.0f, kDepth = 13.0f, kStall = 12.0f, kWall = 7.0f;
  constexpr int kStalls = 11;
  // Centres the ring on 230 degrees, which is roughly opposite the camera. With 11 stalls of 12
  // degrees the first is at 170 and the last at 290.
  const float first = 230.0f - kStall * (kStalls - 1) * 0.5f;
  // The width of a 12 degree wedge at the front radius, 2 * 21 * tan(6 degrees), about 4.41; the
  // next line gives about 7.15 at the back radius of 34. Neighbouring stalls therefore meet edge
  // to edge, and changing kStall or kInner keeps it so.
  const float doorWidth = 2.0f * kInner * std::tan(kStall * 0.5f * 3.14159265f / 180.0f);
  const float backWidth = 2.0f * (kInner + kDepth) * std::tan(kStall * 0.5f * 3.14159265f / 180.0f);
  for (int i = 0; i < kStalls; ++i) {
    const float at = first + kStall * static_cast<float>(i);
    GameObject* stall = world.CreateGameObject("Stall" + std::to_string(i), site);
    AroundTurntable(stall, at, kInner, -0.35f);
    Transform* s = stall->transform();
    // The local z axis points at the turntable: the doorway at z 0, the stall behind it.
    Part(world, "Doorway", s, Primitives::Box({doorWidth - 0.8f, 5.6f, 0.2f}), dark, {0, 2.8f, -1.2f});
    // The stone runs from 5.6, the top of the dark doorway, up to 7.0, the height of the walls.
    Part(world, "Lintel", s, Primitives::Box({doorWidth, 1.4f, 0.7f}), stone, {0, 6.3f, 0});
    // The pane is one box pushed through the lintel. It is 0.72 thick against 0.7 and moved by
    // 0.01, so one face stands 0.02 proud of the stone and the glass is visible.
    Part(world, "Window", s, Primitives::Box({doorWidth - 1.6f, 0.5f, 0.72f}), glass, {0, 6.3f, 0.01f});
    Part(world, "BackWall", s, Primitives::Box({backWidth, kWall, 0.6f}), brick, {0, kWall * 0.5f, -kDepth});
    // A box has one width while the stall is a wedge, so the roof takes the mean of front and back
    // plus 0.4, about 6.18. Its length adds 1.2 to the depth, an overhang of 0.6 at each end.
    Part(world, "Roof", s, Primitives::Box({(doorWidth + backWidth) * 0.5f + 0.4f, 0.35f, kDepth + 1.2f}), slate,
         {0, kWall + 0.15f, -kDepth * 0.5f});
    Part(world, "SmokeJack", s, Primitives::Cylinder(0.35f, 1.8f, 12), dark, {0, kWall + 1.0f, -4.0f});
    track("StallTrack" + std::to_string(i), at, 15.3f, kInner + kDepth - 1.0f);
  }
  // There is one more wall than there are stalls, each half a step off the stall's centre line:
  // from 164 degrees, before the first stall, to 296, after the last.
  for (int i = 0; i <= kStalls; ++i) {
    const float at = first + kStall * (static_cast<float>(i) - 0.5f);
    GameObject* wall = world.CreateGameObject("StallWall" + std::to_string(i), site);
    AroundTurntable(wall, at, kInner + kDepth * 0.5f, -0.35f);
    Part(world, "Wall", wall->transform(), Primitives::Box({0.5f, kWall, kDepth}), brick, {0, kWall * 0.5f, 0});
    Part(world, "Pier", wall->transform(), Primitives::Box({0.8f, kWall + 0.3f, 0.9f}), pier,
         {0, (kWall + 0.3f) * 0.5f, kDepth * 0.5f});
  }
  // The lines into the yard on the open side.
  for (float at : {20.0f, 75.0f, 115.0f}) track("YardTrack", at, 15.3f, 60.0f);

  // Lamps round the pit, lit.
  for (float at : {0.0f, 100.0f, 140.0f, 320.0f}) {
    // Radius 17.5 lies between the rim of the pit at 15.8 and the stall fronts at 21. The four
    // angles keep clear of the stalls and of the yard tracks at 20, 75 and 115 degrees.
    GameObject* lamp = world.CreateGameObject("Lamp", site);
    AroundTurntable(lamp, at, 17.5f, -0.35f);
    Part(world, "Post", lamp->transform(), Primitives::Cylinder(0.1f, 5.5f, 10), slate, {0, 2.75f, 0});
    Part(world, "Head", lamp->transform(), Primitives::Box({0.5f, 0.3f, 0.5f}), paints.Paint({1.0f, 0.92f, 0.70f, 1}),
         {0, 5.6f, 0});
    auto* light = lamp->AddComponent<Light>();
    light->color = {1.0f, 0.88f, 0.65f, 1};
    light->intensity = 0.6f;
    light->range = 14.0f;
  }

  // Trees round the yard close the view.
  const auto leaves = paints.Paint({0.22f, 0.38f, 0.20f, 1}), trunk = paints.Paint({0.35f, 0.25f, 0.17f, 1});
  for (int i = 0; i < 28; ++i) {
    // Sines of the tree's number stand in for random values, so the planting looks uneven but is
    // the same in every build. The angle shifts by up to 5 degrees from an even step of about
    // 12.9, the scale runs from 0.7 to 1.3 and the radius from 56 to 68.
    const float at = static_cast<float>(i) * 360.0f / 28.0f + 5.0f * std::sin(static_cast<float>(i) * 1.7f);
    const float size = 1.0f + 0.3f * std::sin(static_cast<float>(i) * 2.3f);
    GameObject* tree = world.CreateGameObject("Tree", site);
    AroundTurntable(tree, at, 62.0f + 6.0f * std::cos(static_cast<float>(i) * 1.3f), -0.45f);
    tree->transform()->SetLocalScale({size, size, size});
    Part(world, "Trunk", tree->transform(), Primitives::Cylinder(0.4f, 3.0f, 8), trunk, {0, 1.5f, 0});
    Part(world, "Crown", tree->transform(), Primitives::Sphere(3.2f, 8, 12), leaves, {0, 5.0f, 0});
  }
  // This has to come last, as it merges what is under the root at this moment. The turntable must
  // stay outside this root, because it moves and the yard does not.
  CombineChildren(root);
}

}  // namespace

// The order of the steps matters: the roster must be loaded before the models are made, the
// turntable must exist before models and decal are hung on it, and the chooser before the buttons
// are bound to it. BeginBatch and EndBatch must stay paired, so do not return in between.
void BuildTrainChooserScene(World& world) {
  world.BeginBatch();
  AddSceneFlowObjects(world);
  ui::style::AddScreenFade(world);

  // The roster, its sheets and the display models.
  const RosterLoad roster = LoadShippedRoster();
  // Problems in the roster are logged and do not stop the build; the scene goes on with the rows
  // that were loaded.
  for (const std::string& problem : roster.problems) Log::Error(problem);
  GameObject* rosterObject = world.CreateGameObject("TrainInfo");
  rosterObject->transform()->SetPosition({0, 0, 0});
  auto* trainInfo = rosterObject->AddComponent<TrainInfo>();
  trainInfo->TrainInformation = BuildRosterObjects(roster.rows, rosterObject->transform());

  GameObject* camera = world.CreateGameObject("Main Camera");
  // The "chooser" dump section asks for Camera::main() to work out screen positions, and this tag
  // marks the camera as the main one.
  camera->SetTag("MainCamera");
  auto* cam = camera->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::Skybox;
  cam->backgroundColor = {0.55f, 0.70f, 0.88f, 1};
  cam->fieldOfView = 45.0f;
  camera->transform()->SetPosition({21, 8.8f, 23.2f});
  // Aimed left of the turntable, so that the engine turns clear of the sheet on the left.
  camera->transform()->LookAt(Vector3{5.2f, 1.6f, -3.4f});
  GameObject* sun = world.CreateGameObject("Sun");
  auto* sunLight = sun->AddComponent<Light>();
  sunLight->type = LightType::Directional;
  sunLight->shadows = LightShadows::Soft;
  // The bright disc in the sky is set separately in BuildRoundhouse; when the light is turned,
  // move the disc as well so that the shadows agree with it.
  sun->transform()->SetRotation(Quaternion::Euler({50, -30, 0}));

  // Shared ownership is needed because the Make functions below hold the library and may be called
  // long after this function has returned.
  auto models = std::make_shared<ModelLibrary>();
  Part(world, "Ground", nullptr, Primitives::Plane(200, 200, 1), models->Paint({0.42f, 0.55f, 0.35f, 1}),
       {0, -0.45f, 0});
  BuildRoundhouse(world, *models);
  GameObject* turntable = Part(world, "Turntable", nullptr, Primitives::Cylinder(15, 0.4f, 48),
                               models->Paint({0.45f, 0.44f, 0.42f, 1}), {0, -0.2f, 0});
  turntable->AddComponent<ChooserTurntable>();
  for (float x : {-0.75f, 0.75f})
    Part(world, "Rail", turntable->transform(), Primitives::Box({0.12f, 0.15f, 29}),
         models->Paint({0.65f, 0.65f, 0.68f, 1}), {x, 0.27f, 0});

  GameObject* menuObject = world.CreateGameObject("TrainChooser");
  menuObject->transform()->SetPosition({0, 0, 20});
  auto* chooser = menuObject->AddComponent<TrainChooser>();
  chooser->TrainInformation = trainInfo;
  // One model for each row, in the roster's order, so an index into Engines is also the row's
  // number. An empty roster leaves Engines empty.
  for (size_t i = 0; i < roster.rows.size(); ++i) {
    const RosterRow& row = roster.rows[i];
    GameObject* model =
        world.CreateGameObject(EngineObjectName(roster.rows, static_cast<int>(i)), turntable->transform());
    // Half of the table's thickness of 0.4, which puts the model's origin on its upper face, at
    // world height 0.
    model->transform()->SetLocalPosition({0, 0.2f, 0});
    model->SetActive(false);
    auto* lazy = model->AddComponent<LazyModel>();
    // The vehicle is built when Make is called and not here, so opening the scene does not cost
    // the whole roster's meshes. The row is copied into the function because `roster` is local,
    // and the returned reference stays valid through the captured library.
    lazy->Make = [models, row]() -> const VehicleModel& { return models->Engine(row); };
    model->AddComponent<MeshFilter>();
    model->AddComponent<MeshRenderer>();
    chooser->Engines.push_back(model);
  }

  // The figures stand on the near side of the turntable.
  GameObject* crew = world.CreateGameObject("Drivers");
  // The crew stands apart from the turntable in the object tree, so the figures stay in place
  // while the engine turns.
  crew->transform()->SetPosition({13.0f, -0.2f, 7.0f});
  crew->transform()->SetRotation(Quaternion::Euler({0, 60, 0}));
  for (int family = 0; family < 3; ++family)
    for (int outfit = 0; outfit < kOutfitsPerFamily; ++outfit) {
      GameObject* figure = BuildDriverFigure(world, family, outfit, crew->transform());
      // All nine figures stand on the same spot, the crew's origin, so they start hidden; more
      // than one active at a time would overlap.
      figure->SetActive(false);
      // Figures are added in outfit order, so a figure's place in its family's list is its outfit
      // number.
      auto& list = family == 0   ? chooser->SteamDrivers
                   : family == 1 ? chooser->FreightDrivers
                                 : chooser->CommuteDrivers;
      list.push_back(figure);
    }

  // The interface.
  Canvas* canvas = world.CreateGameObject("ChooserCanvas")->AddComponent<Canvas>();
  canvas->fitReferenceWidth = true;  // the browse buttons and the driver's stand share the width
  GameObject* panel = world.CreateGameObject("DescriptionPanel", canvas->transform());
  // Tall enough for the longest sheet, and left of the turntable so it never covers the engine.
  Place(panel, {0.0f, 1.0f}, {230, -260}, {420, 360});
  auto* panelImage = panel->AddComponent<ui::Image>();
  panelImage->color = {0.08f, 0.10f, 0.16f, 0.72f};
  // The sheet is for reading; it is kept from catching pointer input meant for what lies under it.
  panelImage->raycastTarget = false;
  GameObject* textBox = world.CreateGameObject("TrainDescriptionText", panel->transform());
  auto* textRect = textBox->AddComponent<RectTransform>();
  textRect->Stretch();
  // On a stretched rectangle this is the difference from the parent's size, so the text keeps a
  // margin of 15 on each side and gets 390 by 330 of the panel's 420 by 360.
  textRect->sizeDelta = {-30, -30};
  Text* description = textBox->AddComponent<Text>();
  description->fontSize = 17.0f;
  description->color = kLight;
  chooser->TrainDescriptionText = description;

  const Handle<TrainChooser> c(chooser);
  // Joins a button to a TrainChooser method and returns the button, so it can be made, bound and
  // stored in one statement. The listener holds a handle and not a bare pointer, so a click that
  // arrives after the chooser is gone does nothing.
  auto bind = [&](Button* b, void (TrainChooser::*press)()) {
    b->onClick.Add(
        [c, press] {
          if (TrainChooser* target = c.get()) (target->*press)();
        },
        chooser);
    return b;
  };
  chooser->PrevButton = bind(MakeSymbolButton(world, "PrevButton", canvas->transform(), {0.5f, 0.0f}, {-410, 62},
                                              {160, 100}, ButtonSymbol::Previous),
                             &TrainChooser::Prev);
  chooser->StartButton = bind(MakeButton(world, "StartButton", canvas->transform(), {0.5f, 0.0f}, {-160, 62},
                                         {300, 100}, I18n::Text("Menu.Start"), nullptr, 44),
                              &TrainChooser::LoadNextLevel);
  chooser->NextButton = bind(MakeSymbolButton(world, "NextButton", canvas->transform(), {0.5f, 0.0f}, {90, 62},
                                              {160, 100}, ButtonSymbol::Next),
                             &TrainChooser::Next);
  chooser->BackButton = bind(MakeButton(world, "BackButton", canvas->transform(), {1.0f, 1.0f}, {-110, -60}, {180, 84},
                                        I18n::Text("Menu.Back")),
                             &TrainChooser::LoadMainMenu);
  // The driver's row hangs from the right edge and reaches 385 inwards, while the browse row ends
  // 170 right of the centre. They stay apart as long as the canvas is wider than 2 * (170 + 385) =
  // 1110 units.
  chooser->PrevDriverButton = bind(MakeSymbolButton(world, "PrevDriverButton", canvas->transform(), {1.0f, 0.0f},
                                                    {-330, 62}, {110, 84}, ButtonSymbol::Previous),
                                   &TrainChooser::PrevDriver);
  bind(MakeButton(world, "DanceButton", canvas->transform(), {1.0f, 0.0f}, {-200, 62}, {130, 84}, "♪", nullptr, 40),
       &TrainChooser::Dance);
  chooser->NextDriverButton = bind(MakeSymbolButton(world, "NextDriverButton", canvas->transform(), {1.0f, 0.0f},
                                                    {-70, 62}, {110, 84}, ButtonSymbol::Next),
                                   &TrainChooser::NextDriver);

  // The graffiti toggle with its two faces, and its browse buttons.
  GameObject* toggleObject = world.CreateGameObject("GraffitiEngineToggle", canvas->transform());
  Place(toggleObject, {1.0f, 1.0f}, {-110, -160}, {180, 84});
  auto* toggleImage = toggleObject->AddComponent<ui::Image>();
  toggleImage->color = kButtonColor;
  auto* toggle = toggleObject->AddComponent<Toggle>();
  toggle->targetGraphic = toggleImage;
  toggleObject->AddComponent<UIClickWhenDragged>()->myToggle = toggle;
  chooser->GraffitiEngineToggle = toggle;
  // The toggle draws its box at the left (a square of the toggle's height); the faces' words sit
  // in the rest, clear of it.
  auto face = [&](const char* name) {
    Text* t = Fill(world, name, toggleObject->transform(), 26, kButtonText, TextAnchor::MiddleCenter);
    auto* rect = t->GetComponent<RectTransform>();
    // With the toggle 180 wide and 84 high, the label becomes 96 wide and its centre moves 42 to
    // the right, so it covers 84 to 180. Both numbers follow from the height of 84 and must change
    // with it.
    rect->sizeDelta = {-84.0f, 0.0f};
    rect->anchoredPosition = {42.0f, 0.0f};
    t->minFontSize = 26.0f * ui::style::kFitFloor;
    t->text = I18n::Text("Chooser.Graffiti");
    return t;
  };
  Text* off = face("GraffitiDisabled");
  Text* on = face("GraffitiEnabled");
  chooser->GraffitiDisabled = off->gameObject();
  chooser->GraffitiEnabled = on->gameObject();
  // These two buttons are stored without a listener for now; they are bound further down, once the
  // GraffitiController they act on exists.
  chooser->GraffitiPrev = MakeSymbolButton(world, "GraffitiPrev", canvas->transform(), {1.0f, 1.0f}, {-160, -250},
                                           {80, 84}, ButtonSymbol::Previous);
  chooser->GraffitiNext = MakeSymbolButton(world, "GraffitiNext", canvas->transform(), {1.0f, 1.0f}, {-60, -250},
                                           {80, 84}, ButtonSymbol::Next);

  // The graffiti: a decal across the shown engine, turning with the turntable.
  GameObject* graffitiObject = world.CreateGameObject("GraffitiController");
  auto* graffiti = graffitiObject->AddComponent<GraffitiController>();
  FillGraffitiDesigns(*graffiti);
  // One decal serves every engine. It hangs on the turntable and not on a model, and the hooks in
  // InstallChooser tell the controller which model is the target.
  AddGraffitiDecal(world, *turntable, nullptr, 11.0f, 2.6f);
  GameObject* preview = world.CreateGameObject("GraffitiPreview", canvas->transform());
  Place(preview, {1.0f, 1.0f}, {-110, -330}, {180, 70});
  graffiti->GraffitiButtonSprite = preview->AddComponent<ui::Image>();
  graffiti->GraffitiButtonSprite->raycastTarget = false;
  const Handle<GraffitiController> g(graffiti);
  chooser->MyGraffitiController = graffiti;
  // The browse buttons act on the controller directly and do not pass through TrainChooser. As
  // with the other buttons, the handle turns a late click into nothing.
  chooser->GraffitiNext->onClick.Add(
      [g] {
        if (GraffitiController* ctl = g.get()) ctl->NextDecal();
      },
      graffiti);
  chooser->GraffitiPrev->onClick.Add(
      [g] {
        if (GraffitiController* ctl = g.get()) ctl->PrevDecal();
      },
      graffiti);

  // An opaque sheet over the whole canvas with the loading text on it. It is created after all the
  // other children of the canvas, and anything added later would come after it.
  GameObject* loading = world.CreateGameObject("LoadingObjects", canvas->transform());
  loading->AddComponent<RectTransform>()->Stretch();
  loading->AddComponent<ui::Image>()->color = {0.05f, 0.07f, 0.12f, 1};
  Fill(world, "LoadingText", loading->transform(), 40, kLight, TextAnchor::MiddleCenter)->text =
      I18n::Text("Menu.Loading");
  chooser->LoadingObjects = loading;
  world.EndBatch();
}

namespace {
// Searches the current world on each call, so the hooks follow a change of scene. The result is
// null in a scene without graffiti, and each caller checks for that.
GraffitiController* SceneGraffiti() { return World::Current().FindObjectOfType<GraffitiController>(); }

GameObject* ShownModel(TrainChooser& chooser) {
  // An index outside the list gives null, which covers an empty roster, where no index is valid.
  const int i = chooser.EngineIndex;
  return i >= 0 && i < static_cast<int>(chooser.Engines.size()) ? chooser.Engines[static_cast<size_t>(i)].get()
                                                                : nullptr;
}
}  // namespace

// Fills the graffiti hooks in TrainSeams, adds the graffiti step to the driving levels and
// registers the two dump sections. The functions are stored for later and capture no scene object,
// so this can run before any scene exists.
void InstallChooser() {
  TrainSeams& seams = TrainSeams::Get();
  seams.graffiti.ChooserTrainChanged = [](TrainChooser& chooser) {
    if (GraffitiController* g = SceneGraffiti()) {
      g->TrainChanged();
      g->SetNewTarget(ShownModel(chooser));
    }
  };
  seams.graffiti.ChooserGraffitiOn = [](TrainChooser& chooser, bool on) {
    if (GraffitiController* g = SceneGraffiti()) {
      // The target is set before the switch, so the toggle acts on the engine shown now and not on
      // an earlier one.
      g->SetNewTarget(ShownModel(chooser));
      g->ToggleGraffiti(on);
    }
  };
  seams.graffiti.TrainChanged = [](TrainController&) {
    if (GraffitiController* g = SceneGraffiti()) g->TrainChanged();
  };
  // After the train (order 0): decals across the player's engine and each of its cars, and the
  // controller, which looks again whenever the cars change (a new engine changes them too).
  AddLevelDressing({"Graffiti",
                    [](World& world, GameObject&) {
                      GameObject* player = world.FindWithTag("Player");
                      // A level without a tagged player gets neither decals nor a controller, and
                      // the hooks above then find nothing to act on.
                      if (!player) return;
                      // A player with a TrainController gets decals for its engine and cars; any
                      // other player object gets a single decal of 12 by 2.4 on itself.
                      if (const TrainController* train = player->GetComponent<TrainController>())
                        AddTrainGraffitiDecals(world, *player, *train);
                      else
                        AddGraffitiDecal(world, *player, player, 12.0f, 2.4f);
                      auto* graffiti = world.CreateGameObject("GraffitiController")->AddComponent<GraffitiController>();
                      FillGraffitiDesigns(*graffiti);
                      const Handle<GraffitiController> g(graffiti);
                      // The event belongs to the class and not to one train, so it can outlast
                      // this level. The handle makes a call that comes after the controller is
                      // gone do nothing.
                      TrainController::OnChangedCars.Add(
                          [g] {
                            if (GraffitiController* ctl = g.get()) ctl->TrainChanged();
                          },
                          graffiti);
                    },
                    20});
  RegisterStateSection("graffiti", [](World& world) -> nlohmann::json {
    const GraffitiController* g = world.FindObjectOfType<GraffitiController>();
    if (!g) return nullptr;
    // Stays null when the index points at no design; "Design" is then written as an empty string
    // and "DecalsWithDesign" is 0.
    const std::shared_ptr<Material> design =
        g->GraffitiIndex >= 0 && g->GraffitiIndex < static_cast<int>(g->GraffitiMats.size())
            ? g->GraffitiMats[static_cast<size_t>(g->GraffitiIndex)]
            : nullptr;
    // Which vehicles carry an active decal, and how many each; and how many show the design.
    int active = 0, withDesign = 0;
    nlohmann::json vehicles = nlohmann::json::object();
    nlohmann::json projected = nlohmann::json::array();
    for (const Handle<GameObject>& decal : g->MyDecals) {
      const GameObject* d = decal.get();
      // Decals that are gone or hidden are left out of all the counts below, while "Decals"
      // reports the full length of the list. The two figures differ whenever some decals are
      // switched off.
      if (!d || !d->activeInHierarchy()) continue;
      ++active;
      // Compares the material pointers, so a decal counts when it uses the very material from the
      // list; a copy with the same look would not.
      if (const Decal* projection = d->GetComponent<Decal>(); projection && design && projection->material == design)
        ++withDesign;
      if (const Transform* parent = d->transform()->parent()) {
        // Keyed by the vehicle's name, so vehicles of the same name share one count. Indexing
        // creates a null entry at first use, which the next line turns into 1; a second decal on
        // that vehicle makes it 2. A decal without a parent is counted as active but appears under
        // no vehicle.
        nlohmann::json& count = vehicles[parent->gameObject()->name];
        count = count.is_null() ? 1 : count.get<int>() + 1;
        // What a projecting decal's box reached, and what of it the decal lands on.
        if (const auto* projector = d->GetComponent<DecalProjector>()) {
          nlohmann::json receivers = nlohmann::json::array();
          if (const Decal* projection = d->GetComponent<Decal>())
            for (const Handle<GameObject>& r : projection->receivers)
              if (r) receivers.push_back(r->name);
          projected.push_back({{"Vehicle", parent->gameObject()->name},
                               {"Candidates", projector->Candidates},
                               {"Receivers", receivers}});
        }
      }
    }
    return {{"GraffitiEnabled", g->GraffitiEnabled},
            {"GraffitiIndex", g->GraffitiIndex},
            {"Design", design ? design->name : std::string()},
            {"DecalsActive", active},
            {"Decals", g->MyDecals.size()},
            {"DecalsWithDesign", withDesign},
            {"DecalVehicles", vehicles},
            {"Projected", projected}};
  });
  RegisterStateSection("chooser", [](World& world) -> nlohmann::json {
    TrainChooser* chooser = world.FindObjectOfType<TrainChooser>();
    if (!chooser) return nullptr;
    nlohmann::json out;
    out["EngineIndex"] = chooser->EngineIndex;
    out["SelectedDriverIndex"] = chooser->SelectedDriverIndex;
    out["LevelRequested"] = chooser->LevelRequested;
    // Follows the same rule as ShownModel, giving null for an index outside the list;
    // "EngineModel" is then empty and "ModelRect" is left out.
    const GameObject* shown =
        chooser->EngineIndex >= 0 && chooser->EngineIndex < static_cast<int>(chooser->Engines.size())
            ? chooser->Engines[static_cast<size_t>(chooser->EngineIndex)].get()
            : nullptr;
    out["EngineModel"] = shown ? shown->name : std::string();
    const Text* description = chooser->TrainDescriptionText.get();
    out["Description"] = description ? description->text : std::string();
    // Where the shown model and the sheet's panel lie on the screen, in pixels from the bottom
    // left, so that a picture of the chooser can be read against them.
    if (const Camera* camera = Camera::main(); camera && shown) {
      // The first corner sets both limits. Starting from zero instead would stretch the rectangle
      // to the screen's corner at 0, 0.
      bool any = false;
      Vector3 lo, hi;
      for (Renderer* r : shown->GetComponentsInChildren<Renderer>()) {
        // The corners of the mesh's own box as the turntable has turned it: the box on the screen
        // stays close round the model whatever way it faces.
        const std::shared_ptr<const Mesh> mesh = r->drawnMesh();
        // A model whose mesh has not been made yet has nothing to measure, and it must not add a
        // point at its origin.
        if (!mesh || mesh->vertices.empty()) continue;
        const Bounds& b = mesh->bounds;
        for (int corner = 0; corner < 8; ++corner) {
          // The three low bits of `corner` pick the sign on x, y and z. Corner 5, binary 101,
          // takes +x, -y and +z, and 0 to 7 give all eight corners.
          const Vector3 p =
              b.center + Vector3{corner & 1 ? b.extents.x : -b.extents.x, corner & 2 ? b.extents.y : -b.extents.y,
                                 corner & 4 ? b.extents.z : -b.extents.z};
          // Each corner is turned into world space before it is projected, and the depth is then
          // dropped so that the limits are taken in x and y alone.
          const Vector3 screen = camera->WorldToScreenPoint(r->transform()->TransformPoint(p));
          const Vector3 q{screen.x, screen.y, 0};
          lo = any ? Vector3::Min(lo, q) : q;
          hi = any ? Vector3::Max(hi, q) : q;
          any = true;
        }
      }
      // Written as left, bottom, width and height: limits of 100, 50 and 400, 250 give 100, 50,
      // 300, 200. The key is missing when no mesh was found, so a reader has to allow for that.
      if (any) out["ModelRect"] = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    if (description)
      if (const Transform* panel = description->transform()->parent()) {
        // The panel is found as the parent of the description text, so the text has to stay a
        // direct child of it for this rectangle to be right.
        const Rect r = ScreenRectOf(panel->gameObject());
        out["SheetRect"] = {r.x, r.y, r.width, r.height};
      }
    Animator* animator = chooser->TrainDriverAnimator.get();
    out["Driver"] = animator ? animator->gameObject()->name : std::string();
    // With no driver chosen both flags are false and the name above is empty, so the keys are
    // present either way.
    out["Dance"] = animator && animator->GetBool("Dance");
    out["Bboy"] = animator && animator->GetBool("Bboy");
    const Toggle* toggle = chooser->GraffitiEngineToggle.get();
    out["GraffitiToggle"] = toggle && toggle->isOn;
    out["controlIndex"] = chooser->controlIndex;
    return out;
  });
}

}  // namespace fp::content

#include "content/train/wheel_rigs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "game/train/spin_wheels.h"
#include "game/train/train_animation.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/core.h"
#include "platform/math/math.h"
#include "platform/render/mesh_combiner.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"
#include "platform/spline/spline.h"

namespace fp::content {

namespace {

// Sections: shared meshes · rod geometry · clips · rigs

constexpr float kTwoPi = 6.2831853f;

// ---------------------------------------------------------------------------------------------
// Shared meshes: a wheel has few facets and every wheelset of one size shares its mesh, so a long
// train of turning wheels stays cheap to draw.

const std::shared_ptr<Mesh>& Cylinder() {
  static const std::shared_ptr<Mesh> cylinder = Primitives::Cylinder(0.5f, 1.0f, 12);
  return cylinder;
}
const std::shared_ptr<Mesh>& Cube() {
  static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
  return box;
}
const std::shared_ptr<Mesh>& Ball() {
  static const std::shared_ptr<Mesh> ball = Primitives::Sphere(0.5f, 6, 10);
  return ball;
}

class Pieces {
 public:
  void Box(Vector3 centre, Vector3 size, const std::shared_ptr<Material>& m, Vector3 euler = {}) {
    Add(Cube(), centre, Quaternion::Euler(euler), size, m);
  }
  void Across(Vector3 centre, float radius, float width, const std::shared_ptr<Material>& m) {
    Add(Cylinder(), centre, Quaternion::Euler(0, 0, 90), {radius * 2, width, radius * 2}, m);
  }
  void Sphere(Vector3 centre, Vector3 size, const std::shared_ptr<Material>& m) {
    Add(Ball(), centre, Quaternion::identity(), size, m);
  }
  CombinedMesh Finish() const {
    CombinedMesh merged = CombineMeshes(pieces_);
    if (merged.mesh) merged.mesh->RecalculateBounds();
    return merged;
  }

 private:
  void Add(const std::shared_ptr<Mesh>& mesh, Vector3 c, Quaternion r, Vector3 s, const std::shared_ptr<Material>& m) {
    CombineInstance piece;
    piece.mesh = mesh;
    piece.transform = Matrix4x4::TRS(c, r, s);
    piece.material = m;
    pieces_.push_back(std::move(piece));
  }
  std::vector<CombineInstance> pieces_;
};

// Meshes made once per shape and colours.
const CombinedMesh& Cached(const std::string& key, const std::function<CombinedMesh()>& make) {
  static std::map<std::string, CombinedMesh> made;
  auto it = made.find(key);
  if (it == made.end()) it = made.emplace(key, make()).first;
  return it->second;
}

std::string Key(const char* what, std::initializer_list<float> sizes, std::initializer_list<const void*> paints) {
  std::string key = what;
  for (float s : sizes) key += ":" + std::to_string(static_cast<int>(std::lround(s * 1000.0f)));
  for (const void* p : paints) key += ":" + std::to_string(reinterpret_cast<uintptr_t>(p));
  return key;
}

// The rotation that turns a wheel forward by `degrees`: its top moves toward +Z.
Quaternion Roll(float degrees) {
  static const float sign = (Quaternion::AngleAxis(90.0f, Vector3::right()) * Vector3::up()).z > 0.0f ? 1.0f : -1.0f;
  return Quaternion::AngleAxis(sign * degrees, Vector3::right());
}

// The crank pins sit a quarter turn apart on the two sides, so that one side always pulls.
float SidePhase(float side) { return side > 0.0f ? 0.0f : 90.0f; }

// A wheelset in its own space (axle at the origin): two tyres with crossed spokes and hubs, and
// for driving wheels with rods the crank bosses and counterweights.
const CombinedMesh& WheelsetMesh(const AxleSpot& axle, const RunningGear& gear, bool withPins) {
  const float crank = withPins ? gear.Rods.CrankRadius : 0.0f;
  const float pinX = withPins ? gear.Rods.PinX : 0.0f;
  return Cached(Key("wheelset", {axle.Radius, axle.Gauge, crank, pinX, axle.Driver ? 1.0f : 0.0f},
                    {gear.Tyre.get(), axle.Driver ? gear.Hub.get() : gear.Tyre.get()}),
                [&] {
                  Pieces p;
                  // Carrying wheels are one colour, so that a long train of them costs one draw each.
                  const std::shared_ptr<Material>& hub = axle.Driver ? gear.Hub : gear.Tyre;
                  const float r = axle.Radius, half = axle.Gauge * 0.5f;
                  p.Across({0, 0, 0}, 0.09f, axle.Gauge, hub);
                  for (float side : {-1.0f, 1.0f}) {
                    const float face = side * (half + 0.075f);
                    p.Across({side * half, 0, 0}, r, 0.14f, gear.Tyre);
                    p.Across({face, 0, 0}, r * 0.28f, 0.05f, hub);
                    const int spokes = axle.Driver ? 4 : 2;
                    for (int s = 0; s < spokes; ++s)
                      p.Box({face, 0, 0}, {0.035f, r * 1.8f, std::max(0.06f, r * 0.12f)}, hub,
                            {180.0f / static_cast<float>(spokes) * static_cast<float>(s), 0, 0});
                    if (withPins) {
                      // The crank boss, and the counterweight opposite it.
                      const Quaternion phase = Roll(SidePhase(side));
                      const Vector3 pin = phase * Vector3{0, crank, 0};
                      p.Across({side * pinX, pin.y, pin.z}, 0.09f, std::abs(pinX - half) * 2.0f, hub);
                      const Vector3 weight = phase * Vector3{0, -r * 0.55f, 0};
                      p.Box({face + side * 0.01f, weight.y, weight.z}, {0.05f, r * 0.35f, r * 0.8f}, hub,
                            {side > 0.0f ? 0.0f : 90.0f, 0, 0});
                    }
                  }
                  return p.Finish();
                });
}

GameObject* Part(GameObject& parent, const std::string& name, Vector3 at, const CombinedMesh& mesh) {
  GameObject* go = parent.world().CreateGameObject(name, parent.transform());
  go->transform()->SetLocalPosition(at);
  go->AddComponent<MeshFilter>()->mesh = mesh.mesh;
  auto* renderer = go->AddComponent<MeshRenderer>();
  renderer->materials = mesh.materials;
  // Under the body, in the body's own shadow: a shadow of their own would only cost draws.
  renderer->castShadows = false;
  return go;
}

// ---------------------------------------------------------------------------------------------
// Rod geometry: where every rod is when the driving wheels have turned by an angle.

struct RodPose {
  Vector3 coupling;              // centre of the coupling rod
  Vector3 pin;                   // the main crank pin (the connecting rod's back end)
  Vector3 crosshead;             // the connecting rod's front end
  Vector3 eccentric;             // the return crank (the valve rod's back end)
  Quaternion connecting, valve;  // the rods' turns (their +Z points along them)
};

struct RodLayout {
  float radius = 1.0f;  // driving wheel radius
  float firstZ = 0.0f, lastZ = 0.0f, mainZ = 0.0f;
  float length = 2.0f;  // connecting rod
  Vector3 link{};       // where the valve rod's front end hangs (fixed on the frame)
};

RodLayout LayoutOf(const RunningGear& gear) {
  RodLayout l;
  const RodGear& rods = gear.Rods;
  const auto& axles = gear.Axles;
  l.radius = axles[static_cast<size_t>(rods.MainAxle)].Radius;
  l.firstZ = axles[static_cast<size_t>(rods.FirstDriver)].Z;
  l.lastZ = axles[static_cast<size_t>(rods.LastDriver)].Z;
  l.mainZ = axles[static_cast<size_t>(rods.MainAxle)].Z;
  const float rise = std::abs(rods.CylinderY - l.radius) + rods.CrankRadius;
  l.length = std::max(rods.CylinderZ - 0.2f - rods.CrankRadius - l.mainZ, rise + 0.6f);
  l.link = {0, rods.CylinderY + 0.55f, l.mainZ + l.length * 0.55f};
  return l;
}

RodPose PoseAt(const RunningGear& gear, const RodLayout& l, float side, float degrees) {
  const RodGear& rods = gear.Rods;
  const Quaternion turn = Roll(degrees + SidePhase(side));
  const Vector3 offset = turn * Vector3{0, rods.CrankRadius, 0};
  RodPose p;
  p.coupling = {side * (rods.PinX + 0.06f), l.radius + offset.y, (l.firstZ + l.lastZ) * 0.5f + offset.z};
  p.pin = {side * (rods.PinX + 0.14f), l.radius + offset.y, l.mainZ + offset.z};
  const float dy = rods.CylinderY - p.pin.y;
  const float reach = std::sqrt(std::max(0.01f, l.length * l.length - dy * dy));
  p.crosshead = {p.pin.x, rods.CylinderY, p.pin.z + reach};
  p.connecting = Quaternion::LookRotation(p.crosshead - p.pin, Vector3::up());
  const Vector3 ret = Roll(degrees + SidePhase(side) - 90.0f) * Vector3{0, rods.CrankRadius * 0.45f, 0};
  p.eccentric = {side * (rods.PinX + 0.22f), l.radius + ret.y, l.mainZ + ret.z};
  const Vector3 link{p.eccentric.x, l.link.y, l.link.z};
  p.valve = Quaternion::LookRotation(link - p.eccentric, Vector3::up());
  return p;
}

// A rod that turns about its back end: the pivot object moves and turns, its bar child is the
// rod itself reaching `length` forward.
GameObject* PivotRod(GameObject& body, const std::string& name, float length, Vector3 thickness,
                     const std::shared_ptr<Material>& paint) {
  GameObject* pivot = body.world().CreateGameObject(name, body.transform());
  const CombinedMesh& bar = Cached(Key("bar", {}, {paint.get()}), [&] {
    Pieces p;
    p.Box({0, 0, 0}, Vector3::one(), paint);
    return p.Finish();
  });
  GameObject* rod = Part(*pivot, "Bar", {0, 0, length * 0.5f}, bar);
  rod->transform()->SetLocalScale({thickness.x, thickness.y, length});
  return pivot;
}

GameObject* BoxPart(GameObject& body, const std::string& name, Vector3 size, const std::shared_ptr<Material>& paint) {
  const CombinedMesh& mesh = Cached(Key("box", {size.x, size.y, size.z}, {paint.get()}), [&] {
    Pieces p;
    p.Box({0, 0, 0}, size, paint);
    return p.Finish();
  });
  return Part(body, name, {}, mesh);
}

// ---------------------------------------------------------------------------------------------
// Clips

std::string AxleName(size_t i) { return "Axle" + std::to_string(i); }
std::string SideName(const char* what, float side) { return std::string(what) + (side > 0.0f ? "R" : "L"); }

// The whole gear of one vehicle: each wheelset turns as the main wheels roll (a small wheel turns
// a whole number of times per turn of the big ones, so the loop joins), and the rods follow the
// crank pins. One clip length is one turn of the main wheels; `reverse` runs it backwards.
std::shared_ptr<AnimationClip> GearClip(std::string name, const RunningGear& gear, float length, bool reverse) {
  std::vector<std::string> paths;
  std::vector<float> turns;
  const float mainRadius =
      gear.Rods.Present ? gear.Axles[static_cast<size_t>(gear.Rods.MainAxle)].Radius : gear.Axles.front().Radius;
  for (size_t i = 0; i < gear.Axles.size(); ++i) {
    paths.push_back(AxleName(i));
    turns.push_back(std::max(1.0f, std::round(mainRadius / gear.Axles[i].Radius)));
  }
  const bool rods = gear.Rods.Present;
  RodLayout layout;
  if (rods) {
    layout = LayoutOf(gear);
    for (float side : {1.0f, -1.0f})
      for (const char* what : {"CouplingRod", "ConnectingRod", "Crosshead", "ValveRod"})
        paths.push_back(SideName(what, side));
  }
  const size_t axles = gear.Axles.size();
  auto sample = [gear, turns, rods, layout, length, reverse, axles](const AnimationTargets& t, float time) {
    const float u = length > 0.0f ? time / length : 0.0f;
    const float degrees = 360.0f * (reverse ? 1.0f - u : u);
    for (size_t i = 0; i < axles; ++i) t.SetLocalRotation(static_cast<int>(i), Roll(degrees * turns[i]));
    if (!rods) return;
    int at = static_cast<int>(axles);
    for (float side : {1.0f, -1.0f}) {
      const RodPose p = PoseAt(gear, layout, side, degrees);
      t.SetLocalPosition(at++, p.coupling);
      t.SetLocalPosition(at, p.pin);
      t.SetLocalRotation(at++, p.connecting);
      t.SetLocalPosition(at++, p.crosshead);
      t.SetLocalPosition(at, p.eccentric);
      t.SetLocalRotation(at++, p.valve);
    }
  };
  return AnimationClip::Procedural(std::move(name), length, std::move(paths), std::move(sample));
}

// One turn of a wheel of this radius at a rate of `factor` per speed unit takes this long.
float TurnLength(float radius, float factor) { return kTwoPi * radius * factor; }

// ---------------------------------------------------------------------------------------------
// Rigs

void BuildWheelsAndRods(GameObject& body, const RunningGear& gear) {
  for (size_t i = 0; i < gear.Axles.size(); ++i) {
    const AxleSpot& axle = gear.Axles[i];
    const bool pins = gear.Rods.Present && axle.Driver;
    Part(body, AxleName(i), {0, axle.Radius, axle.Z}, WheelsetMesh(axle, gear, pins));
  }
  if (!gear.Rods.Present) return;
  const RodLayout l = LayoutOf(gear);
  for (float side : {1.0f, -1.0f}) {
    BoxPart(body, SideName("CouplingRod", side), {0.08f, 0.17f, l.lastZ - l.firstZ + 0.4f}, gear.Rod);
    PivotRod(body, SideName("ConnectingRod", side), l.length, {0.08f, 0.19f, 0}, gear.Rod);
    BoxPart(body, SideName("Crosshead", side), {0.12f, 0.24f, 0.38f}, gear.Rod);
    const RodPose rest = PoseAt(gear, l, side, 0.0f);
    const float valve = Vector3::Distance(rest.eccentric, Vector3{rest.eccentric.x, l.link.y, l.link.z});
    PivotRod(body, SideName("ValveRod", side), valve, {0.05f, 0.08f, 0}, gear.Rod);
  }
}

void HandCarRig(GameObject& body, const RunningGear& gear) {
  const AnimationRateRow& row = AnimationRateFor(gear.RosterIndex);
  const float radius = gear.Axles.empty() ? 0.3f : gear.Axles.front().Radius;
  const float length = TurnLength(radius, row.Factor);
  auto animate = [&](GameObject* go, std::string_view clipName, ClipFunction fn) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState(std::string(clipName),
                         AnimationClip::Procedural(std::string(clipName), length, {""}, std::move(fn)));
    auto* animator = go->AddComponent<Animator>();
    animator->controller = controller;
    animator->speed = 0.0f;
  };
  for (size_t i = 0; i < gear.Axles.size() && i < 2; ++i) {
    const AxleSpot& axle = gear.Axles[i];
    GameObject* wheel =
        Part(body, std::string(kHandCarParts[1 + i].Object), {0, axle.Radius, axle.Z}, WheelsetMesh(axle, gear, false));
    animate(wheel, kHandCarParts[1 + i].Clip,
            [length](const AnimationTargets& t, float time) { t.SetLocalRotation(0, Roll(360.0f * time / length)); });
  }
  // The see-saw beam with a bar at each end for the crew to pump.
  const CombinedMesh& beam = Cached(Key("handle", {}, {gear.Hub.get(), gear.Rod.get()}), [&] {
    Pieces p;
    p.Box({0, 0, 0}, {0.12f, 0.12f, 2.0f}, gear.Rod);
    for (float z : {-1.0f, 1.0f}) p.Box({0, 0, z * 0.99f}, {1.2f, 0.08f, 0.08f}, gear.Hub);
    return p.Finish();
  });
  GameObject* handle = Part(body, std::string(kHandCarParts[0].Object), {0, 1.5f, 0}, beam);
  animate(handle, kHandCarParts[0].Clip, [length](const AnimationTargets& t, float time) {
    t.SetLocalRotation(0, Quaternion::Euler(12.0f * std::sin(kTwoPi * time / length), 0, 0));
  });
  // Two crew at the ends of the beam, each bobbing down as his end of the beam goes down.
  const CombinedMesh& figure = Cached(Key("crew", {}, {gear.Crew.get(), gear.Skin.get()}), [&] {
    Pieces p;
    p.Box({0, 0.3f, 0}, {0.36f, 0.6f, 0.24f}, gear.Crew);
    p.Box({0, 0.9f, 0}, {0.46f, 0.62f, 0.3f}, gear.Crew);
    p.Sphere({0, 1.38f, 0}, {0.28f, 0.3f, 0.28f}, gear.Skin);
    p.Box({0, 1.1f, 0.25f}, {0.5f, 0.1f, 0.4f}, gear.Crew);
    return p.Finish();
  });
  for (int i = 0; i < 2; ++i) {
    const float end = i == 0 ? 1.0f : -1.0f;
    GameObject* crew = Part(body, std::string(kHandCarParts[3 + i].Object), {0, 0.7f, end * 1.35f}, figure);
    crew->transform()->SetLocalRotation(Quaternion::Euler(0, end > 0.0f ? 180.0f : 0.0f, 0));
    animate(crew, kHandCarParts[3 + i].Clip, [length, end](const AnimationTargets& t, float time) {
      const float down = 0.5f + 0.5f * std::sin(kTwoPi * time / length) * end;
      t.SetOffset(0, {0, -0.16f * down, 0});
    });
  }
}

}  // namespace

void AddRunningGear(GameObject& body, const RunningGear& gear) {
  AddPantographs(body, gear.Pantographs);
  if (gear.empty()) return;
  const AnimationRateRow& row = AnimationRateFor(gear.RosterIndex);
  if (gear.RosterIndex >= 0 && row.Rig == AnimationRig::HandCar) {
    HandCarRig(body, gear);
    return;
  }
  BuildWheelsAndRods(body, gear);
  if (!body.GetComponentInParent<SplineFollower>() && !gear.Rods.Present) {
    // A model on display, off the track: its wheels roll on the spot at a walking pace.
    auto* spinner = body.AddComponent<SpinWheels>();
    for (size_t i = 0; i < gear.Axles.size(); ++i)
      if (Transform* axle = body.transform()->Find(AxleName(i))) spinner->wheel.emplace_back(axle->gameObject());
    spinner->wheelDiameter = gear.Axles.front().Radius * 2.0f;
    spinner->speed = 1.5f;
  }
  const float mainRadius =
      gear.Rods.Present ? gear.Axles[static_cast<size_t>(gear.Rods.MainAxle)].Radius : gear.Axles.front().Radius;
  // Tenders and cars roll at the plain rate whatever engine pulls them.
  const AnimationRateRow& rig = gear.RosterIndex >= 0 ? row : kAnimationRates[0];
  const float length = TurnLength(mainRadius, rig.Factor);
  switch (rig.Rig) {
    case AnimationRig::Rolling:
    case AnimationRig::Legacy: {
      auto* animation = body.AddComponent<Animation>();
      animation->playAutomatically = false;
      animation->AddClip(GearClip(std::string(rig.Forward), gear, length, false));
      break;
    }
    case AnimationRig::ClipAnimator:
    case AnimationRig::FlagAnimator: {
      auto controller = std::make_shared<AnimatorController>();
      controller->AddState(std::string(rig.Forward), GearClip(std::string(rig.Forward), gear, length, false));
      controller->AddState(std::string(rig.Reverse), GearClip(std::string(rig.Reverse), gear, length, true));
      if (rig.Rig == AnimationRig::FlagAnimator) {
        controller->AddBool("Reverse", false);
        controller->AddTransition("", std::string(rig.Reverse), "Reverse", true);
        controller->AddTransition("", std::string(rig.Forward), "Reverse", false);
      }
      auto* animator = body.AddComponent<Animator>();
      animator->controller = controller;
      animator->speed = 0.0f;
      break;
    }
    case AnimationRig::HandCar:
      break;
  }
}

}  // namespace fp::content

#include "content/track/trackside_models.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/levels/scenery_meshes.h"
#include "game/track/rail_crossing.h"
#include "game/track/signal_switcher.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/primitives.h"
#include "platform/terrain/terrain.h"

namespace fp::content {

namespace {

// ---------------------------------------------------------------------------------------------
// Shared materials and meshes: made once, used by every signal, crossing and vehicle.

struct Kit {
  std::shared_ptr<Material> post = Paint({0.55f, 0.56f, 0.58f, 1}, "SignalPost");
  std::shared_ptr<Material> board = Paint({0.06f, 0.06f, 0.07f, 1}, "SignalHead");
  std::shared_ptr<Material> rim = Paint({0.92f, 0.92f, 0.9f, 1}, "SignalRim");
  std::shared_ptr<Material> deadLens = Paint({0.12f, 0.1f, 0.1f, 1}, "LampOff");
  std::shared_ptr<Material> red = GlowPaint({1.0f, 0.1f, 0.06f, 1}, "LampRed");
  std::shared_ptr<Material> green = GlowPaint({0.15f, 1.0f, 0.45f, 1}, "LampGreen");
  std::shared_ptr<Material> amber = GlowPaint({1.0f, 0.72f, 0.1f, 1}, "LampYellow");
  std::shared_ptr<Material> boomWhite = Paint({0.95f, 0.95f, 0.93f, 1}, "BarrierWhite");
  std::shared_ptr<Material> boomRed = Paint({0.85f, 0.1f, 0.08f, 1}, "BarrierRed");
  std::shared_ptr<Material> deck = Paint({0.22f, 0.22f, 0.23f, 1}, "CrossingDeck");
  std::shared_ptr<Material> asphalt = Paint({0.24f, 0.24f, 0.26f, 1}, "Road");
  std::shared_ptr<Material> lining = Paint({0.92f, 0.92f, 0.86f, 1}, "RoadLine");
  std::shared_ptr<Material> tyre = Paint({0.08f, 0.08f, 0.08f, 1}, "Tyre");
  std::shared_ptr<Material> glass = Paint({0.25f, 0.33f, 0.4f, 1}, "VehicleGlass");
  std::shared_ptr<Material> chrome = Paint({0.75f, 0.75f, 0.72f, 1}, "Bumper");
  std::shared_ptr<Material> headlamp = GlowPaint({1.0f, 0.97f, 0.85f, 1}, "Headlamp");
  std::shared_ptr<Material> taillamp = GlowPaint({0.8f, 0.05f, 0.05f, 1}, "TailLamp");
  std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
  std::shared_ptr<Mesh> lens = Primitives::Sphere(0.5f, 8, 12);
  std::shared_ptr<Mesh> pole = Primitives::Cylinder(0.5f, 1.0f, 10);
  std::shared_ptr<Mesh> wheel = Primitives::Cylinder(0.5f, 1.0f, 14);
  std::shared_ptr<Mesh> glowDisc = Disc();
  std::shared_ptr<Material> redGlow = Glow({1.0f, 0.16f, 0.06f, 1}, "CrossingLampGlow");
  // A signal's frame is drawn at once in one white material, each part's colour riding on its
  // vertices (which the material's colour multiplies): every line has dozens of signals.
  std::shared_ptr<Material> frame = Paint({1, 1, 1, 1}, "SignalFrame");
  std::shared_ptr<Mesh> postPole = Tinted(pole, post->color);
  std::shared_ptr<Mesh> postBox = Tinted(box, post->color);
  std::shared_ptr<Mesh> rimBox = Tinted(box, rim->color);
  std::shared_ptr<Mesh> boardBox = Tinted(box, board->color);
  std::shared_ptr<Mesh> deadLensBall = Tinted(lens, deadLens->color);

  // A square facing -z (toward a camera whose rotation it takes), for a glow's soft disc.
  static std::shared_ptr<Mesh> Disc() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    m->normals.assign(4, {0, 0, -1});
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    m->name = "GlowDisc";
    m->RecalculateBounds();
    return m;
  }
  // The light a lamp throws into the air round it: its colour given off, fading from the middle
  // to nothing at the rim, blended over the scene.
  static std::shared_ptr<Material> Glow(Color c, const char* name) {
    auto falloff = std::make_shared<Texture2D>(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const float dx = (static_cast<float>(x) - 15.5f) / 15.5f, dy = (static_cast<float>(y) - 15.5f) / 15.5f;
        const float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        falloff->SetPixel(x, y, Color32(255, 255, 255, static_cast<uint8_t>(230.0f * a * a)));
      }
    falloff->wrapMode = TextureWrapMode::Clamp;
    falloff->name = "GlowFalloff";
    falloff->Apply();
    auto m = std::make_shared<Material>(Color::black(), ShaderKind::Transparent);
    m->name = name;
    m->mainTexture = falloff;
    m->emissionColor = c;
    return m;
  }
  static std::shared_ptr<Mesh> Tinted(const std::shared_ptr<Mesh>& mesh, Color c) {
    auto tinted = std::make_shared<Mesh>(*mesh);
    tinted->colors.assign(tinted->vertices.size(), Color32(c));
    return tinted;
  }
};

Kit& Shared() {
  static Kit kit;
  return kit;
}

GameObject* Renderer(World& world, const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh,
                     std::vector<std::shared_ptr<Material>> materials, bool shadows = true) {
  GameObject* go = world.CreateGameObject(name, parent);
  go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
  auto* r = go->AddComponent<MeshRenderer>();
  r->materials = std::move(materials);
  r->castShadows = shadows;
  return go;
}

GameObject* Merged(World& world, const std::string& name, Transform* parent, const std::vector<CombineInstance>& pieces,
                   bool shadows = true) {
  CombinedMesh m = CombineMeshes(pieces);
  m.mesh->name = name;
  m.mesh->RecalculateBounds();
  return Renderer(world, name, parent, m.mesh, m.materials, shadows);
}

// A signal lamp lit, as one mesh of one material for each lamp colour: the lens, and a dimmer ring
// round it so that at a distance the lamp reads as a patch of light, not a dot. The material is
// unlit in twice the lamp's colour (as bright as a glow paint's colour and light together); the
// ring's vertex colours take it down to half that, and the two draw at once.
const CombinedMesh& LitLensOf(const std::shared_ptr<Material>& colour, float radius) {
  static std::map<std::pair<const Material*, float>, CombinedMesh> made;
  CombinedMesh& m = made[{colour.get(), radius}];
  if (m.mesh) return m;
  Kit& k = Shared();
  const Color c = colour->color;
  auto lit = std::make_shared<Material>(Color{c.r * 2.0f, c.g * 2.0f, c.b * 2.0f, 1}, ShaderKind::Unlit);
  lit->name = colour->name;
  static const std::shared_ptr<Mesh> lens = Kit::Tinted(k.lens, Color::white());
  static const std::shared_ptr<Mesh> ring = Kit::Tinted(k.lens, {0.55f, 0.55f, 0.55f, 1});
  m = CombineMeshes({SizedPiece(lens, {0, 0, 0.03f}, Vector3{1, 1, 0.6f} * (radius * 2.0f), lit),
                     SizedPiece(ring, {0, 0, 0.01f}, Vector3{1, 1, 0.08f} * (radius * 3.4f), lit)});
  m.mesh->name = "LitLens";
  m.mesh->RecalculateBounds();
  return m;
}

// A lit lens in front of the dead lens, switched with its lamp object.
GameObject* Lens(World& world, const std::string& name, Transform* parent, Vector3 at, float radius,
                 const std::shared_ptr<Material>& colour) {
  GameObject* lamp = world.CreateGameObject(name, parent);
  lamp->transform()->SetLocalPosition(at);
  const CombinedMesh& lit = LitLensOf(colour, radius);
  Renderer(world, "Lens", lamp->transform(), lit.mesh, lit.materials, false);
  return lamp;
}

}  // namespace

std::shared_ptr<Material> GlowPaint(Color c, const char* name) {
  auto m = std::make_shared<Material>(c, ShaderKind::Unlit);
  m->name = name;
  m->emissionColor = c;
  return m;
}

CombineInstance SizedPiece(const std::shared_ptr<Mesh>& mesh, Vector3 at, Vector3 size,
                           const std::shared_ptr<Material>& m, const Quaternion& turn) {
  return {mesh, 0, Matrix4x4::TRS(at, turn, size), m};
}

void FacesCamera::LateUpdate() {
  const MeshRenderer* r = GetComponent<MeshRenderer>();
  const Camera* camera = r && r->enabled() ? Camera::main() : nullptr;
  if (camera) transform()->SetRotation(camera->transform()->rotation());
}

void LampGlow::LateUpdate() {
  const Light* light = GetComponent<Light>();
  const bool on = light && light->enabled();
  for (auto& lens : Lenses)
    if (lens && lens->enabled() != on) lens->SetEnabled(on);
}

// ---------------------------------------------------------------------------------------------
// Signals

GameObject* BuildSignal(World& world, const std::string& name, SignalKind kind, Vector3 position, Vector3 facing,
                        Handle<GameObject> secondTrain) {
  Kit& k = Shared();
  GameObject* root = world.CreateGameObject(name);
  Vector3 flat{facing.x, 0, facing.z};
  if (flat.sqrMagnitude() < 1e-8f) flat = Vector3::forward();
  root->transform()->SetPositionAndRotation(position, Quaternion::LookRotation(flat.normalized(), Vector3::up()));

  const bool multi = kind == SignalKind::MultiAspect;
  const int lamps = multi ? 4 : 2;
  const float pitch = 0.46f;
  const float headHeight = lamps * pitch + 0.2f;
  const float headBase = 3.6f;
  const float top = headBase + headHeight;
  std::vector<CombineInstance> frame = {
      SizedPiece(k.postPole, {0, top * 0.5f, -0.25f}, {0.16f, top, 0.16f}, k.frame),
      SizedPiece(k.postBox, {0, 0.1f, -0.25f}, {0.6f, 0.2f, 0.6f}, k.frame),
      // The white rim makes the head stand out against trees and sky.
      SizedPiece(k.rimBox, {0, headBase + headHeight * 0.5f, -0.02f}, {0.74f, headHeight + 0.14f, 0.06f}, k.frame),
      SizedPiece(k.boardBox, {0, headBase + headHeight * 0.5f, 0}, {0.6f, headHeight, 0.18f}, k.frame),
      // A ladder and a small platform behind the head for the lampman.
      SizedPiece(k.postBox, {0, headBase - 0.1f, -0.45f}, {0.9f, 0.06f, 0.6f}, k.frame),
  };
  for (int i = 0; i < lamps; ++i) {
    const float y = headBase + 0.1f + pitch * (i + 0.5f);
    frame.push_back(SizedPiece(k.deadLensBall, {0, y, 0.09f}, {0.3f, 0.3f, 0.1f}, k.frame));
    frame.push_back(SizedPiece(k.boardBox, {0, y + 0.2f, 0.2f}, {0.38f, 0.04f, 0.26f}, k.frame));  // hood
  }
  Merged(world, "Frame", root->transform(), frame);
  GameObject* head = world.CreateGameObject("Head", root->transform());
  head->AddComponent<SignalSwitchReal>();

  auto lampAt = [&](int i) { return Vector3{0, headBase + 0.1f + pitch * (i + 0.5f), 0.1f}; };
  if (!multi) {
    auto* s = root->AddComponent<SignalSwitcher>();
    s->SignalGreen = Lens(world, "SignalGreen", head->transform(), lampAt(0), 0.19f, k.green);
    s->SignalRed = Lens(world, "SignalRed", head->transform(), lampAt(1), 0.19f, k.red);
    s->SecondTrain = secondTrain;
  } else {
    // Top to bottom: yellow, green, yellow, red (the double yellow of a four-aspect head).
    auto* s = root->AddComponent<SignalSwitcherNew>();
    GameObject* red = Lens(world, "AspectRed", head->transform(), lampAt(0), 0.19f, k.red);
    GameObject* yellow1 = Lens(world, "AspectYellow1", head->transform(), lampAt(1), 0.19f, k.amber);
    GameObject* green = Lens(world, "AspectGreen", head->transform(), lampAt(2), 0.19f, k.green);
    GameObject* yellow2 = Lens(world, "AspectYellow2", head->transform(), lampAt(3), 0.19f, k.amber);
    s->Signals = {red, yellow1, green, yellow2};
    s->RedLight = red;
    s->GreenLight = green;
    // As the scene leaves it: showing green.
    red->SetActive(false);
    yellow1->SetActive(false);
    yellow2->SetActive(false);
    s->SecondTrain = secondTrain;
  }
  return root;
}

// ---------------------------------------------------------------------------------------------
// Crossings

namespace {

constexpr float kRailTop = 0.3f;
constexpr float kBoomHeight = 1.05f;
constexpr float kArmSeconds = 3.0f;

// The barrier booms turn about their pivots from upright to across the road.
std::shared_ptr<AnimationClip> ArmClip(const char* name, int booms, bool down) {
  std::vector<std::string> paths;
  for (int i = 0; i < booms; ++i) paths.push_back("Boom" + std::to_string(i));
  return AnimationClip::Procedural(
      name, kArmSeconds, paths,
      [down, booms](const AnimationTargets& t, float time) {
        const float u = Mathf::SmoothStep(0.0f, 1.0f, time / kArmSeconds);
        const float angle = down ? -85.0f * (1.0f - u) : -85.0f * u;
        for (int i = 0; i < booms; ++i) t.SetLocalRotation(i, Quaternion::Euler(angle, 0, 0));
      },
      WrapMode::Once);
}

}  // namespace

GameObject* BuildCrossing(World& world, const std::string& name, Vector3 point, Vector3 along,
                          const CrossingLayout& layout, Handle<GameObject> train, Handle<GameObject> rear) {
  Kit& k = Shared();
  GameObject* root = world.CreateGameObject(name);
  Vector3 flat{along.x, 0, along.z};
  if (flat.sqrMagnitude() < 1e-8f) flat = Vector3::forward();
  root->transform()->SetPositionAndRotation(point, Quaternion::LookRotation(flat.normalized(), Vector3::up()));
  const float half = layout.RoadWidth * 0.5f;

  // The road's deck across the rails, level with their tops.
  std::vector<CombineInstance> fixed = {
      SizedPiece(k.box, {0, kRailTop * 0.5f, 0}, {4.6f, kRailTop + 0.02f, layout.RoadWidth}, k.deck)};
  GameObject* arm = world.CreateGameObject("Arm", root->transform());
  std::vector<GameObject*> lampPosts;
  int booms = 0;
  for (float side : layout.BarrierSides) {
    // Each side: a full barrier across the road, pivoted on a post at the road's edge.
    const float x = side * 3.4f;
    const float z = -half - 0.7f;
    fixed.push_back(SizedPiece(k.box, {x, 0.7f, z}, {0.35f, 1.4f, 0.35f}, k.boomWhite));
    fixed.push_back(SizedPiece(k.box, {x, 1.1f, z - 0.35f}, {0.3f, 0.3f, 0.5f}, k.post));  // counterweight
    fixed.push_back(SizedPiece(k.pole, {x + side * 0.5f, 1.5f, z - 0.4f}, {0.12f, 3.0f, 0.12f}, k.post));
    // The red and white cross of the warning sign.
    for (float tilt : {45.0f, -45.0f})
      fixed.push_back(SizedPiece(
          k.box, {x + side * 0.5f, 3.25f, z - 0.32f}, {1.3f, 0.16f, 0.04f}, tilt > 0 ? k.boomRed : k.boomWhite,
          Quaternion::LookRotation({side, 0, 0}, Vector3::up()) * Quaternion::Euler(0, 0, tilt)));
    GameObject* boom = world.CreateGameObject("Boom" + std::to_string(booms++), arm->transform());
    boom->transform()->SetLocalPosition({x, kBoomHeight, z});
    std::vector<CombineInstance> stripes;
    const float length = layout.RoadWidth + 1.0f;
    const int bands = 7;
    for (int b = 0; b < bands; ++b)
      stripes.push_back(SizedPiece(k.box, {0, 0, length * (b + 0.5f) / bands}, {0.12f, 0.16f, length / bands},
                                   b % 2 ? k.boomRed : k.boomWhite));
    Merged(world, "Boom", boom->transform(), stripes);
    // Upright until the barrier is lowered.
    boom->transform()->SetLocalRotation(Quaternion::Euler(-85.0f, 0, 0));
    GameObject* post = world.CreateGameObject("LampPost", root->transform());
    post->transform()->SetLocalPosition({x + side * 0.5f, 0, z - 0.4f});
    post->transform()->SetLocalRotation(Quaternion::LookRotation({side, 0, 0}, Vector3::up()));
    lampPosts.push_back(post);
  }
  Merged(world, "Deck", root->transform(), fixed);
  auto* anim = arm->AddComponent<Animation>();
  anim->playAutomatically = false;
  anim->AddClip(ArmClip("RailCrossingDown", booms, true), "RailCrossingDown");
  anim->AddClip(ArmClip("RailCrossingUp", booms, false), "RailCrossingUp");

  auto* crossing = root->AddComponent<RailCrossing>();
  crossing->Player = train;
  crossing->TrainRear = rear;
  crossing->Distance = layout.Distance;
  crossing->Arm = arm;
  // Two lamps, each shown on every lamp post: they face the road from both sides.
  for (int lamp = 0; lamp < 2; ++lamp) {
    GameObject* go = world.CreateGameObject(lamp == 0 ? "RailLight1" : "RailLight2", root->transform());
    go->transform()->SetLocalPosition({0, 2.6f, 0});
    // The lamp's light is the switch the crossing's rule flips, and lights nothing: a point
    // light here put every surface near a closed crossing through the per-pixel shader (about
    // 8 ms a frame on a software renderer). Its lenses and their glows show it, by day and night.
    auto* light = go->AddComponent<Light>();
    light->type = LightType::Point;
    light->color = {1.0f, 0.15f, 0.05f, 1};
    light->intensity = 0.0f;
    light->range = 9.0f;
    light->SetEnabled(false);
    auto* glow = go->AddComponent<LampGlow>();
    for (GameObject* post : lampPosts) {
      // A lamp pair on a bar across the post; each lens reads from the front and the back.
      const float x = lamp == 0 ? -0.32f : 0.32f;
      std::vector<CombineInstance> housing = {SizedPiece(k.box, {x, 2.6f, 0}, {0.42f, 0.42f, 0.2f}, k.board),
                                              SizedPiece(k.lens, {x, 2.6f, 0}, {0.3f, 0.3f, 0.3f}, k.deadLens)};
      if (lamp == 0) housing.push_back(SizedPiece(k.box, {0, 2.6f, 0}, {1.1f, 0.08f, 0.08f}, k.board));
      Merged(world, "Housing", post->transform(), housing);
      GameObject* lens = Renderer(world, "Lens", post->transform(), k.lens, {k.red}, false);
      lens->transform()->SetLocalPosition({x, 2.6f, 0});
      lens->transform()->SetLocalScale(Vector3{0.34f, 0.34f, 0.34f});
      auto* r = lens->GetComponent<MeshRenderer>();
      r->SetEnabled(false);
      glow->Lenses.push_back(r);
      GameObject* halo = Renderer(world, "Glow", post->transform(), k.glowDisc, {k.redGlow}, false);
      halo->transform()->SetLocalPosition({x, 2.6f, 0});
      halo->transform()->SetLocalScale(Vector3::one() * 1.9f);
      halo->AddComponent<FacesCamera>();
      auto* haloLook = halo->GetComponent<MeshRenderer>();
      haloLook->receiveShadows = false;
      haloLook->SetEnabled(false);
      glow->Lenses.push_back(haloLook);
    }
    (lamp == 0 ? crossing->RailLight1 : crossing->RailLight2) = light;
  }
  auto* bell = root->AddComponent<AudioSource>();
  bell->clip = CrossingBellClip();
  bell->loop = true;
  bell->playOnAwake = false;
  bell->volume = 0.8f;
  bell->spatialBlend = 1.0f;
  bell->minDistance = 8.0f;
  bell->maxDistance = 350.0f;
  return root;
}

// ---------------------------------------------------------------------------------------------
// Road vehicles

VehicleLook MakeVehicleLook(VehicleKind kind, Color body) {
  Kit& k = Shared();
  auto paint = Paint(body, "VehicleBody");
  auto dark = Paint({body.r * 0.55f, body.g * 0.55f, body.b * 0.55f, 1}, "VehicleTrim");
  struct Shape {
    float length, width, height, cabin, bonnet, wheelRadius;
  };
  // Row per kind: overall size, where the cabin starts and the bonnet ends, wheel size.
  static constexpr Shape kShapes[] = {
      {4.2f, 1.8f, 1.45f, 0.35f, 0.3f, 0.32f},  // car
      {5.0f, 2.0f, 2.2f, 0.15f, 0.2f, 0.36f},   // van
      {11.0f, 2.5f, 3.1f, 0.0f, 0.0f, 0.5f},    // bus
      {9.0f, 2.5f, 3.3f, 0.0f, 0.0f, 0.52f},    // lorry
  };
  const Shape& s = kShapes[static_cast<int>(kind)];
  VehicleLook look;
  look.Length = s.length;
  const float L = s.length, W = s.width, H = s.height, r = s.wheelRadius;
  const float front = L * 0.5f, rear = -L * 0.5f;
  std::vector<CombineInstance> p;
  auto box = [&](Vector3 at, Vector3 size, const std::shared_ptr<Material>& m) {
    p.push_back(SizedPiece(k.box, at, size, m));
  };
  switch (kind) {
    case VehicleKind::Car:
      box({0, r + 0.3f, 0}, {W, 0.6f, L}, paint);                          // lower body
      box({0, r + 0.85f, -0.2f}, {W * 0.9f, 0.55f, L * 0.5f}, paint);      // cabin
      box({0, r + 0.85f, -0.2f}, {W * 0.92f, 0.42f, L * 0.46f}, k.glass);  // windows
      break;
    case VehicleKind::Van:
      box({0, r + 0.35f, 0}, {W, 0.7f, L}, paint);
      box({0, r + (H - r) * 0.5f + 0.2f, -0.35f}, {W, H - r - 0.2f, L * 0.78f}, paint);  // box body
      box({0, H - 0.55f, front - L * 0.27f}, {W * 1.01f, 0.45f, 0.5f}, k.glass);         // windscreen
      break;
    case VehicleKind::Bus:
      box({0, r + (H - r) * 0.5f, 0}, {W, H - r, L}, paint);
      box({0, H - 0.9f, 0}, {W * 1.01f, 0.75f, L * 0.92f}, k.glass);         // window band
      box({0, H - 0.05f, 0}, {W * 0.96f, 0.1f, L * 0.96f}, dark);            // roof
      box({0, H - 0.9f, front - 0.02f}, {W * 0.85f, 0.9f, 0.06f}, k.glass);  // windscreen
      break;
    case VehicleKind::Lorry:
      box({0, r + 1.0f, front - 1.1f}, {W, 2.0f, 2.2f}, paint);               // cab
      box({0, r + 1.45f, front - 0.02f}, {W * 0.85f, 0.7f, 0.06f}, k.glass);  // windscreen
      box({0, r + 0.25f, -0.8f}, {W * 0.8f, 0.3f, L - 2.2f}, k.tyre);         // chassis
      box({0, r + 1.5f, -1.4f}, {W, 2.4f, L - 3.0f}, dark);                   // load box
      break;
  }
  box({0, r + 0.1f, front}, {W * 0.95f, 0.18f, 0.12f}, k.chrome);
  box({0, r + 0.1f, rear}, {W * 0.95f, 0.18f, 0.12f}, k.chrome);
  for (float side : {-1.0f, 1.0f}) {
    box({side * W * 0.33f, r + 0.45f, front + 0.01f}, {0.3f, 0.18f, 0.06f}, k.headlamp);
    box({side * W * 0.38f, r + 0.45f, rear - 0.01f}, {0.22f, 0.16f, 0.06f}, k.taillamp);
    const float axleFront = front - std::max(0.8f, L * 0.18f), axleRear = rear + std::max(0.8f, L * 0.2f);
    for (float z : {axleFront, axleRear})
      p.push_back(SizedPiece(k.wheel, {side * (W * 0.5f - 0.12f), r, z}, {r * 2, 0.28f, r * 2}, k.tyre,
                             Quaternion::Euler(0, 0, 90)));
  }
  (void)s.cabin;
  (void)s.bonnet;
  CombinedMesh m = CombineMeshes(p);
  m.mesh->name = "RoadVehicle";
  m.mesh->RecalculateBounds();
  look.Shape = m.mesh;
  look.Materials = m.materials;
  return look;
}

// ---------------------------------------------------------------------------------------------
// Roads

// The road's surface above the ground: enough that the ground, drawn coarser far from the camera
// and seen at a grazing angle, never shows through it in bites.
constexpr float kRoadAboveGround = 0.15f;

float RoadHeight(float x, float z, const Terrain* ground, const std::vector<Vector3>& crossingPoints) {
  float h = (ground ? ground->GetHeight(x, z) : 0.0f) + kRoadAboveGround;
  for (const Vector3& c : crossingPoints) {
    const float d = std::sqrt((x - c.x) * (x - c.x) + (z - c.z) * (z - c.z));
    // Level with the rail tops over the track, easing down to the ground beyond it.
    const float ramp = c.y + kRailTop + 0.02f - std::max(0.0f, d - 2.4f) * 0.06f;
    h = std::max(h, ramp);
  }
  return h;
}

std::shared_ptr<Mesh> BuildRoadMesh(const Spline& road, float width, const Terrain* ground,
                                    const std::vector<Vector3>& crossingPoints) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Road";
  const float step = 2.5f;
  const int n = std::max(1, static_cast<int>(std::ceil(road.length() / step)));
  std::vector<uint32_t> surface, lines;
  for (int i = 0; i <= n; ++i) {
    const float d = road.length() * static_cast<float>(i) / n;
    Vector3 c, t;
    road.GetPointAndTangentAtDistance(d, c, t);
    Vector3 flat{t.x, 0, t.z};
    flat = flat.sqrMagnitude() > 1e-8f ? flat.normalized() : Vector3::forward();
    const Vector3 right = Vector3::Cross(Vector3::up(), flat);
    // Five points across, so the surface follows the ground's camber.
    for (float u : {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f}) {
      const Vector3 p = c + right * (u * width);
      mesh->vertices.push_back({p.x, RoadHeight(p.x, p.z, ground, crossingPoints), p.z});
      mesh->normals.push_back(Vector3::up());
      mesh->uv.push_back({u + 0.5f, d / width});
    }
    if (i == 0) continue;
    const uint32_t a = static_cast<uint32_t>((i - 1) * 5), b = static_cast<uint32_t>(i * 5);
    for (uint32_t k = 0; k < 4; ++k) {
      // Clockwise seen from above: previous row, next row.
      surface.insert(surface.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
    }
    // The dashed centre line: every other step, a strip a little above the asphalt.
    if (i % 2 == 0) {
      Vector3 pc, pt;
      road.GetPointAndTangentAtDistance(road.length() * static_cast<float>(i - 1) / n, pc, pt);
      const uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
      for (const Vector3& q : {pc, c})
        for (float u : {-0.07f, 0.07f}) {
          const Vector3 p = q + right * u;
          mesh->vertices.push_back({p.x, RoadHeight(p.x, p.z, ground, crossingPoints) + 0.02f, p.z});
          mesh->normals.push_back(Vector3::up());
          mesh->uv.push_back({0, 0});
        }
      lines.insert(lines.end(), {base, base + 2, base + 3, base, base + 3, base + 1});
    }
  }
  mesh->triangles = surface;
  mesh->triangles.insert(mesh->triangles.end(), lines.begin(), lines.end());
  mesh->subMeshes = {{0, static_cast<uint32_t>(surface.size())},
                     {static_cast<uint32_t>(surface.size()), static_cast<uint32_t>(lines.size())}};
  mesh->RecalculateBounds();
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Material> RoadMaterial() { return Shared().asphalt; }
std::shared_ptr<Material> RoadLineMaterial() { return Shared().lining; }

// ---------------------------------------------------------------------------------------------
// The crossing bell

std::shared_ptr<AudioClip> CrossingBellClip() {
  static std::shared_ptr<AudioClip> clip = [] {
    // A small alarm bell struck about five times a second; a whole number of strikes in the
    // clip, so that the loop runs on without a break.
    constexpr double kStrike = 0.2;
    constexpr int kStrikes = 10;
    return AudioClip::FromFunction("CrossingBell", kStrike * kStrikes, 22050, [](double t) {
      const double since = std::fmod(t, kStrike);
      const double decay = std::exp(-since * 18.0);
      constexpr double kPartials[][2] = {{1180.0, 0.5}, {2710.0, 0.25}, {4300.0, 0.12}, {6150.0, 0.06}};
      double v = 0.0;
      for (const auto& [f, a] : kPartials) v += a * std::sin(2.0 * Mathf::PI * f * since);
      return static_cast<float>(0.6 * decay * v);
    });
  }();
  return clip;
}

}  // namespace fp::content

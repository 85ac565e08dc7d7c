/*
 * Makes low-cost human figures out of scaled boxes, spheres and cylinders. MeshesFor() merges the
 * primitives of a look into body, leg and arm meshes and keeps them for the life of the program;
 * PartsOf() says where each mesh hangs from the root. BuildFigure() turns those parts into child
 * objects that the walk clip can swing by name, while StandingFigurePieces() returns them as loose
 * pieces for a larger merge. Both go through the same cache, so a crowd adds objects or pieces but
 * no new part meshes.
 */
#include "content/passengers/figures.h"

#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/anim/animation.h"
#include "platform/render/mesh_combiner.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"

namespace fp::content {

namespace {

// Rows are filled by position, so they follow the field order of FigureLook: shirt, trousers,
// skin, hair, height, build, bag. A new row also needs the array size raised; FigureLookCount()
// and the index wrapping then follow by themselves.
constexpr std::array<FigureLook, 6> kLooks{{
    {{0.15f, 0.25f, 0.55f, 1},
     {0.2f, 0.2f, 0.22f, 1},
     {0.93f, 0.76f, 0.62f, 1},
     {0.3f, 0.2f, 0.1f, 1},
     1.78f,
     1.05f,
     true},
    {{0.75f, 0.15f, 0.15f, 1},
     {0.25f, 0.3f, 0.45f, 1},
     {0.55f, 0.38f, 0.26f, 1},
     {0.08f, 0.06f, 0.05f, 1},
     1.68f,
     0.95f,
     false},
    {{0.9f, 0.85f, 0.3f, 1},
     {0.35f, 0.25f, 0.18f, 1},
     {0.98f, 0.84f, 0.72f, 1},
     {0.85f, 0.7f, 0.35f, 1},
     1.62f,
     0.9f,
     true},
    {{0.2f, 0.55f, 0.3f, 1},
     {0.15f, 0.15f, 0.17f, 1},
     {0.4f, 0.27f, 0.18f, 1},
     {0.1f, 0.08f, 0.07f, 1},
     1.85f,
     1.1f,
     false},
    {{0.85f, 0.85f, 0.88f, 1},
     {0.1f, 0.12f, 0.25f, 1},
     {0.8f, 0.62f, 0.48f, 1},
     {0.45f, 0.45f, 0.47f, 1},
     1.72f,
     1.0f,
     true},
    {{0.6f, 0.3f, 0.65f, 1},
     {0.3f, 0.3f, 0.32f, 1},
     {0.96f, 0.8f, 0.66f, 1},
     {0.55f, 0.25f, 0.1f, 1},
     1.2f,
     0.8f,
     false},
}};

const Color kShoes{0.08f, 0.07f, 0.07f, 1};
const Color kBag{0.4f, 0.22f, 0.1f, 1};

std::shared_ptr<Material> Lit(Color c) {
  auto m = std::make_shared<Material>(c);
  m->name = "Person";
  return m;
}

// A part's mesh with its pieces placed relative to the part's pivot.
struct PartMesh {
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;
};

// The returned materials run parallel to the submeshes of the merged mesh: material i paints
// submesh i. StandingFigurePieces() relies on this when it takes a part apart again.
PartMesh Merge(const std::vector<CombineInstance>& pieces) {
  CombinedMesh merged = CombineMeshes(pieces);
  merged.mesh->name = "Person";
  merged.mesh->RecalculateBounds();
  return {merged.mesh, merged.materials};
}

// The pieces of one figure, cached per look and detail so that a crowd shares its meshes.
struct FigureMeshes {
  // Both legs share one mesh, as do both arms, so these pieces must look right on either side of
  // the body.
  PartMesh body, leg, arm;
  float hip = 0.0f, shoulder = 0.0f, shoulderX = 0.0f, hipX = 0.0f;
};

// The cache is keyed by index and detail, not by the contents of `look`, so the index must already
// be wrapped and must match the look. References into a std::map stay valid when entries are
// added, which lets PlacedPart keep pointers to the result.
const FigureMeshes& MeshesFor(int lookIndex, const FigureLook& look, bool detailed) {
  static std::map<std::pair<int, bool>, FigureMeshes> cache;
  auto key = std::make_pair(lookIndex, detailed);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // The primitives are one unit across, so the scale passed to at() reads directly as the size of
  // the piece.
  static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
  static const std::shared_ptr<Mesh> ball = Primitives::Sphere(0.5f, 8, 12);
  static const std::shared_ptr<Mesh> rod = Primitives::Cylinder(0.5f, 1.0f, 10);
  const float h = look.Height, b = look.Build;
  auto shirt = Lit(look.Shirt), trousers = Lit(look.Trousers), skin = Lit(look.Skin), hair = Lit(look.Hair),
       shoes = Lit(kShoes), bag = Lit(kBag);
  auto at = [](Vector3 p, Vector3 s) { return Matrix4x4::TRS(p, Quaternion::identity(), s); };
  FigureMeshes f;
  // Heights are shares of the total height, widths follow the build. The first look, 1.78 tall
  // with build 1.05, gets hips at 0.926, shoulders at 1.442 and shoulder pivots 0.2415 to each
  // side.
  f.hip = h * 0.52f;
  f.shoulder = h * 0.81f;
  f.hipX = 0.1f * b;
  f.shoulderX = 0.23f * b;
  const float legLength = f.hip, armLength = h * 0.36f;
  // The extra 0.04 carries the torso slightly above the shoulder line, so no gap shows at the
  // neck.
  const float torso = f.shoulder - f.hip + 0.04f;
  std::vector<CombineInstance> body, leg, arm;
  if (detailed) {
    body.push_back({rod, 0, at({0, f.hip + torso * 0.5f, 0}, {0.4f * b, torso, 0.26f * b}), shirt});
    body.push_back({ball, 0, at({0, f.shoulder, 0}, {0.46f * b, 0.16f, 0.28f * b}), shirt});
    body.push_back({rod, 0, at({0, f.hip + 0.02f, 0}, {0.36f * b, 0.14f, 0.24f * b}), trousers});
    body.push_back({rod, 0, at({0, f.shoulder + 0.05f, 0}, {0.1f, 0.1f, 0.1f}), skin});
    // Head sizes are fixed while the body scales, so the 1.2 tall look has a proportionally larger
    // head. The hair reaches 0.01 above the skull and sits 0.02 further back, which leaves the
    // face free.
    body.push_back({ball, 0, at({0, h - 0.12f, 0}, {0.21f, 0.25f, 0.23f}), skin});
    body.push_back({ball, 0, at({0, h - 0.07f, -0.02f}, {0.23f, 0.17f, 0.24f}), hair});
    if (look.Bag) {
      body.push_back({box, 0, at({0.22f * b, f.hip + 0.02f, 0.02f}, {0.08f, 0.3f, 0.34f}), bag});
      body.push_back({box, 0, at({0.05f * b, f.shoulder - 0.12f, 0.0f}, {0.42f * b, 0.03f, 0.27f * b}), bag});
    }
    // Limbs hang down from their pivot at y 0. A leg as long as the hip is high therefore ends at
    // ground level, and the shoe's underside, at -legLength + 0.04 - 0.04, lands there too.
    leg.push_back({rod, 0, at({0, -legLength * 0.5f, 0}, {0.15f * b, legLength, 0.15f * b}), trousers});
    leg.push_back({box, 0, at({0, -legLength + 0.04f, 0.05f}, {0.12f * b, 0.08f, 0.26f}), shoes});
    arm.push_back({rod, 0, at({0, -armLength * 0.5f, 0}, {0.11f * b, armLength, 0.11f * b}), shirt});
    arm.push_back({ball, 0, at({0, -armLength - 0.04f, 0}, {0.09f, 0.1f, 0.09f}), skin});
  } else {
    body.push_back({box, 0, at({0, f.hip + torso * 0.5f, 0}, {0.42f * b, torso, 0.24f * b}), shirt});
    body.push_back({box, 0, at({0, h - 0.13f, 0}, {0.2f, 0.26f, 0.22f}), skin});
    body.push_back({box, 0, at({0, h - 0.02f, 0}, {0.21f, 0.06f, 0.23f}), hair});
    leg.push_back({box, 0, at({0, -legLength * 0.5f, 0}, {0.15f * b, legLength, 0.16f * b}), trousers});
    arm.push_back({box, 0, at({0, -armLength * 0.5f, 0}, {0.11f * b, armLength, 0.12f * b}), shirt});
  }
  f.body = Merge(body);
  f.leg = Merge(leg);
  f.arm = Merge(arm);
  return cache.emplace(key, std::move(f)).first->second;
}

GameObject* Part(World& world, const std::string& name, Transform* parent, Vector3 at, const PartMesh& mesh) {
  GameObject* go = world.CreateGameObject(name, parent);
  go->transform()->SetLocalPosition(at);
  // The mesh is shared with every figure of this look and detail; editing its vertices here would
  // change them all.
  go->AddComponent<MeshFilter>()->mesh = mesh.mesh;
  auto* renderer = go->AddComponent<MeshRenderer>();
  renderer->materials = mesh.materials;
  return go;
}

}  // namespace

int FigureLookCount() { return static_cast<int>(kLooks.size()); }

const FigureLook& FigureLookAt(int index) {
  const int n = FigureLookCount();
  // The double remainder also wraps negative indices: with six looks, -1 gives 5 and 7 gives 1.
  return kLooks[static_cast<size_t>(((index % n) + n) % n)];
}

std::shared_ptr<AnimationClip> WalkCycleClip() {
  // One clip serves all figures. The numbers given to SetTurn() are positions in the name list, so
  // the two must stay in the same order.
  static const std::shared_ptr<AnimationClip> clip =
      AnimationClip::Procedural("NewPassengerWalk", 1.0f, {"LeftLeg", "RightLeg", "LeftArm", "RightArm"},
                                [](const AnimationTargets& targets, float time) {
                                  constexpr float kTwoPi = 6.2831853f;
                                  // A full sine over the clip's length of one starts and ends at
                                  // zero, so the loop closes without a jump. At time 0.25 the left
                                  // leg is at 28 degrees, the right at -28, and each arm swings
                                  // against the leg on its side.
                                  const float swing = std::sin(time * kTwoPi);
                                  const Vector3 across{1, 0, 0};
                                  targets.SetTurn(0, across, 28.0f * swing);
                                  targets.SetTurn(1, across, -28.0f * swing);
                                  targets.SetTurn(2, across, -22.0f * swing);
                                  targets.SetTurn(3, across, 22.0f * swing);
                                });
  return clip;
}

namespace {

// The figure's parts by name, with where each hangs from the root.
struct PlacedPart {
  const char* Name;
  Vector3 At;
  const PartMesh* Mesh;
};

// Wraps the caller's index in place before using it as the cache key, so 7 and 1 share one entry.
// The mesh pointers aim into the cache and outlive the returned array.
std::array<PlacedPart, 5> PartsOf(int& lookIndex, bool detailed) {
  const int n = FigureLookCount();
  lookIndex = ((lookIndex % n) + n) % n;
  const FigureMeshes& m = MeshesFor(lookIndex, FigureLookAt(lookIndex), detailed);
  return {{{"Body", {}, &m.body},
           {"LeftLeg", {-m.hipX, m.hip, 0}, &m.leg},
           {"RightLeg", {m.hipX, m.hip, 0}, &m.leg},
           {"LeftArm", {-m.shoulderX, m.shoulder, 0}, &m.arm},
           {"RightArm", {m.shoulderX, m.shoulder, 0}, &m.arm}}};
}

}  // namespace

std::vector<CombineInstance> StandingFigurePieces(int lookIndex, bool detailed, const Matrix4x4& placement) {
  std::vector<CombineInstance> out;
  for (const PlacedPart& part : PartsOf(lookIndex, detailed)) {
    // The part's offset applies first and the placement after it, so turning the placement swings
    // the whole figure about its feet.
    const Matrix4x4 at = placement * Matrix4x4::TRS(part.At, Quaternion::identity(), Vector3::one());
    for (size_t i = 0; i < part.Mesh->materials.size(); ++i)
      out.push_back({part.Mesh->mesh, static_cast<int>(i), at, part.Mesh->materials[i]});
  }
  return out;
}

GameObject* BuildFigure(World& world, int lookIndex, bool detailed, const std::string& name) {
  GameObject* root = world.CreateGameObject(name);
  Transform* t = root->transform();
  for (const PlacedPart& part : PartsOf(lookIndex, detailed)) Part(world, part.Name, t, part.At, *part.Mesh);
  auto* animation = root->AddComponent<Animation>();
  animation->AddClip(WalkCycleClip(), "NewPassengerWalk");
  // The figure stands still until other code plays the clip.
  animation->playAutomatically = false;
  return root;
}

}  // namespace fp::content

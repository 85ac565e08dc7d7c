/*
 * Builds the simple shapes, materials and finished models that scenery is made of. Generator
 * functions make meshes in local space, Placed and BeamBetween wrap a mesh, a transform and a
 * material into a CombineInstance, and the model functions collect such pieces in a list that
 * Combine merges into one named mesh with its materials. Shapes used over and over are
 * function-local statics, built on first use and shared from then on, so code that needs a
 * variation copies the mesh first, as Tinted and the crown shading do. Colour reaches a piece
 * through its material or, after BakeColours, through its vertices.
 */
#include "content/levels/scenery_meshes.h"

#include <cmath>
#include <map>

#include "platform/render/primitives.h"

namespace fp::content {

namespace {

// Adds a flat-shaded triangle, wound so that its front faces `outward`.
void AddTriangle(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
  Vector3 n = Vector3::Cross(b - a, c - a);
  // Callers may give the corners in either order: a normal pointing against `outward` swaps two
  // corners and flips the normal, so only the rough direction of `outward` matters, not its
  // length.
  if (Vector3::Dot(n, outward) < 0.0f) {
    std::swap(b, c);
    n = -n;
  }
  n = n.normalized();
  const uint32_t i = static_cast<uint32_t>(m.vertices.size());
  // Corners are never shared between triangles, since each face needs its own normal for the flat
  // look. The texture coordinates are the position seen from above.
  for (Vector3 v : {a, b, c}) {
    m.vertices.push_back(v);
    m.normals.push_back(n);
    m.uv.push_back({v.x, v.z});
  }
  m.triangles.insert(m.triangles.end(), {i, i + 1, i + 2});
}

SceneryModel Combine(const std::vector<CombineInstance>& pieces, const char* name) {
  CombinedMesh c = CombineMeshes(pieces);
  c.mesh->name = name;
  c.mesh->RecalculateBounds();
  return {c.mesh, c.materials};
}

}  // namespace

const std::shared_ptr<Mesh>& UnitBox() {
  static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
  return box;
}

std::shared_ptr<Mesh> ConeMesh(float radius, float height, int sides) {
  auto m = std::make_shared<Mesh>();
  // Fewer than three sides would enclose nothing, so smaller counts are raised to 3.
  sides = std::max(3, sides);
  const Vector3 apex{0, height, 0};
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / sides;
    const float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / sides;
    const Vector3 p0{radius * std::cos(a0), 0, radius * std::sin(a0)};
    const Vector3 p1{radius * std::cos(a1), 0, radius * std::sin(a1)};
    const Vector3 mid = (p0 + p1) * 0.5f;
    // The outward hint leans up by radius² / height, the slope of a cone's true normal: radius 2.2
    // and height 6 give about 0.81. The floor on the height avoids a division by zero for a flat
    // cone.
    AddTriangle(*m, apex, p0, p1, Vector3{mid.x, radius / std::max(height, 1e-3f) * radius, mid.z});
    AddTriangle(*m, Vector3::zero(), p1, p0, Vector3::down());
  }
  m->name = "Cone";
  m->RecalculateBounds();
  return m;
}

// The eaves lie at y = 0 and the ridge runs along z at `height`, centred on the origin, so a
// caller places the roof at the top of its walls. The outward hints are exact slope normals: width
// 4 and height 3 give (-3, 2, 0), at right angles to the left slope's (2, 3, 0).
std::shared_ptr<Mesh> GableRoofMesh(float width, float height, float length) {
  auto m = std::make_shared<Mesh>();
  const float w = width * 0.5f, l = length * 0.5f;
  const Vector3 fl{-w, 0, -l}, fr{w, 0, -l}, bl{-w, 0, l}, br{w, 0, l}, rf{0, height, -l}, rb{0, height, l};
  // The slopes face out and up, the gables face along the ridge.
  const Vector3 leftOut{-height, w, 0}, rightOut{height, w, 0};
  AddTriangle(*m, fl, rf, rb, leftOut);
  AddTriangle(*m, fl, rb, bl, leftOut);
  AddTriangle(*m, fr, br, rb, rightOut);
  AddTriangle(*m, fr, rb, rf, rightOut);
  AddTriangle(*m, fl, fr, rf, Vector3::back());
  AddTriangle(*m, bl, rb, br, Vector3::forward());
  AddTriangle(*m, fl, bl, br, Vector3::down());
  AddTriangle(*m, fl, br, fr, Vector3::down());
  m->name = "GableRoof";
  m->RecalculateBounds();
  return m;
}

CombineInstance BeamBetween(Vector3 a, Vector3 b, float width, float height, std::shared_ptr<Material> material) {
  const Vector3 d = b - a;
  const float length = d.magnitude();
  Quaternion r = Quaternion::identity();
  if (length > 1e-4f) {
    const Vector3 dir = d / length;
    // LookRotation needs an up direction that is not parallel to the beam, so a nearly vertical
    // beam takes forward instead.
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up();
    r = Quaternion::LookRotation(dir, up);
  }
  // The unit box is stretched along its z axis to the beam's length and centred between the ends:
  // from (0, 0, 0) to (0, 0, 4) it sits at z = 2 with a z scale of 4. Coinciding ends keep the
  // identity rotation and a tiny length, so the scale along z never becomes zero.
  return {UnitBox(), 0, Matrix4x4::TRS((a + b) * 0.5f, r, {width, height, std::max(length, 1e-3f)}),
          std::move(material)};
}

CombineInstance Placed(std::shared_ptr<const Mesh> mesh, Vector3 position, float yawDegrees, Vector3 scale,
                       std::shared_ptr<Material> material) {
  return {std::move(mesh), 0, Matrix4x4::TRS(position, Quaternion::Euler(0, yawDegrees, 0), scale),
          std::move(material)};
}

std::shared_ptr<Material> Paint(Color color, const char* name) {
  auto m = std::make_shared<Material>(color);
  m->name = name;
  return m;
}

std::shared_ptr<const Mesh> Tinted(const std::shared_ptr<const Mesh>& mesh, Color c) {
  static std::map<std::pair<const Mesh*, uint32_t>, std::shared_ptr<const Mesh>> cache;
  const Color32 k(c);
  // Red takes the lowest byte: (255, 128, 0) packs to 0x0080FF. Alpha is left out because the copy
  // is always opaque, so colours differing only in alpha share one copy.
  const uint32_t key = static_cast<uint32_t>(k.r) | static_cast<uint32_t>(k.g) << 8 | static_cast<uint32_t>(k.b) << 16;
  auto& slot = cache[{mesh.get(), key}];
  if (!slot) {
    auto copy = std::make_shared<Mesh>(*mesh);
    // This replaces whatever vertex colours the source mesh had, shading included.
    copy->colors.assign(copy->vertices.size(), Color32(k.r, k.g, k.b, 255));
    slot = copy;
  }
  return slot;
}

void BakeColours(std::vector<CombineInstance>& pieces, const std::shared_ptr<Material>& white) {
  for (CombineInstance& piece : pieces) {
    // The colour has to be read before the material is replaced on the next line. A piece without
    // a material is baked as white.
    piece.mesh = Tinted(piece.mesh, piece.material ? piece.material->color : Color::white());
    piece.material = white;
  }
}

std::shared_ptr<Material> Glow(Color color, const char* name) {
  auto m = Paint(color, name);
  m->emissionColor = color;
  return m;
}

std::shared_ptr<Material> WallPaint(Color color, const char* name) {
  // Clearly reddish walls count as brick: (0.6, 0.3, 0.25) passes, as 0.6 exceeds both 0.39 and
  // 0.35, while a cream of (0.9, 0.85, 0.7) fails on green and becomes plaster.
  const bool brick = color.r > 1.3f * color.g && color.r > 1.4f * color.b;
  return SurfaceMaterial(brick ? Surface::Brick : Surface::Plaster, color, name);
}

bool GroundSurfaceOfLayer(std::string_view layerName, Surface& out) {
  // The shipped lines' layer names; a layer named after a surface is that surface.
  static constexpr std::pair<std::string_view, Surface> kLayers[] = {
      {"Prairie", Surface::Meadow},    {"Wheat", Surface::Meadow},      {"Corn", Surface::Meadow},
      {"Alfalfa", Surface::Grass},     {"Chaparral", Surface::Meadow},  {"Scrub", Surface::Dirt},
      {"Woods", Surface::Grass},       {"Forest", Surface::Grass},      {"Mustard", Surface::Meadow},
      {"Park", Surface::Grass},        {"Earth", Surface::Dirt},        {"Soil", Surface::Dirt},
      {"RedEarth", Surface::Dirt},     {"Dust", Surface::Dirt},         {"Lane", Surface::Dirt},
      {"Yard", Surface::Gravel},       {"Cinders", Surface::Gravel},    {"Shingle", Surface::Gravel},
      {"Cliff", Surface::Rock},        {"RedSand", Surface::Sand},      {"Beach", Surface::Sand},
      {"Snowy", Surface::Snow},        {"Paddy", Surface::PaddyWater},  {"Flooded", Surface::PaddyWater},
      {"Sidewalk", Surface::Concrete}, {"Pavement", Surface::Concrete}, {"Runway", Surface::Concrete},
      {"Apron", Surface::Concrete},    {"Asphalt", Surface::Concrete},  {"Road", Surface::Concrete},
  };
  for (const auto& [name, surface] : kLayers)
    if (name == layerName) {
      out = surface;
      return true;
    }
  // Reached only when the table has no such name, so the table wins. A surface found by its own
  // name counts only if its ground detail is not all zero; use `out` only when the result is true.
  return SurfaceNamed(layerName, out) && GroundDetailOf(out) != Color32(0, 0, 0, 0);
}

namespace {
// An open prism standing on its centre (no caps: nobody sees a far trunk's ends).
std::shared_ptr<Mesh> PrismMesh(float radius, float height, int sides) {
  auto m = std::make_shared<Mesh>();
  // One column more than there are sides repeats the first at the seam, so the index loop needs no
  // wrap-around: three sides give 8 vertices, and the last side uses 4 to 7.
  for (int i = 0; i <= sides; ++i) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
    const Vector3 dir{std::sin(a), 0, std::cos(a)};
    m->vertices.push_back(dir * radius + Vector3{0, -height * 0.5f, 0});
    m->vertices.push_back(dir * radius + Vector3{0, height * 0.5f, 0});
    m->normals.insert(m->normals.end(), {dir, dir});
    m->uv.insert(m->uv.end(), {{0, 0}, {0, 1}});
  }
  for (int i = 0; i < sides; ++i) {
    const uint32_t b0 = static_cast<uint32_t>(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    // The same winding as a cylinder's side.
    m->triangles.insert(m->triangles.end(), {b0, t1, t0, b0, b1, t1});
  }
  m->name = "Prism";
  m->RecalculateBounds();
  return m;
}
}  // namespace

SceneryModel TreeModel(bool conifer, std::shared_ptr<Material> trunk, std::shared_ptr<Material> crown, bool far,
                       float crownShade) {
  // Far away the same sizes and places with a few facets, so that nothing jumps when the look
  // changes: a three-sided trunk, a five-sided cone, a ball of seven sides and four bands.
  static const std::shared_ptr<Mesh> trunkMesh = Primitives::Cylinder(0.25f, 2.6f, 8);
  static const std::shared_ptr<Mesh> coneMesh = ConeMesh(2.2f, 6.0f, 10);
  static const std::shared_ptr<Mesh> ballMesh = Primitives::Sphere(2.6f, 8, 12);
  static const std::shared_ptr<Mesh> farTrunkMesh = PrismMesh(0.25f, 2.6f, 3);
  static const std::shared_ptr<Mesh> farConeMesh = ConeMesh(2.2f, 6.0f, 5);
  static const std::shared_ptr<Mesh> farBallMesh = Primitives::Sphere(2.6f, 4, 7);
  std::vector<CombineInstance> pieces;
  // The trunk starts a little below ground so that trees on a slope do not float.
  pieces.push_back(Placed(far ? farTrunkMesh : trunkMesh, {0, 0.8f, 0}, 0, Vector3::one(), trunk));
  std::shared_ptr<const Mesh> crownMesh = conifer ? (far ? farConeMesh : coneMesh) : (far ? farBallMesh : ballMesh);
  // The crown meshes are shared by all trees, so shading works on a copy made for this call. A
  // shade of 0.8 becomes level 204, negative values become black, and 1 or more leaves the shared
  // mesh as it is.
  if (crownShade < 1.0f) {
    // The shade rides on the vertex colours, which the material's colour multiplies.
    auto shaded = std::make_shared<Mesh>(*crownMesh);
    const auto level = static_cast<uint8_t>(std::lround(Mathf::Clamp01(crownShade) * 255.0f));
    shaded->colors.assign(shaded->vertices.size(), Color32(level, level, level, 255));
    crownMesh = shaded;
  }
  if (conifer)
    pieces.push_back(Placed(crownMesh, {0, 1.6f, 0}, 0, Vector3::one(), crown));
  else
    pieces.push_back(Placed(crownMesh, {0, 4.4f, 0}, 0, {1.0f, 0.85f, 1.0f}, crown));
  return Combine(pieces, conifer ? (far ? "ConiferFar" : "Conifer") : (far ? "BroadleafFar" : "Broadleaf"));
}

namespace {
// Appends one house whose ridge runs along its local z axis, with the door in the -z gable end and
// two windows in each end. `at` is the ground point under its middle; every part is offset in
// local space and then turned by `yaw` about that point.
void AddHouse(std::vector<CombineInstance>& pieces, Vector3 at, float yaw, Vector3 size,
              const std::shared_ptr<Material>& walls, const std::shared_ptr<Material>& roof,
              const std::shared_ptr<Material>& openings) {
  static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
  const Quaternion r = Quaternion::Euler(0, yaw, 0);
  auto place = [&](std::shared_ptr<const Mesh> mesh, Vector3 local, Vector3 scale, const std::shared_ptr<Material>& m) {
    pieces.push_back({std::move(mesh), 0, Matrix4x4::TRS(at + r * local, r, scale), m});
  };
  const float w = size.x, h = size.y, l = size.z;
  // Walls reach half a unit into the ground to hide uneven terrain under them.
  place(box, {0, h * 0.5f - 0.25f, 0}, {w, h + 0.5f, l}, walls);
  // The roof is 0.6 wider and longer than the walls, which leaves eaves of 0.3 on each side.
  place(GableRoofMesh(w + 0.6f, h * 0.6f, l + 0.6f), {0, h, 0}, Vector3::one(), roof);
  // Door and windows are thin boxes standing 0.09 proud of the wall and sunk 0.01 into it, so that
  // no face lies in the wall's own plane.
  place(box, {0, 1.0f, -l * 0.5f - 0.04f}, {1.1f, 2.0f, 0.1f}, openings);
  for (float side : {-1.0f, 1.0f}) {
    place(box, {side * w * 0.3f, h * 0.62f, -l * 0.5f - 0.04f}, {1.0f, 0.9f, 0.1f}, openings);
    place(box, {side * w * 0.3f, h * 0.62f, l * 0.5f + 0.04f}, {1.0f, 0.9f, 0.1f}, openings);
  }
}
}  // namespace

SceneryModel HouseModel(Vector3 size, std::shared_ptr<Material> walls, std::shared_ptr<Material> roof,
                        std::shared_ptr<Material> openings) {
  std::vector<CombineInstance> pieces;
  AddHouse(pieces, Vector3::zero(), 0, size, walls, roof, openings);
  return Combine(pieces, "House");
}

SceneryModel FarmModel(std::shared_ptr<Material> walls, std::shared_ptr<Material> roof, std::shared_ptr<Material> barn,
                       std::shared_ptr<Material> openings, std::shared_ptr<Material> metal) {
  static const std::shared_ptr<Mesh> silo = Primitives::Cylinder(2.5f, 12.0f, 16);
  static const std::shared_ptr<Mesh> dome = Primitives::Sphere(2.5f, 8, 16);
  std::vector<CombineInstance> pieces;
  AddHouse(pieces, {-11, 0, 0}, 0, {8, 5, 10}, walls, roof, openings);
  // The quarter turn lays the barn's length of 18 along x, so it spans x from 0 to 18 and stays
  // clear of the house, whose walls end at x = -7.
  AddHouse(pieces, {9, 0, 5}, 90, {12, 7, 18}, barn, roof, openings);
  pieces.push_back(Placed(silo, {20, 5.5f, -9}, 0, Vector3::one(), metal));
  // The dome is a whole sphere of the silo's radius centred on the silo's top, 5.5 + 6 = 11.5, so
  // its lower half is hidden inside.
  pieces.push_back(Placed(dome, {20, 11.5f, -9}, 0, Vector3::one(), metal));
  return Combine(pieces, "Farm");
}

}  // namespace fp::content

#include "content/levels/scenery_lod.h"

#include <array>
#include <cmath>
#include <string_view>

#include "platform/render/primitives.h"
#include "platform/render/renderers.h"

namespace fp::content {

namespace {

// At 1280x720 a unit is about 620 / distance pixels high: beyond 150 units a tree's crown is
// some 20 pixels across, and a fence rail or a wire less than one.
constexpr std::array<SceneryLodRow, 4> kLods = {{
    {"", 200.0f, 0.0f},  // houses, farms and anything new: one look
    {"trees", 100.0f, 150.0f},
    {"fence", 200.0f, 150.0f},
    {"wires", 200.0f, 150.0f},
}};

// An open prism standing on the origin (no caps: nobody sees a far trunk's ends).
std::shared_ptr<Mesh> PrismMesh(float radius, float height, int sides) {
  auto m = std::make_shared<Mesh>();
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
    // The same winding as the near trunk's side.
    m->triangles.insert(m->triangles.end(), {b0, t1, t0, b0, b1, t1});
  }
  m->name = "Prism";
  m->RecalculateBounds();
  return m;
}

}  // namespace

const SceneryLodRow& SceneryLodOf(const std::string& kind) {
  for (const SceneryLodRow& row : kLods)
    if (kind == row.Kind) return row;
  return kLods[0];
}

CellKey CellOf(Vector3 at, float cellSize) {
  return {static_cast<int>(std::floor(at.x / cellSize)), static_cast<int>(std::floor(at.z / cellSize))};
}

std::map<CellKey, std::vector<CombineInstance>> GroupByCell(const std::vector<CombineInstance>& pieces, float cellSize) {
  std::map<CellKey, std::vector<CombineInstance>> cells;
  for (const CombineInstance& piece : pieces) cells[CellOf(piece.transform.MultiplyPoint(Vector3::zero()), cellSize)].push_back(piece);
  return cells;
}

SceneryModel TreeFarModel(bool conifer, std::shared_ptr<Material> trunk, std::shared_ptr<Material> crown) {
  // The same sizes and places as the near tree, so that nothing jumps when the look changes.
  static const std::shared_ptr<Mesh> trunkMesh = PrismMesh(0.25f, 2.6f, 3);
  static const std::shared_ptr<Mesh> coneMesh = ConeMesh(2.2f, 6.0f, 5);
  static const std::shared_ptr<Mesh> ballMesh = Primitives::Sphere(2.6f, 4, 7);
  std::vector<CombineInstance> pieces;
  pieces.push_back(Placed(trunkMesh, {0, 0.8f, 0}, 0, Vector3::one(), trunk));
  if (conifer)
    pieces.push_back(Placed(coneMesh, {0, 1.6f, 0}, 0, Vector3::one(), crown));
  else
    pieces.push_back(Placed(ballMesh, {0, 4.4f, 0}, 0, {1.0f, 0.85f, 1.0f}, crown));
  CombinedMesh c = CombineMeshes(pieces);
  c.mesh->name = conifer ? "ConiferFar" : "BroadleafFar";
  c.mesh->RecalculateBounds();
  return {c.mesh, c.materials};
}

void SetFarLook(MeshRenderer& renderer, const std::vector<CombineInstance>& farPieces, float farDistance,
                const std::string& name) {
  renderer.farDistance = farDistance;
  if (farPieces.empty()) return;
  CombinedMesh merged = CombineMeshes(farPieces);
  merged.mesh->name = name + " Far";
  merged.mesh->RecalculateBounds();
  renderer.farMesh = merged.mesh;
  renderer.farMaterials = std::move(merged.materials);
}

}  // namespace fp::content

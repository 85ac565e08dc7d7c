#include "content/levels/scenery_lod.h"

#include <array>
#include <cmath>
#include <string_view>

#include "game/scenery/mesh_merging.h"
#include "platform/render/renderers.h"

namespace fp::content {

namespace {

// At 1280x720 a unit is about 620 / distance pixels high: beyond 150 units a tree's crown is
// some 20 pixels across, and a fence rail or a wire less than one.
constexpr std::array<SceneryLodRow, 5> kLods = {{
    {"", 200.0f, 0.0f},  // houses, farms and anything new: one look
    {"trees", 100.0f, 150.0f},
    // Woods stand thicker than the lineside trees: smaller cells turn more of them to their far look.
    {"vegetation", 60.0f, 120.0f},
    {"fence", 200.0f, 150.0f},
    {"wires", 200.0f, 150.0f},
}};

}  // namespace

const SceneryLodRow& SceneryLodOf(const std::string& kind) {
  for (const SceneryLodRow& row : kLods)
    if (kind == row.Kind) return row;
  return kLods[0];
}

CellLook CellLookOf(const std::string& kind) {
  const SceneryLodRow& row = SceneryLodOf(kind);
  CellLook look;
  look.CellSize = row.CellSize;
  look.FarDistance = row.FarDistance;
  return look;
}

CellKey CellOf(Vector3 at, float cellSize) {
  return {static_cast<int>(std::floor(at.x / cellSize)), static_cast<int>(std::floor(at.z / cellSize))};
}

std::map<CellKey, std::vector<CombineInstance>> GroupByCell(const std::vector<CombineInstance>& pieces,
                                                            float cellSize) {
  std::map<CellKey, std::vector<CombineInstance>> cells;
  for (const CombineInstance& piece : pieces)
    cells[CellOf(piece.transform.MultiplyPoint(Vector3::zero()), cellSize)].push_back(piece);
  return cells;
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

void MakeCellRenderers(World& world, const std::string& name, Transform* parent,
                       const std::vector<CombineInstance>& pieces, bool castShadows, const CellLook& look) {
  auto far = GroupByCell(look.FarPieces, look.CellSize);
  for (auto& [key, inCell] : GroupByCell(pieces, look.CellSize)) {
    // Each cell merges its pieces through the scenery's own merging rule, at once.
    GameObject* go = world.CreateGameObject(name, parent);
    auto* combine = go->AddComponent<CombineMesh>();
    combine->Pieces = std::move(inCell);
    combine->Combine();
    auto* renderer = go->GetComponent<MeshRenderer>();
    renderer->castShadows = castShadows;
    if (look.FarDistance > 0.0f) SetFarLook(*renderer, far[key], look.FarDistance, name);
  }
}

}  // namespace fp::content

// Far looks of merged level scenery. Scenery is drawn merged by square cells of the map; each
// cell also gets a cheaper far look that the renderer switches to where the whole cell lies
// beyond a distance from the camera (Renderer::farDistance): trees with a few facets instead of
// smooth crowns, fences without their rails, telegraph poles without their wires. Seen that far,
// each item is a handful of pixels, and a full-detail one costs the software renderer the same
// triangle set-up as one on the lineside.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/levels/scenery_meshes.h"
#include "platform/core/core.h"
#include "platform/render/renderers.h"

namespace fp::content {

// How a kind of scenery is cut into cells and when it changes to its far look.
struct CellLook {
  float CellSize = 200.0f;                 // side of a cell, in world units
  float FarDistance = 0.0f;                // the far look is drawn beyond this (0: always the near look)
  std::vector<CombineInstance> FarPieces;  // the far look's pieces (none: nothing drawn that far)
};

// The cell sizes and switch distances of each kind, one table (the default row first).
struct SceneryLodRow {
  const char* Kind;
  float CellSize;
  float FarDistance;
};
// The row of a kind ("trees", "fence", "wires", ...), or the default row.
const SceneryLodRow& SceneryLodOf(const std::string& kind);
// The cell size and far distance of a kind of scenery, with no far pieces yet.
CellLook CellLookOf(const std::string& kind);

// The cell (column, row) that a point of the map falls in.
using CellKey = std::pair<int, int>;
CellKey CellOf(Vector3 at, float cellSize);
// Pieces grouped by the cell their origin falls in.
std::map<CellKey, std::vector<CombineInstance>> GroupByCell(const std::vector<CombineInstance>& pieces, float cellSize);

// Merges the far pieces of one cell and gives them to the cell's renderer as its far look.
void SetFarLook(MeshRenderer& renderer, const std::vector<CombineInstance>& farPieces, float farDistance,
                const std::string& name);

// Draws the pieces merged, one renderer per square cell of the map that the pieces' centres
// fall in, under parent (which stands at the world's origin): one mesh for a whole line of
// fence or wire could never be culled, one renderer per item costs more to issue than to draw.
// Each cell also takes its share of look.FarPieces as the look drawn beyond look.FarDistance.
void MakeCellRenderers(World& world, const std::string& name, Transform* parent,
                       const std::vector<CombineInstance>& pieces, bool castShadows = true, const CellLook& look = {});

}  // namespace fp::content

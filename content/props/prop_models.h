// Procedural models of the route landmarks: each one mesh with a sub-mesh per material, made
// once per look and drawn merged by map cells. Few triangles each: a level may hold hundreds.
#pragma once

#include <string>
#include <vector>

#include "content/levels/scenery_meshes.h"

namespace fp::content {

// The look of one prop group: its two colours from the level file.
struct PropPaint {
  Color Main;    // walls, hulls, trunks, rock
  Color Second;  // roofs, decks, leaves, snow, accents
};

// A point prop kind: how far it reaches from its centre and the looks it is built in.
struct PointPropKind {
  const char* Name;  // the "kind" in the level file
  float Radius;      // footprint radius at scale 1
  bool Tree;         // tagged "Tree" like the lineside trees
  bool Furniture;    // belongs on platforms: stations do not keep it off
  Color DefaultMain, DefaultSecond;
};

// Every point kind, with a default row for nothing found.
const std::vector<PointPropKind>& PointPropKinds();
// The kind of that name, or nullptr.
const PointPropKind* FindPointPropKind(const std::string& name);

// The looks of a point kind (at least one); the item's index picks among them.
std::vector<SceneryModel> PointPropLooks(const std::string& kind, const PropPaint& paint);

}  // namespace fp::content

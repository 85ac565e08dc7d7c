// Vegetation in the groups a landscape grows it in: woods, palm groves and cactus stands
// (clumps thinning out at their edges), hedgerows (a line of bushes with a tree standing out
// here and there), orchards (rows on a grid) and the grass tufts of the verge beside the track.
// Each group mixes species of several sizes; every species has a near look and a far look of a
// few facets for where the renderer sees it from afar. Everything here is seeded: the same group
// always grows the same plants.
//
// Level file, under "features" "props" (beside the other prop groups):
//   "wood" | "grove" | "stand": "centre" [x, z], "radius", "count", "species" [name, ...],
//        optional "weights" [number per species], "seed", "minScale", "maxScale", "clearance"
//   "hedgerow": "points" [[x, z], ...], "spacing", "species" (the first is the hedge itself,
//        the rest the trees standing in it), "seed", "minScale", "maxScale", "clearance"
//   "orchard": "min", "max" (x, z), "spacing", "yaw" (row direction, degrees), "species", "seed",
//        "minScale", "maxScale", "clearance"
//   "verge": "spline", "from", "to", "species", "count" (per 100 units of line, each side),
//        "near", "far" (the band either side of the line), "seed": grass and flowers beside the
//        track, grown only where the quality level asks for them (VegetationDetailAt).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/levels/scenery_meshes.h"
#include "platform/core/component.h"
#include "platform/core/world.h"

namespace fp::content {

// A species: its footprint and its two looks (near and far; the same sub-meshes and materials).
struct VegetationSpecies {
  const char* Name;  // as the level file names it
  float Radius;      // footprint radius at scale 1
  int Looks;         // variants of shape and shade
};
const std::vector<VegetationSpecies>& VegetationSpeciesList();
// The species of that name, or nullptr.
const VegetationSpecies* FindVegetationSpecies(const std::string& name);
// Look `variant` of a species (wraps), near or far; made once and shared.
const SceneryModel& VegetationLook(const std::string& species, int variant, bool far);

// The group kinds above.
bool IsVegetationKind(const std::string& kind);

// One plant of a group, before it is checked against the track and what already stands.
struct VegetationItem {
  Vector2 At;        // (x, z)
  float Yaw = 0.0f;  // degrees
  float Scale = 1.0f;
  int Species = 0;  // index into the group's "species"
  int Variant = 0;
};
// Where the plants of a point-laid group ("wood", "grove", "stand", "hedgerow", "orchard") grow.
std::vector<VegetationItem> LayOutVegetation(const nlohmann::json& group);

// What the quality level grows beyond the groups themselves, one row per level 0..4.
struct VegetationDetail {
  bool Verge;              // the verge's tufts are grown at all
  float VergeDensity;      // their "count" is multiplied by this
  float VergeFarDistance;  // and they are drawn within this distance only
};
const VegetationDetail& VegetationDetailAt(int qualityLevel);

// On each group's object: what grew, for the state dump and the tests.
class VegetationGroup : public Component {
 public:
  FP_COMPONENT(VegetationGroup)
  std::string Kind;                  // "wood", "hedgerow", ...
  std::vector<std::string> Species;  // the group's species, in file order
  std::vector<int> Grown;            // plants of each species that found room
};

// The "vegetation" section of the state dump: every group with what grew of each species; null
// when the scene has none.
nlohmann::json VegetationState(World& world);

}  // namespace fp::content

// Shapes for level scenery that the render primitives do not have, and the lineside models
// (trees, houses, farms) put together from them. Models are built once per look and shared.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_combiner.h"
#include "platform/render/surface_textures.h"

namespace fp::content {

// A box one unit on every side, centred on the origin; shared.
const std::shared_ptr<Mesh>& UnitBox();
// A cone standing on its base (centred on the origin) with its tip up; flat-shaded.
std::shared_ptr<Mesh> ConeMesh(float radius, float height, int sides = 10);
// A gabled roof: a prism on a width (x) by length (z) base with its ridge along z, height up.
std::shared_ptr<Mesh> GableRoofMesh(float width, float height, float length);

// A unit box placed so that it runs from a to b with the given cross-section (rails, wires,
// beams); its up stays as close to world up as the direction allows.
CombineInstance BeamBetween(Vector3 a, Vector3 b, float width, float height, std::shared_ptr<Material> material);
// A piece placed by position, yaw (degrees about Y) and scale.
CombineInstance Placed(std::shared_ptr<const Mesh> mesh, Vector3 position, float yawDegrees, Vector3 scale,
                       std::shared_ptr<Material> material);

// A lit material of one colour.
std::shared_ptr<Material> Paint(Color color, const char* name);
// A lamp's glowing material: lit from inside, so it shows in tunnels and at night.
std::shared_ptr<Material> Glow(Color color, const char* name);

// A copy of the mesh whose vertex colours are c (made once per mesh and colour): things of many
// colours can then share one white material and be drawn at once.
std::shared_ptr<const Mesh> Tinted(const std::shared_ptr<const Mesh>& mesh, Color c);
// Each piece's material colour moved into its mesh's vertex colours, all pieces given `white`.
void BakeColours(std::vector<CombineInstance>& pieces, const std::shared_ptr<Material>& white);

// A wall's material in its colour: brick where the colour is a brick's (red-brown), else
// plaster; either shows its pattern at its real size.
std::shared_ptr<Material> WallPaint(Color color, const char* name);

// The surface a terrain layer of this name is made of, for its detail; false for a layer that
// shows its colour plain (the nursery's carpets, painted markings).
bool GroundSurfaceOfLayer(std::string_view layerName, Surface& out);

// A model made of several materials: one mesh with a sub-mesh per material.
struct SceneryModel {
  std::shared_ptr<Mesh> Shape;
  std::vector<std::shared_ptr<Material>> Materials;
};

// A tree 1 unit of scale high about 8 units: trunk and a cone (conifer) or ball (broadleaf) crown;
// far, the same tree with a few facets (same materials, same sub-meshes) for far away. A
// crownShade below 1 darkens the crown through its vertex colours, so that trees of several
// shades share one crown material (one draw a cell instead of one a shade).
SceneryModel TreeModel(bool conifer, std::shared_ptr<Material> trunk, std::shared_ptr<Material> crown, bool far = false,
                       float crownShade = 1.0f);
// A cottage about 8 by 10 units: walls, gabled roof, a door and windows; its front faces -Z.
SceneryModel HouseModel(Vector3 size, std::shared_ptr<Material> walls, std::shared_ptr<Material> roof,
                        std::shared_ptr<Material> openings);
// A farmstead about 40 units across: farmhouse, barn and silo round a yard.
SceneryModel FarmModel(std::shared_ptr<Material> walls, std::shared_ptr<Material> roof, std::shared_ptr<Material> barn,
                       std::shared_ptr<Material> openings, std::shared_ptr<Material> metal);

}  // namespace fp::content

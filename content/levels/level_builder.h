// Building a level's scene objects from its LevelData, the way a scene editor would lay them out:
// splines with their control points and junctions, the track mesh, the ground, stations, buffer
// stops, tunnels, scenery, the sun, the sky and fog, and the level camera.
//
// Objects the game looks for, by name or tag:
//   <spline name>            Spline, TrackExtrusion and the track's renderer ("MainSpline")
//   "Terrain"                Terrain, TerrainCollider and the ground's renderer
//   <station name>           tagged "StationSpawnTrigger", at the platform's middle; its child
//                            "Platform" is solid
//   <buffer stop name>       tagged "BufferStop", at the end of its spline, facing the line
//   <tunnel name>Entrance/Exit  at the tunnel's ends
//   "Tree"                   tagged "Tree", one per tree
//   "Sun"                    tagged "SunLight", the directional light
//   "Main Camera"            tagged "MainCamera"
//   "OppositeTrainStart"     where the opposite train starts, facing its way of travel
//   "Level"                  holds LevelInfo (the level's data for components that need it)
//
// Problems the file cannot show (scenery too near the track, a platform on a curve) are logged
// as warnings naming the level, and the builder leaves the piece out or builds it as well as it can.
#pragma once

#include <memory>

#include "content/levels/level_data.h"
#include "platform/core/core.h"

namespace fp {
class Spline;
}

namespace fp::content {

// The level a scene was built from, on the "Level" object.
class LevelInfo : public Component {
 public:
  FP_COMPONENT(LevelInfo)
  // The data the scene was built from.
  std::shared_ptr<const LevelData> Data;
};

// Creates every object of the level in the world and returns the "Level" object.
GameObject* BuildLevel(World& world, std::shared_ptr<const LevelData> level);

// A point on a spline (world), its unit tangent there and its right in the ground plane.
struct TrackFrame {
  Vector3 point, tangent, right;
};
// The frame at a distance along a spline (wrapped or clamped to the spline's ends).
TrackFrame TrackFrameAt(const Spline& spline, float distance);

// The ground of the level's recipe before the track corridor is cut in: base height plus the
// noise octaves, in world units above the terrain's origin.
float NaturalGroundHeight(const LevelTerrain& terrain, float worldX, float worldZ);

}  // namespace fp::content

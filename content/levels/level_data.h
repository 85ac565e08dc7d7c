// LevelData: everything a level file says, checked and in plain values, ready for the builder.
//
// Positions are world units in the game's frame (left-handed, Y up, Z forward). Scenery and
// terrain positions on the ground are given as (x, z); their height comes from the terrain.
// Distances "along" a spline are measured from its first control point.
//
// Sections: track · terrain · stations and track furniture · scenery · sky, sun and cameras ·
//           LevelData
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/math.h"

namespace fp::content {

// ---------------------------------------------------------------------------------------------
// Track.

// A named control point of a spline, in the spline object's coordinates.
struct LevelControlPoint {
  std::string Name;  // unique within its spline
  Vector3 Position;  // relative to the spline's Position
};

// One spline of the track network.
struct LevelSpline {
  std::string Name;                       // the spline object's name ("MainSpline")
  bool Closed = false;                    // the last point joins back to the first
  Vector3 Position{};                     // where the spline object stands
  std::vector<LevelControlPoint> Points;  // in order along the spline
};

// A control point named across the network: "Spline:Point" in the file.
struct LevelPointRef {
  std::string Spline;  // spline name
  std::string Point;   // control point name on that spline
};

// A junction: control points of different splines that lie at one place.
struct LevelJunction {
  std::vector<LevelPointRef> Points;  // two or more, each on a different spline
};

// A stretch of a spline whose curves are allowed to be tighter than the level's minimum.
struct LevelTightCurve {
  std::string Spline;      // spline name
  std::string FromPoint;   // the stretch runs from this control point ...
  std::string ToPoint;     // ... to this one, along increasing distance
  float MinRadius = 0.0f;  // the tightest radius the stretch is built with
};

// Which side of the track, looking along increasing distance.
enum class TrackSide { Left, Right };

// Which way along a spline.
enum class LevelDirection { Forward, Backward };

// ---------------------------------------------------------------------------------------------
// Terrain.

// One octave of the hills: Perlin noise at a horizontal scale, with an amplitude.
struct NoiseOctave {
  float Scale = 100.0f;    // world units per noise cell
  float Amplitude = 1.0f;  // the octave moves the ground this far up and down
};

// A ground material of the terrain.
struct LevelTerrainLayer {
  std::string Name;  // referred to by the rules
  Color Tint;        // the layer's colour
};

// A texturing rule: where one layer covers the ground.
struct LevelTerrainRule {
  std::string Layer;       // layer name
  int LayerIndex = 0;      // index of that layer (filled by the loader)
  float MinHeight = 0.0f;  // world units above the terrain's base
  float MaxHeight = Mathf::Infinity;
  float MinSlope = 0.0f;  // degrees
  float MaxSlope = 90.0f;
  float Blend = 0.0f;       // world units of easing beyond the height range
  float SlopeBlend = 0.0f;  // degrees of easing beyond the slope range
  float Strength = 1.0f;    // weight against the other rules
};

// How the ground of a level is made.
struct LevelTerrain {
  Vector3 Origin{};                       // the map's minimum corner in the world
  Vector3 Size{1000, 100, 1000};          // x extent, maximum height, z extent
  int Resolution = 257;                   // height samples per side
  int AlphamapResolution = 257;           // layer-weight texels per side
  float BaseHeight = 10.0f;               // ground height above the origin before the hills
  int Seed = 0;                           // shifts the noise so that levels differ
  std::vector<NoiseOctave> Octaves;       // the hills
  float CorridorHalfWidth = 8.0f;         // ground within this distance of any track is at rail bed level
  float CorridorBlend = 60.0f;            // ...and eases back to the hills over this distance
  float CorridorDepth = 0.0f;             // the rail bed lies this far below the spline line
  std::vector<LevelTerrainLayer> Layers;  // at least one
  std::vector<LevelTerrainRule> Rules;    // empty: the first layer everywhere
  std::string TrackLayer;                 // painted under the track when set
  int TrackLayerIndex = -1;               // index of TrackLayer (filled by the loader), -1 for none
  float TrackLayerWidth = 3.0f;           // half width of the painted strip
};

// ---------------------------------------------------------------------------------------------
// Stations and track furniture.

// A station: a platform beside the track, centred at a distance along a spline.
struct LevelStation {
  std::string Name;
  std::string Spline;
  float Distance = 0.0f;  // the platform's middle, along the spline
  TrackSide Side = TrackSide::Left;
  float Length = 100.0f;  // along the track
  float Width = 4.0f;     // across the track
  float Height = 0.9f;    // platform top above the spline line
  float Offset = 2.2f;    // track centre to the platform edge
  bool Shelter = true;    // a small building on the platform
};

// A buffer stop at one end of an open spline.
struct LevelBufferStop {
  std::string Name;
  std::string Spline;
  bool AtEnd = true;  // at the last point (true) or the first
};

// A covered stretch of line: portals at both ends and a roof between them.
struct LevelTunnel {
  std::string Name;
  std::string Spline;
  float From = 0.0f;  // along the spline
  float To = 0.0f;
};

// Where the opposite train is put on the track.
struct LevelOppositeTrain {
  std::string Spline;
  float Distance = 0.0f;
  LevelDirection Direction = LevelDirection::Backward;
};

// ---------------------------------------------------------------------------------------------
// Scenery.

// What a scenery group makes.
enum class SceneryKind {
  Trees,   // trunk and crown; tagged "Tree"
  Houses,  // walls and a gabled roof
  Farms,   // farmhouse, barn and silo
  Fence,   // posts and rails beside a stretch of line
  Wires,   // telegraph poles and their wires beside a stretch of line
};

// One explicitly placed item of a group.
struct SceneryItem {
  Vector2 Position;    // (x, z) on the ground
  float Yaw = 0.0f;    // degrees about Y
  float Scale = 1.0f;  // uniform size factor
};

// A seeded scatter of items inside an area.
struct SceneryScatter {
  uint64_t Seed = 1;
  int Count = 0;
  Vector2 Min;  // (x, z) corner of the area
  Vector2 Max;  // (x, z) opposite corner
  float MinScale = 0.8f;
  float MaxScale = 1.2f;
};

// A group of scenery of one kind.
struct SceneryGroup {
  std::string Name;
  SceneryKind Kind = SceneryKind::Trees;
  // Point kinds (trees, houses, farms): explicit items and an optional scatter.
  std::vector<SceneryItem> Items;
  std::optional<SceneryScatter> Scatter;
  float Clearance = 10.0f;                   // nothing of the group stands nearer the track than this
  Color MainColor{0.9f, 0.85f, 0.7f, 1};     // walls, trunks, posts (trees: bark brown)
  Color SecondColor{0.55f, 0.2f, 0.15f, 1};  // roofs, crowns, wires (trees: leaf green)
  // Line kinds (fence, wires): a stretch beside a spline.
  std::string Spline;
  float From = 0.0f;
  float To = 0.0f;
  TrackSide Side = TrackSide::Left;
  float Offset = 7.0f;   // from the track centre
  float Spacing = 3.0f;  // between posts or poles
};

// ---------------------------------------------------------------------------------------------
// Sky, sun and cameras.

// The daytime sky and fog.
struct LevelSky {
  Color Top{0.25f, 0.45f, 0.85f, 1};
  Color Horizon{0.75f, 0.85f, 0.95f, 1};
  Color Bottom{0.35f, 0.33f, 0.30f, 1};
  float Exponent = 1.0f;
  Color Ambient{0.35f, 0.37f, 0.42f, 1};
  bool Fog = true;
  Color FogColor{0.7f, 0.78f, 0.85f, 1};
  float FogStart = 200.0f;
  float FogEnd = 1200.0f;
};

// The sun: a directional light.
struct LevelSun {
  Vector3 Rotation{50, -30, 0};  // Euler degrees
  Color Tint{1.0f, 0.96f, 0.88f, 1};
  float Intensity = 1.0f;
};

// A camera of the level (the train brings its own).
struct LevelCamera {
  std::string Name = "Main Camera";
  std::string Tag = "MainCamera";
  Vector3 Position{};
  Vector3 LookAt{0, 0, 1};
  float FieldOfView = 60.0f;
  float Near = 0.3f;
  float Far = 2000.0f;
};

// ---------------------------------------------------------------------------------------------
// The whole level.
struct LevelData {
  std::string Name;                          // the scene name
  float MinCurveRadius = 0.0f;               // every curve of every spline is at least this wide ...
  std::vector<LevelTightCurve> TightCurves;  // ... except on these stretches
  float MainLineLength = 0.0f;               // the intended length of MainSpline (0: not stated)
  LevelTerrain Terrain;
  std::vector<LevelSpline> Splines;
  std::vector<LevelJunction> Junctions;
  std::vector<LevelStation> Stations;
  std::vector<LevelBufferStop> BufferStops;
  std::vector<LevelTunnel> Tunnels;
  std::vector<SceneryGroup> Scenery;
  LevelSky Sky;
  LevelSun Sun;
  std::optional<LevelOppositeTrain> OppositeTrain;
  std::vector<LevelCamera> Cameras;
  // The "features" object: parts of the file owned by the subsystems that registered them
  // (content/levels/level_features.h), checked by them, keyed by feature name.
  std::map<std::string, nlohmann::json> Features;

  // The spline of this name, or nullptr.
  const LevelSpline* FindSpline(const std::string& name) const {
    for (const LevelSpline& s : Splines)
      if (s.Name == name) return &s;
    return nullptr;
  }
};

}  // namespace fp::content

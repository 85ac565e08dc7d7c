// Procedural models of the lineside and the road: signals with glowing lamps, level crossings
// with their barriers and lamps, road vehicles, and road surfaces laid over the ground.
//
// Every builder makes the object tree that the track components look for:
//   signal      <name> (SignalSwitcher or SignalSwitcherNew), Head (SignalSwitchReal), and the
//               lamp objects "SignalRed"/"SignalGreen" or "Aspect<colour><n>"
//   crossing    <name> (RailCrossing, the bell's AudioSource), "Deck", "Arm" (Animation with
//               "RailCrossingDown"/"RailCrossingUp", booms "Boom<n>"), "RailLight1"/"RailLight2"
//               (each lamp's switch, its lenses and glows on the lamp posts)
//   vehicle     <name> (SplineFollower, CarRailCrossingController, RoadVehicleDriver), "Body"
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/core.h"
#include "platform/render/mesh_combiner.h"
#include "platform/render/renderers.h"
#include "platform/spline/spline.h"

namespace fp {
class Terrain;
}

namespace fp::content {

// An unlit material that reads as a light of its own (lamps, flames).
std::shared_ptr<Material> GlowPaint(Color c, const char* name);
// A mesh placed by position, size and turn, for merging.
CombineInstance SizedPiece(const std::shared_ptr<Mesh>& mesh, Vector3 at, Vector3 size,
                           const std::shared_ptr<Material>& m, const Quaternion& turn = Quaternion::identity());

// Keeps the lens and glow renderers of a lamp drawn exactly while the Light on its object is
// enabled (the unlit lens and its glow are what read at a distance and at night).
class LampGlow : public Component {
 public:
  FP_COMPONENT(LampGlow)
  // After the game rules have switched the light this frame.
  static constexpr int kExecutionOrder = 150;
  std::vector<Handle<MeshRenderer>> Lenses;  // drawn while the lamp is on: lenses and glows
  void LateUpdate() override;
};

// Turns a lamp's glow, a soft disc, to face the main camera, as long as it is drawn.
class FacesCamera : public Component {
 public:
  FP_COMPONENT(FacesCamera)
  // After the cameras have moved this frame.
  static constexpr int kExecutionOrder = 200;
  void LateUpdate() override;
};

// Which signal head to build.
enum class SignalKind { TwoLamp, MultiAspect };

// Builds a signal standing at `position`, its lamps facing `facing` (toward the trains it
// signals). Watches SecondTrain when given.
GameObject* BuildSignal(World& world, const std::string& name, SignalKind kind, Vector3 position, Vector3 facing,
                        Handle<GameObject> secondTrain);

// How a crossing is laid out on its track.
struct CrossingLayout {
  float RoadWidth = 6.5f;           // across the road
  std::vector<float> BarrierSides;  // +1: right of the track (along its tangent), -1: left
  double Distance = 50.0;           // the warning distance
};

// Builds a level crossing at a point of the track: `right` points across the track, `along`
// along it. The crossing watches `train` (the player's when null) and its rear `rear`.
GameObject* BuildCrossing(World& world, const std::string& name, Vector3 point, Vector3 along,
                          const CrossingLayout& layout, Handle<GameObject> train, Handle<GameObject> rear);

// The kinds of road vehicle.
enum class VehicleKind { Car, Van, Bus, Lorry };

// The model of a road vehicle: its length (bumper to bumper) and its mesh and materials.
struct VehicleLook {
  float Length = 4.2f;
  std::shared_ptr<Mesh> Shape;
  std::vector<std::shared_ptr<Material>> Materials;
};

// A vehicle of that kind in a body colour; facing +Z, standing on y = 0.
VehicleLook MakeVehicleLook(VehicleKind kind, Color body);

// A road surface along a spline: asphalt that hugs the ground across its width, with a dashed
// centre line; `crossingPoints` are where it meets track, where it rises to rail level.
std::shared_ptr<Mesh> BuildRoadMesh(const Spline& road, float width, const Terrain* ground,
                                    const std::vector<Vector3>& crossingPoints);
// The road's height at a ground point: a little above the ground, ramped up to rail level near
// the crossing points.
float RoadHeight(float x, float z, const Terrain* ground, const std::vector<Vector3>& crossingPoints);

// The materials of the road surface and of its centre line.
std::shared_ptr<Material> RoadMaterial();
std::shared_ptr<Material> RoadLineMaterial();

// The level-crossing bell: a fast-ringing alarm bell, made once and looped.
std::shared_ptr<AudioClip> CrossingBellClip();

}  // namespace fp::content

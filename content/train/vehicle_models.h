// Procedural models of the train's vehicles: engines of every style, tenders and B units, the
// cars of every car set and simple cab interiors. Each vehicle is put together from boxes,
// cylinders and spheres and merged into one mesh with a sub-mesh per material, so a vehicle of a
// hundred parts is still one draw per colour.
//
// Models face +Z (the direction of travel), stand on the rail top at y = 0 and are centred
// across the track. Lengths are in world units (one unit is about a metre; the standard gauge is
// 1.5 units between rail centres).
#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "content/train/train_looks.h"
#include "content/train/wheel_rigs.h"
#include "game/train/roster.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace fp::content {

// A vehicle's mesh and the material of each of its sub-meshes.
struct VehicleModel {
  std::shared_ptr<Mesh> Shape;                       // one sub-mesh per material
  std::vector<std::shared_ptr<Material>> Materials;  // material i draws sub-mesh i
  RunningGear Gear;                                  // wheels and rods, kept apart so they can turn
  // The look from far away and the shape its shadow takes: the body without the parts smaller
  // than a hand (lettering, lamps, rails, frames); none keeps the one look.
  std::shared_ptr<Mesh> FarShape;
  std::vector<std::shared_ptr<Material>> FarMaterials;
  std::shared_ptr<Mesh> ShadowShape;  // the far look in one sub-mesh: one shadow draw
  float FarDistance = 0.0f;           // beyond this the far look is drawn
};

// Distance between rail centres of the standard track.
inline constexpr float kStandardGauge = 1.5f;
// Gap left between the couplers of two vehicles.
inline constexpr float kCouplerGap = 1.0f;

// Where an engine's model sits along its object (which is the engine follower's point).
struct EngineLayout {
  float Front = 0.0f;            // the front end, ahead of the follower's point
  float Rear = 0.0f;             // the rear end of the engine itself, behind that point
  float Width = 3.1f;            // across the body
  float Height = 4.3f;           // rail top to roof
  float Gauge = kStandardGauge;  // between rail centres
  bool HasTender = false;        // a tender (or B unit) runs behind
  float TenderCentre = 0.0f;     // behind the follower's point
  float TenderLength = 0.0f;     // along the track
  // Length of the engine body.
  float Length() const { return Front + Rear; }
};

// The layout of an engine, derived from its roster values so that the cars the consist spaces
// behind it meet its rear coupler.
EngineLayout EngineLayoutFor(const RosterRow& row);

// The models of one train (or of the trains of one scene), shared by everything that looks the
// same and made the first time they are asked for.
class ModelLibrary {
 public:
  // The outside model of an engine.
  const VehicleModel& Engine(const RosterRow& row);
  // The tender or B unit that runs behind an engine.
  const VehicleModel& Tender(const RosterRow& engineRow);
  // Car `position` (0 next to the engine) of a car set.
  const VehicleModel& Car(int carSet, int position);
  // A simple driving desk, seat and back wall for an engine's cab view.
  const VehicleModel& CabInterior(const RosterRow& row);
  // A lit material of one colour, shared by every model of the library.
  std::shared_ptr<Material> Paint(Color colour);
  // Window glass the inside shows through, shared by every car of the library.
  std::shared_ptr<Material> Glass();
  // The ceiling lamps of passenger cars, which give off their own light (seen at night).
  std::shared_ptr<Material> Lamp();
  // A surface lit by those lamps: it shows through the windows at night too.
  std::shared_ptr<Material> LampLit(Color colour);
  // Switches the lamps (and the glow of what they light) on or off, now and for models made later.
  void LightLamps(bool on);
  bool LampsLit() const { return lampsLit_; }
  // A material that gives off its own light (headlamps, marker lights, destination signs).
  std::shared_ptr<Material> Glow(Color colour);
  // Number of models made so far (start-up stays cheap while this stays small).
  size_t ModelsMade() const { return models_.size(); }

 private:
  std::map<std::tuple<int, int, int>, VehicleModel> models_;
  std::map<uint32_t, std::shared_ptr<Material>> paints_;
  std::map<uint32_t, std::shared_ptr<Material>> lampLit_;
  std::shared_ptr<Material> glass_, lamp_;
  bool lampsLit_ = true;
};

// The kind of car at a position of a car set.
CarKind CarKindAt(int carSet, int position);

}  // namespace fp::content

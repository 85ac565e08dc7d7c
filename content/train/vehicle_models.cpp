#include "content/train/vehicle_models.h"

#include "content/train/model_pieces.h"
#include "content/train/wheel_arrangement.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/consist/reach_tables.h"
#include "platform/math/math.h"
#include "platform/render/mesh_combiner.h"
#include "platform/render/primitives.h"

namespace fp::content {

namespace {

// Sections: shared shapes · the kit · running gear · engines · tenders · cars · cabs

// ---------------------------------------------------------------------------------------------
// Shared shapes: unit meshes placed by scale, made once per process.

const std::shared_ptr<Mesh>& UnitBox() { return ModelPieces::UnitBox(); }
const std::shared_ptr<Mesh>& UnitCylinder() {
  static const std::shared_ptr<Mesh> cylinder = Primitives::Cylinder(0.5f, 1.0f, 18);
  return cylinder;
}
const std::shared_ptr<Mesh>& UnitBall() {
  static const std::shared_ptr<Mesh> ball = Primitives::Sphere(0.5f, 10, 18);
  return ball;
}

constexpr Color Rgb(float r, float g, float b) { return Color{r, g, b, 1.0f}; }
constexpr Color kGlass = Rgb(0.1f, 0.13f, 0.17f);
constexpr Color kIron = Rgb(0.12f, 0.12f, 0.13f);
constexpr Color kSteel = Rgb(0.35f, 0.36f, 0.38f);
constexpr Color kPolished = Rgb(0.68f, 0.69f, 0.7f);
constexpr Color kBufferRed = Rgb(0.7f, 0.1f, 0.08f);
constexpr Color kCoal = Rgb(0.06f, 0.06f, 0.06f);
constexpr Color kWood = Rgb(0.45f, 0.3f, 0.17f);

Color Darker(Color c, float f) { return Rgb(c.r * f, c.g * f, c.b * f); }

// ---------------------------------------------------------------------------------------------
// The kit: collects placed pieces and merges them.

class Kit {
 public:
  explicit Kit(ModelLibrary& library) : library_(library) {}

  // A box from its centre and size, optionally turned (degrees).
  void Box(Vector3 centre, Vector3 size, Color colour, Vector3 euler = {}) {
    Add(UnitBox(), centre, Quaternion::Euler(euler), size, colour);
  }
  // A box spanning z0..z1 and y0..y1, width across.
  void Span(float z0, float z1, float y0, float y1, float width, Color colour, float x = 0.0f) {
    Box({x, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f}, {width, y1 - y0, z1 - z0}, colour);
  }
  // A cylinder lying along the track.
  void AlongZ(Vector3 centre, float radius, float length, Color colour) {
    Add(UnitCylinder(), centre, Quaternion::Euler(90, 0, 0), {radius * 2, length, radius * 2}, colour);
  }
  // A box spanning z0..z1 and y0..y1 in a material of its own (glass, lamps).
  void Span(float z0, float z1, float y0, float y1, float width, const std::shared_ptr<Material>& material, float x = 0.0f) {
    pieces_.Add(UnitBox(), {x, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f}, Quaternion::identity(), {width, y1 - y0, z1 - z0}, material);
  }
  // A cylinder along the track squashed to a width and height (curved roofs, heaped loads).
  void Barrel(Vector3 centre, float width, float height, float length, Color colour) {
    Add(UnitCylinder(), centre, Quaternion::Euler(90, 0, 0), {width, length, height}, colour);
  }
  // A cylinder lying across the track (wheels, axles).
  void AcrossX(Vector3 centre, float radius, float length, Color colour) {
    Add(UnitCylinder(), centre, Quaternion::Euler(0, 0, 90), {radius * 2, length, radius * 2}, colour);
  }
  // A cylinder standing up (chimneys, domes).
  void Upright(Vector3 centre, float radius, float height, Color colour) {
    Add(UnitCylinder(), centre, Quaternion::identity(), {radius * 2, height, radius * 2}, colour);
  }
  // A wheelset at z whose axle sits at its wheels' radius; it turns, so it stays out of the body.
  void Axle(float z, float radius, float gauge, int truck, bool driver = false) {
    gear_.Axles.push_back({z, radius, gauge, driver, truck});
  }
  // Starts a truck (bogie or rigid frame) of axles and returns its number.
  int NewTruck() { return trucks_++; }
  // The running gear so far (rods, hand car parts, wheel colours).
  RunningGear& Gear() { return gear_; }
  // A lit material of one colour.
  std::shared_ptr<Material> Paint(Color colour) { return library_.Paint(colour); }
  // The library's window glass and lamps, and what the lamps light.
  std::shared_ptr<Material> Glass() { return library_.Glass(); }
  std::shared_ptr<Material> Lamp() { return library_.Lamp(); }
  std::shared_ptr<Material> LampLit(Color colour) { return library_.LampLit(colour); }
  // An ellipsoid of the given size.
  void Ball(Vector3 centre, Vector3 size, Color colour) { Add(UnitBall(), centre, Quaternion::identity(), size, colour); }

  // The merged model.
  VehicleModel Finish(const std::string& name) {
    VehicleModel model;
    if (pieces_.empty()) return model;
    pieces_.MergeInto(model, name);
    if (!gear_.Tyre) gear_.Tyre = library_.Paint(kIron);
    if (!gear_.Hub) gear_.Hub = library_.Paint(kSteel);
    if (!gear_.Rod) gear_.Rod = library_.Paint(kPolished);
    if (!gear_.Crew) gear_.Crew = library_.Paint(Rgb(0.2f, 0.27f, 0.45f));
    if (!gear_.Skin) gear_.Skin = library_.Paint(Rgb(0.85f, 0.66f, 0.52f));
    model.Gear = std::move(gear_);
    return model;
  }

 private:
  void Add(const std::shared_ptr<Mesh>& mesh, Vector3 centre, Quaternion rotation, Vector3 scale, Color colour) {
    pieces_.Add(mesh, centre, rotation, scale, library_.Paint(colour));
  }

  ModelLibrary& library_;
  ModelPieces pieces_;
  RunningGear gear_;
  int trucks_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Running gear

// A bogie (or a single axle group) centred at z with its wheels on the gauge: side frames, an
// axlebox and spring over every axle.
void Bogie(Kit& kit, float z, int axles, float wheelRadius, float gauge, Color frame) {
  const float pitch = wheelRadius * 2.0f + 0.35f;
  const float span = pitch * static_cast<float>(axles - 1);
  const int truck = kit.NewTruck();
  for (int a = 0; a < axles; ++a) {
    const float az = z - span * 0.5f + pitch * static_cast<float>(a);
    kit.Axle(az, wheelRadius, gauge, truck);
    for (float side : {-1.0f, 1.0f}) {
      kit.Box({side * (gauge * 0.5f + 0.24f), wheelRadius, az}, {0.1f, 0.34f, 0.4f}, kSteel);
      kit.Upright({side * (gauge * 0.5f + 0.24f), wheelRadius + 0.32f, az}, 0.1f, 0.3f, Darker(frame, 1.6f));
    }
  }
  for (float side : {-1.0f, 1.0f})
    kit.Box({side * (gauge * 0.5f + 0.16f), wheelRadius + 0.05f, z}, {0.12f, wheelRadius * 1.1f, span + wheelRadius * 2.2f}, frame);
}

// The trucks of a diesel or electric vehicle, spread evenly from `first` (the front one) back to
// `last`, each with the axles its arrangement gives.
void Trucks(Kit& kit, const WheelArrangement& wheels, float first, float last, float wheelRadius, float gauge) {
  const size_t n = wheels.Groups.size();
  for (size_t i = 0; i < n; ++i) {
    const float t = n == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(n - 1);
    Bogie(kit, first + (last - first) * t, wheels.Groups[i].Axles, wheelRadius, gauge, kIron);
  }
}

// Buffers or a coupler head at one end (sign +1 front, -1 rear).
void EndGear(Kit& kit, float z, float sign, float width, bool buffers) {
  if (buffers) {
    kit.Box({0, 1.05f, z - sign * 0.1f}, {width * 0.85f, 0.45f, 0.2f}, kBufferRed);
    for (float side : {-1.0f, 1.0f}) kit.AlongZ({side * 0.85f, 1.05f, z + sign * 0.2f}, 0.18f, 0.45f, kIron);
  } else {
    kit.Box({0, 1.0f, z + sign * 0.25f}, {0.35f, 0.3f, 0.5f}, kIron);
  }
}

// Axles of the longest truck, which decides how far in from the ends the trucks sit.
int LongestTruck(const WheelArrangement& wheels) {
  int axles = 1;
  for (const AxleGroup& g : wheels.Groups) axles = std::max(axles, g.Axles);
  return axles;
}

// The cars of a unit the roster gives as one length: one car per 26 units of a unit longer than
// any single car (an engine with a tender counts as one).
int CarsInUnit(const RosterRow& row, const EngineLayout& at) {
  const float length = LeadingNumber(row.Length, 0.0f);
  if (length > 30.0f && !at.HasTender) return std::max(1, static_cast<int>(std::round(length / 26.0f)));
  return 1;
}

// Pantographs on the roof: the base stays in the body, the arms and head are described for the
// gear so that they can rise to the contact wire at the engine's wire height.
void Pantographs(Kit& kit, const RosterRow& row, std::vector<float> at, float roof) {
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  PantographGear& gear = kit.Gear().Pantographs;
  gear.Frame = kit.Paint(kIron);
  gear.Collector = kit.Paint(kPolished);
  const float wire = row.ElectricWiresOffset > 0.0f ? row.ElectricWiresOffset : 5.5f;
  for (float z : at) {
    kit.Box({0, roof + 0.12f, z}, {1.2f, 0.24f, 1.4f}, kSteel);
    for (float side : {-0.45f, 0.45f})
      for (float end : {-0.5f, 0.5f}) kit.Upright({side, roof + 0.3f, z + end}, 0.07f, 0.14f, kPolished);
    PantographSpot spot;
    spot.HingeY = roof + 0.4f;
    spot.WireHeight = wire;
    spot.ArmLength = PantographArmLength(spot.HingeY, wire);
    // The head stands over the hinge and the folded arms reach forward: centred on the base.
    spot.Z = z - spot.ArmLength * 0.5f;
    gear.Spots.push_back(spot);
  }
}

// A dark band of windows along both sides, cut into panes by pillars of the body colour.
void WindowBand(Kit& kit, float z0, float z1, float y0, float y1, float width, Color body, float pane) {
  kit.Span(z0, z1, y0, y1, width + 0.04f, kGlass);
  for (float z = z0 + pane; z < z1 - 0.3f; z += pane) kit.Span(z - 0.12f, z + 0.12f, y0, y1, width + 0.08f, body);
}

// ---------------------------------------------------------------------------------------------
// Engines

struct EngineParts {
  const RosterRow& row;
  const EngineLayout& at;
  Livery paint;
  WheelArrangement wheels;  // of the leading vehicle of the unit
};

void SteamEngine(Kit& kit, const EngineParts& e, bool tank, bool toy) {
  const EngineLayout& at = e.at;
  const float front = at.Front, rear = -at.Rear, length = at.Length();
  const float width = at.Width, height = at.Height, gauge = at.Gauge;
  const Color body = e.paint.body, trim = e.paint.accent;

  const float boilerRadius = toy ? std::min(height * 0.26f, width * 0.36f) : std::min(height * 0.22f, width * 0.3f);
  const float deck = toy ? 1.1f : 1.35f;
  const float boilerY = deck + boilerRadius + 0.05f;
  const float cabLength = std::clamp(length * 0.22f, 1.8f, 3.6f);
  const float bunker = tank ? std::clamp(length * 0.12f, 0.8f, 2.0f) : 0.0f;
  const float cabRear = rear + bunker;
  const float cabFront = cabRear + cabLength;
  const float smokebox = std::clamp(boilerRadius * 1.3f, 0.8f, 1.6f);

  // Frames, running board and buffer beam.
  kit.Span(rear, front, 0.6f, 1.2f, gauge * 0.75f, kIron);
  kit.Span(rear, front - 0.2f, deck - 0.12f, deck, width * 0.86f, toy ? trim : Darker(body, 0.8f));
  kit.Span(rear, front - 0.2f, deck - 0.3f, deck - 0.12f, width * 0.87f, trim);
  EndGear(kit, front, 1.0f, width, true);
  EndGear(kit, rear, -1.0f, width, !e.at.HasTender);

  // Boiler, smokebox, chimney and dome.
  const float boilerFront = front - 0.35f - smokebox;
  kit.AlongZ({0, boilerY, (cabFront + boilerFront) * 0.5f}, boilerRadius, boilerFront - cabFront, body);
  // Lined boiler bands, a few evenly spaced whatever the boiler's length.
  const int bands = std::max(1, static_cast<int>(std::round((boilerFront - cabFront) / 3.0f)));
  for (int b = 1; b <= bands; ++b)
    kit.AlongZ({0, boilerY, cabFront + (boilerFront - cabFront) * static_cast<float>(b) / static_cast<float>(bands + 1)},
               boilerRadius * 1.03f, 0.08f, trim);
  kit.AlongZ({0, boilerY, boilerFront + smokebox * 0.5f}, boilerRadius * 1.04f, smokebox, Darker(kIron, 1.4f));
  kit.AlongZ({0, boilerY, front - 0.3f}, boilerRadius * 0.75f, 0.1f, kIron);
  const float chimneyBase = boilerY + boilerRadius * 0.7f;
  const float chimneyTop = toy ? height : std::max(height - 0.05f, chimneyBase + 0.6f);
  const float chimneyRadius = boilerRadius * (toy ? 0.42f : 0.3f);
  kit.Upright({0, (chimneyBase + chimneyTop) * 0.5f, boilerFront + smokebox * 0.5f}, chimneyRadius, chimneyTop - chimneyBase, kIron);
  kit.Upright({0, chimneyTop - 0.1f, boilerFront + smokebox * 0.5f}, chimneyRadius * 1.3f, 0.2f, kIron);
  const float domeZ = (cabFront + boilerFront) * 0.5f;
  const float domeTop = std::min(height - 0.25f, boilerY + boilerRadius + 0.6f);
  kit.Upright({0, (boilerY + domeTop) * 0.5f, domeZ}, boilerRadius * 0.38f, domeTop - boilerY, toy ? trim : body);
  kit.Ball({0, domeTop, domeZ}, Vector3{0.76f, 0.5f, 0.76f} * boilerRadius, toy ? trim : body);
  if (toy) {
    // The face on the smokebox door and its two eyes.
    kit.AlongZ({0, boilerY, front - 0.18f}, boilerRadius * 0.85f, 0.14f, Rgb(0.78f, 0.78f, 0.76f));
    for (float side : {-1.0f, 1.0f}) kit.Ball({side * boilerRadius * 0.32f, boilerY + boilerRadius * 0.2f, front - 0.08f}, {0.22f, 0.28f, 0.1f}, kIron);
    kit.Box({0, boilerY - boilerRadius * 0.35f, front - 0.08f}, {boilerRadius * 0.7f, 0.1f, 0.08f}, kIron);
  }

  // Side tanks of a tank engine, or the splashers of a tender engine.
  if (tank) {
    const float tankTop = boilerY + boilerRadius * 0.55f;
    const BodyShape& shape = BodyShapeFor(e.row.Id);
    const float tankFront = cabFront + (boilerFront - cabFront) * shape.sideTanks;
    for (float side : {-1.0f, 1.0f})
      kit.Span(cabFront, tankFront, deck, tankTop, width * 0.22f, body, side * width * 0.33f);
    const float bunkerTop = deck + (height - deck) * shape.bunker;
    kit.Span(rear, cabRear, deck, bunkerTop, width * 0.85f, body);
    kit.Span(rear + 0.1f, cabRear - 0.1f, bunkerTop, bunkerTop + (height - deck) * 0.07f, width * 0.7f, kCoal);
    if (shape.belpaire)
      kit.Span(cabFront, cabFront + std::min(2.2f, (boilerFront - cabFront) * 0.45f), boilerY, boilerY + boilerRadius + 0.35f,
               boilerRadius * 1.9f, body);
  }

  // Cab with its roof and windows.
  const float cabTop = height - 0.2f;
  kit.Span(cabRear, cabFront, deck, cabTop, width * 0.88f, body);
  kit.Span(cabRear - 0.2f, cabFront + 0.15f, cabTop, cabTop + 0.15f, width * 0.94f, e.paint.roof);
  kit.Span(cabFront - 1.4f, cabFront - 0.3f, cabTop - 1.1f, cabTop - 0.35f, width * 0.9f, kGlass);
  for (float side : {-1.0f, 1.0f})
    kit.Box({side * width * 0.22f, cabTop - 0.7f, cabFront + 0.02f}, {0.55f, 0.55f, 0.06f}, kGlass);
  kit.Span(cabRear, cabFront, deck + 0.9f, deck + 1.0f, width * 0.9f, trim);

  // The wheels as the arrangement gives them, laid from the buffer beam back: the leading truck,
  // the coupled drivers (of each engine unit of an articulated engine) and the trailing truck.
  // Fast engines run on tall drivers, freight and shunting engines on small ones.
  const float fastest = std::clamp(0.42f + LeadingNumber(e.row.TopSpeed, 100.0f) / 330.0f, 0.6f, 1.05f);
  struct Placed {
    float z;
    bool driver;
    int group;
  };
  // Lays the axles out from the front with drivers of radius r; false when they overrun the rear.
  const float lowest = rear + 0.3f;
  std::vector<Placed> placed;
  auto layOut = [&](float r, float carry) {
    placed.clear();
    float cursor = front - 0.55f;
    for (size_t g = 0; g < e.wheels.Groups.size(); ++g) {
      const AxleGroup& group = e.wheels.Groups[g];
      const bool driver = group.Powered > 0;
      const float radius = driver ? r : carry;
      if (driver && placed.empty()) cursor = std::min(cursor, boilerFront + 0.4f);
      if (driver && !placed.empty() && placed.back().driver) cursor -= 1.1f;  // the rear unit's cylinders
      for (int a = 0; a < group.Axles; ++a) {
        placed.push_back({cursor - radius, driver, static_cast<int>(g)});
        cursor -= 2.0f * radius + (driver ? 0.2f : 0.3f);
      }
      cursor -= driver ? 0.3f : 0.4f;
    }
    return placed.empty() || placed.back().z - (placed.back().driver ? r : carry) >= lowest;
  };
  // A long wheelbase on a short frame gets smaller wheels, then closes up towards the front.
  float driverRadius = toy ? 0.5f : fastest;
  float carryRadius = toy ? 0.35f : 0.42f;
  while (!layOut(driverRadius, carryRadius) && driverRadius > 0.55f) {
    driverRadius -= 0.05f;
    carryRadius = std::max(0.32f, carryRadius - 0.02f);
  }
  if (!placed.empty() && placed.back().z - carryRadius < lowest) {
    const float top = placed.front().z, bottom = lowest + carryRadius;
    const float scale = (top - bottom) / std::max(0.01f, top - placed.back().z);
    for (Placed& p : placed) p.z = top - (top - p.z) * scale;
  }
  // A short wheelbase under a long frame opens up between the trucks (the trailing truck goes
  // back under the firebox) and then stands centred, so no end of the frame hangs unsupported.
  const float spare = placed.empty() ? 0.0f : placed.back().z - (lowest + carryRadius + 0.6f);
  if (spare > 0.0f) {
    const int gaps = placed.back().group - placed.front().group;
    const float opening = gaps > 0 ? std::min(2.5f, spare / static_cast<float>(gaps)) : 0.0f;
    const float shift = (spare - opening * static_cast<float>(gaps)) * 0.5f;
    for (Placed& p : placed) p.z -= opening * static_cast<float>(p.group - placed.front().group) + shift;
  }
  RunningGear& gear = kit.Gear();
  if (toy) gear.Tyre = kit.Paint(trim);
  int firstDriver = -1, lastDriver = -1, truck = -1, lastGroup = -1;
  for (const Placed& p : placed) {
    if (p.group != lastGroup) truck = kit.NewTruck();
    lastGroup = p.group;
    if (p.driver && (firstDriver < 0 || (lastDriver >= 0 && placed[static_cast<size_t>(lastDriver)].group == p.group))) {
      if (firstDriver < 0) firstDriver = static_cast<int>(gear.Axles.size());
      lastDriver = static_cast<int>(gear.Axles.size());
    }
    kit.Axle(p.z, p.driver ? driverRadius : carryRadius, gauge, truck, p.driver);
    if (!p.driver)
      for (float side : {-1.0f, 1.0f})
        kit.Box({side * (gauge * 0.5f + 0.2f), carryRadius, p.z}, {0.14f, 0.3f, 0.4f}, kSteel);
  }
  if (firstDriver < 0) return;
  // Cylinders ahead of every group of drivers; the leading unit's drive the rods.
  for (size_t i = 0; i < placed.size(); ++i) {
    if (!placed[i].driver || (i > 0 && placed[i - 1].driver && placed[i - 1].group == placed[i].group)) continue;
    const float cylinderZ = std::min(front - 0.75f, placed[i].z + driverRadius + 1.45f);
    for (float side : {-1.0f, 1.0f}) {
      kit.AlongZ({side * (gauge * 0.5f + 0.38f), 0.95f, cylinderZ}, 0.36f, 1.3f, Darker(body, 0.9f));
      kit.AlongZ({side * (gauge * 0.5f + 0.38f), 1.5f, cylinderZ}, 0.16f, 1.1f, Darker(body, 0.9f));
    }
  }
  // The driving wheels turn the rods: coupling rods between the crank pins, the connecting rod
  // from the main driver (the second of three, the third of four) to the crosshead behind the
  // cylinder, and the valve rod.
  const int drivers = lastDriver - firstDriver + 1;
  gear.Rods.Present = true;
  gear.Rods.PinX = gauge * 0.5f + 0.2f;
  gear.Rods.CrankRadius = driverRadius * 0.3f;
  gear.Rods.CylinderY = 0.95f;
  gear.Rods.CylinderZ = std::min(front - 0.75f, gear.Axles[static_cast<size_t>(firstDriver)].Z + driverRadius + 1.45f) - 0.65f;
  gear.Rods.FirstDriver = firstDriver;
  gear.Rods.LastDriver = lastDriver;
  gear.Rods.MainAxle = firstDriver + std::max(0, drivers - 2);
  // The slide bars the crosshead runs along.
  for (float side : {-1.0f, 1.0f})
    kit.Box({side * (gauge * 0.5f + 0.34f), 1.1f, gear.Rods.CylinderZ - 0.7f}, {0.06f, 0.05f, 1.4f}, kSteel);
  // Splashers over drivers taller than the running board.
  if (driverRadius * 2.0f > deck - 0.1f)
    for (float side : {-1.0f, 1.0f})
      kit.Span(gear.Axles[static_cast<size_t>(lastDriver)].Z - driverRadius - 0.05f,
               gear.Axles[static_cast<size_t>(firstDriver)].Z + driverRadius + 0.05f, deck, driverRadius * 2.0f + 0.12f,
               0.14f, trim, side * (gauge * 0.5f + 0.1f));
}

void RocketEngine(Kit& kit, const EngineParts& e) {
  const EngineLayout& at = e.at;
  const float front = at.Front, rear = -at.Rear, gauge = at.Gauge;
  const Color body = e.paint.body;
  kit.Span(rear, front, 0.7f, 1.0f, gauge * 0.9f, kWood);
  kit.AlongZ({0, 1.7f, (rear + front) * 0.5f + 0.3f}, 0.6f, at.Length() * 0.6f, body);
  kit.Span(rear, rear + 1.4f, 1.0f, 2.4f, 1.4f, Darker(body, 0.85f));
  kit.Upright({0, (2.2f + at.Height) * 0.5f, front - 0.7f}, 0.28f, at.Height - 2.2f, e.paint.roof);
  kit.Upright({0, at.Height - 0.1f, front - 0.7f}, 0.36f, 0.2f, kIron);
  for (float side : {-1.0f, 1.0f}) {
    kit.Box({side * (gauge * 0.5f + 0.35f), 1.5f, rear + 1.9f}, {0.3f, 0.3f, 1.6f}, kSteel, {-35, 0, 0});
  }
  kit.Gear().Tyre = kit.Paint(e.paint.body);
  kit.Axle(front - 1.4f, 0.72f, gauge, kit.NewTruck(), true);
  kit.Axle(rear + 0.7f, 0.42f, gauge, kit.NewTruck());
}

void HoodEngine(Kit& kit, const EngineParts& e) {
  const EngineLayout& at = e.at;
  const float front = at.Front, rear = -at.Rear, length = at.Length();
  const float width = at.Width, height = at.Height, gauge = at.Gauge;
  const Color body = e.paint.body, trim = e.paint.accent;
  const float deck = 1.4f;
  const int axles = LongestTruck(e.wheels);
  const float wheel = 0.5f;

  const BodyShape& shape = BodyShapeFor(e.row.Id);

  kit.Span(rear, front, deck - 0.3f, deck, width, Darker(body, 0.55f));
  kit.Span(rear, front, deck - 0.45f, deck - 0.3f, width * 0.98f, trim);
  const float bogieAt = length * 0.5f - (axles == 3 ? 3.2f : 2.4f);
  const float mid = (front + rear) * 0.5f;
  Trucks(kit, e.wheels, mid + bogieAt, mid - bogieAt, wheel, gauge);
  // The fuel tank between the trucks, rounded at its ends.
  const float tankHalf = length * shape.tank * 0.5f, tankY = (shape.tankBottom + deck - 0.3f) * 0.5f;
  kit.Span(mid - tankHalf, mid + tankHalf, shape.tankBottom, deck - 0.3f, width * 0.6f, kIron);
  for (float sign : {-1.0f, 1.0f})
    kit.AcrossX({0, tankY, mid + sign * tankHalf}, (deck - 0.3f - shape.tankBottom) * 0.5f, width * 0.6f, kIron);
  EndGear(kit, front, 1.0f, width, false);
  EndGear(kit, rear, -1.0f, width, false);

  // Cab near the front, the short hood ahead of it and the long hood behind.
  const float cabLength = std::clamp(length * 0.16f, 2.2f, 3.4f);
  const float cabFront = front - std::clamp(length * 0.2f, 1.5f, 4.2f);
  const float cabRear = cabFront - cabLength;
  const float rise = height - deck;
  kit.Span(cabRear, cabFront, deck, height - 0.1f, width * 0.94f, body);
  kit.Span(cabRear - 0.1f, cabFront + 0.1f, height - 0.1f, height, width * 0.97f, e.paint.roof);
  kit.Span(cabFront - 0.05f, cabFront + 0.03f, height - 1.1f, height - 0.35f, width * 0.8f, kGlass);
  kit.Span(cabRear + 0.3f, cabFront - 0.3f, height - 1.1f, height - 0.4f, width * 0.96f, kGlass);
  // Window frames: a pillar between the side windows and a sill under them.
  kit.Span((cabRear + cabFront) * 0.5f - 0.06f, (cabRear + cabFront) * 0.5f + 0.06f, height - 1.15f, height - 0.35f, width * 0.97f, body);
  kit.Span(cabRear + 0.25f, cabFront - 0.25f, height - 1.18f, height - 1.1f, width * 0.98f, trim);
  const float noseTop = deck + rise * shape.nose;
  kit.Span(cabFront, front - 0.4f, deck, noseTop, width * (shape.nose > 0.68f ? 0.8f : 0.6f), body);
  kit.Span(front - 0.55f, front - 0.4f, noseTop - 0.5f, noseTop - 0.2f, 0.5f, kPolished);  // headlamp
  const float hoodTop = deck + rise * shape.hood;
  kit.Span(rear + 0.4f, cabRear, deck, hoodTop, width * 0.66f, body);
  kit.Span(rear + 0.4f, cabRear, deck + rise * 0.32f, deck + rise * 0.4f, width * 0.67f, trim);
  if (shape.wings > 0.0f) {
    const float wingsFront = rear + 0.4f + (cabRear - rear - 0.4f) * shape.wingsShare;
    kit.Span(rear + 0.4f, wingsFront, hoodTop - 0.6f, hoodTop + shape.wings, width * 0.8f, body);
    kit.Box({0, hoodTop + shape.wings * 0.5f - 0.2f, wingsFront + 0.2f}, {width * 0.78f, shape.wings + 0.5f, 0.5f}, body, {-35, 0, 0});
  }
  if (shape.hump > 0.0f) kit.Span(cabRear - shape.humpLength, cabRear, deck, hoodTop + shape.hump, width * 0.7f, body);
  for (float z = rear + 1.4f; z < rear + length * 0.3f; z += 1.5f) kit.Upright({0, hoodTop + 0.05f, z}, 0.55f, 0.1f, kIron);
  kit.Box({0, hoodTop + 0.25f, cabRear - 1.8f - (shape.hump > 0.0f ? shape.humpLength : 0.0f)}, {0.4f, 0.5f, 0.9f}, kIron);
  // Handrails along both walkways, on stanchions.
  for (float side : {-1.0f, 1.0f}) {
    kit.Span(rear + 0.3f, front - 0.3f, deck + 0.95f, deck + 1.0f, 0.05f, trim, side * width * 0.47f);
    for (float z = rear + 0.4f; z < front - 0.2f; z += 2.0f) kit.Span(z, z + 0.05f, deck, deck + 0.95f, 0.05f, trim, side * width * 0.47f);
  }
}

void CabUnitEngine(Kit& kit, const EngineParts& e) {
  const EngineLayout& at = e.at;
  const float front = at.Front, rear = -at.Rear, length = at.Length();
  const float width = at.Width, height = at.Height, gauge = at.Gauge;
  const Color body = e.paint.body, trim = e.paint.accent;
  const float floor = 1.3f;
  const float nose = std::clamp(length * 0.16f, 2.0f, 3.2f);
  const int axles = LongestTruck(e.wheels);
  const float mid = (front + rear) * 0.5f;
  const float bogieAt = length * 0.5f - (axles == 3 ? 3.3f : 2.5f);

  kit.Span(rear, front - nose, floor, height - 0.25f, width, body);
  kit.Span(rear + 0.2f, front - nose, height - 0.25f, height, width * 0.86f, e.paint.roof);
  kit.Ball({0, (floor + height - 0.25f) * 0.5f, front - nose}, {width, height - 0.25f - floor, nose * 2.0f}, body);
  kit.Box({0, height - 0.95f, front - nose + 0.35f}, {width * 0.7f, 0.55f, 0.9f}, kGlass, {-30, 0, 0});
  kit.Span(rear, front - nose, floor + 0.55f, floor + 0.95f, width + 0.04f, trim);
  kit.Ball({0, floor + 0.75f, front - nose}, {width + 0.04f, 0.4f, nose * 2.0f + 0.04f}, trim);
  for (float z = rear + 2.0f; z < front - nose - 3.0f; z += 2.2f) kit.Span(z, z + 1.1f, height - 1.4f, height - 0.9f, width + 0.04f, kGlass);
  kit.Span(rear, front - 0.6f, floor - 0.5f, floor, width * 0.96f, Darker(body, 0.5f));
  Trucks(kit, e.wheels, mid + bogieAt, mid - bogieAt, 0.5f, gauge);
  EndGear(kit, front, 1.0f, width, false);
  EndGear(kit, rear, -1.0f, width, false);
}

// A streamlined centre cab with hoods that fall away in steps to both ends, the pantographs on
// the hoods.
void CentreCabBody(Kit& kit, const EngineParts& e, float floor, float roof, bool pantograph) {
  const EngineLayout& at = e.at;
  const float length = at.Length(), width = at.Width, mid = (at.Front - at.Rear) * 0.5f;
  const Color body = e.paint.body;
  const float cabHalf = length * 0.1f, hoodLength = length * 0.5f - cabHalf - 0.3f;
  // The hood's top at a share t of the way from the cab to the end.
  auto hoodTop = [&](float t) { return roof - (roof - floor) * (0.22f + 0.4f * t * t); };
  kit.Span(mid - cabHalf, mid + cabHalf, floor, roof, width, body);
  kit.Span(mid - cabHalf + 0.2f, mid + cabHalf - 0.2f, roof, roof + 0.22f, width * 0.85f, e.paint.roof);
  for (float side : {-1.0f, 1.0f}) kit.Box({side * width * 0.5f, roof - 0.7f, mid}, {0.04f, 0.55f, cabHalf * 1.2f}, kGlass);
  constexpr int kSteps = 6;
  for (float sign : {1.0f, -1.0f}) {
    for (int i = 0; i < kSteps; ++i) {
      const float t0 = static_cast<float>(i) / kSteps, t1 = static_cast<float>(i + 1) / kSteps;
      const float z0 = mid + sign * (cabHalf + hoodLength * t0), z1 = mid + sign * (cabHalf + hoodLength * t1);
      kit.Span(std::min(z0, z1), std::max(z0, z1), floor, hoodTop(t1), width * (0.97f - 0.12f * t1 * t1), body);
    }
    const float end = mid + sign * (cabHalf + hoodLength);
    kit.Ball({0, (floor + hoodTop(1.0f)) * 0.5f, end}, {width * 0.85f, hoodTop(1.0f) - floor, 0.8f}, body);
    kit.Box({0, roof - 0.55f, mid + sign * (cabHalf + 0.03f)}, {width * 0.7f, 0.55f, 0.06f}, kGlass);
    kit.Box({0, hoodTop(1.0f) - 0.25f, end + sign * 0.35f}, {0.4f, 0.3f, 0.1f}, kPolished);  // headlamp
    if (pantograph) Pantographs(kit, e.row, {mid + sign * length * 0.28f}, hoodTop((length * 0.28f - cabHalf) / hoodLength));
  }
}

void BoxCabEngine(Kit& kit, const EngineParts& e, bool pantograph) {
  const EngineLayout& at = e.at;
  const float front = at.Front, rear = -at.Rear, length = at.Length();
  const float width = at.Width, height = at.Height, gauge = at.Gauge;
  const Color body = e.paint.body, trim = e.paint.accent;
  const float floor = 1.3f;
  const float roof = pantograph ? height - 1.3f : height - 0.2f;
  const int axles = LongestTruck(e.wheels);
  const float mid = (front + rear) * 0.5f;
  const float bogieAt = length * 0.5f - (axles == 3 ? 3.4f : 2.6f);

  if (BodyShapeFor(e.row.Id).centreCab) {
    CentreCabBody(kit, e, floor, roof, pantograph);
  } else {
    kit.Span(rear + 0.3f, front - 0.3f, floor, roof, width, body);
    kit.Span(rear + 0.5f, front - 0.5f, roof, roof + 0.22f, width * 0.85f, e.paint.roof);
    // Slightly raked cab ends with their windscreens.
    for (float sign : {1.0f, -1.0f}) {
      const float end = sign > 0 ? front : rear;
      kit.Span(std::min(end, end - sign * 0.3f), std::max(end, end - sign * 0.3f), floor, roof - 0.6f, width * 0.96f, body);
      kit.Box({0, roof - 0.55f, end - sign * 0.45f}, {width * 0.8f, 0.75f, 0.12f}, kGlass, {sign * 12.0f, 0, 0});
      kit.Box({0, floor + 0.6f, end - sign * 0.05f}, {width * 0.5f, 0.3f, 0.08f}, trim);
    }
    for (float z = mid - length * 0.3f; z < mid + length * 0.3f; z += 1.6f) kit.Span(z, z + 0.9f, roof - 1.1f, roof - 0.6f, width + 0.04f, kGlass);
    if (pantograph) Pantographs(kit, e.row, {mid + length * 0.28f, mid - length * 0.28f}, roof + 0.2f);
  }
  kit.Span(rear + 0.3f, front - 0.3f, floor + 0.7f, floor + 1.0f, width + 0.04f, trim);
  kit.Span(rear, front, floor - 0.45f, floor, width * 0.96f, Darker(body, 0.5f));
  Trucks(kit, e.wheels, mid + bogieAt, mid - bogieAt, 0.55f, gauge);
  EndGear(kit, front, 1.0f, width, true);
  EndGear(kit, rear, -1.0f, width, true);
}

// High-speed power cars, multiple-unit driving cars and metro cars share a carriage body; they
// differ in the driving end and the window band.
void CarriageEngine(Kit& kit, const EngineParts& e, EngineStyle style, bool pantograph) {
  const EngineLayout& at = e.at;
  const float front = at.Front, rear = -at.Rear, length = at.Length();
  const float width = at.Width, height = at.Height, gauge = at.Gauge;
  const Color body = e.paint.body, trim = e.paint.accent;
  const BodyShape& shape = BodyShapeFor(e.row.Id);
  const float floor = shape.floor > 0.0f ? shape.floor : (style == EngineStyle::Subway ? 1.0f : 1.15f);
  const float roof = pantograph ? height - 0.5f : height - 0.1f;
  const float mid = (front + rear) * 0.5f;
  float noseLength = 0.4f;
  if (style == EngineStyle::HighSpeed) noseLength = std::clamp(length * 0.3f, 4.0f, 10.0f);
  if (style == EngineStyle::MultipleUnit) noseLength = 2.4f;
  if (shape.noseLength > 0.0f) noseLength = shape.noseLength;
  const float bodyFront = front - noseLength;

  kit.Span(rear, bodyFront, floor, roof, width, body);
  kit.Span(rear + 0.2f, bodyFront, roof, roof + 0.12f, width * 0.8f, e.paint.roof);
  if (style == EngineStyle::HighSpeed) {
    // The nose tapers in steps down to a rounded tip, windscreen at its root.
    const int steps = 6;
    for (int i = 0; i < steps; ++i) {
      const float t = static_cast<float>(i) / steps;
      const float z0 = bodyFront + noseLength * t, z1 = bodyFront + noseLength * (t + 1.0f / steps);
      const float top = floor + (roof - floor) * (1.0f - 0.62f * std::pow(t + 1.0f / steps, 1.4f));
      const float w = width * (1.0f - 0.35f * t * t);
      kit.Span(z0, z1, floor, top, w, body);
    }
    kit.Ball({0, floor + (roof - floor) * 0.22f, front - 0.3f}, {width * 0.6f, (roof - floor) * 0.44f, 1.2f}, body);
    kit.Box({0, floor + (roof - floor) * 0.72f, bodyFront + noseLength * 0.28f}, {width * 0.72f, 0.08f, noseLength * 0.36f}, kGlass, {-22, 0, 0});
    kit.Span(bodyFront, front - 0.4f, floor + 0.35f, floor + 0.55f, width * 0.9f + 0.04f, trim);
  } else if (style == EngineStyle::MultipleUnit) {
    kit.Ball({0, (floor + roof) * 0.5f, bodyFront}, {width, roof - floor, noseLength * 2.0f}, body);
    kit.Box({0, roof - 0.95f, bodyFront + noseLength * 0.55f}, {width * 0.78f, 0.85f, 0.9f}, kGlass, {-28, 0, 0});
  } else {
    kit.Span(bodyFront, front, floor, roof, width * 0.98f, body);
    kit.Span(front - 0.02f, front + 0.02f, roof - 1.3f, roof - 0.45f, width * 0.75f, kGlass);
    kit.Box({0, (floor + roof) * 0.5f - 0.2f, front + 0.02f}, {0.8f, (roof - floor) * 0.7f, 0.04f}, Darker(body, 0.6f));
  }
  const float bandBottom = floor + (roof - floor) * 0.42f, bandTop = floor + (roof - floor) * 0.72f;
  WindowBand(kit, rear + 1.2f, bodyFront - 1.0f, bandBottom, bandTop, width, body, style == EngineStyle::Subway ? 1.6f : 2.2f);
  kit.Span(rear, bodyFront, bandBottom - 0.35f, bandBottom - 0.15f, width + 0.05f, trim);
  const int doors = style == EngineStyle::Subway ? 4 : 2;
  for (int d = 0; d < doors; ++d) {
    const float z = rear + (length - noseLength) * (static_cast<float>(d) + 0.5f) / static_cast<float>(doors);
    kit.Span(z - 0.65f, z + 0.65f, floor + 0.1f, bandTop, width + 0.07f, Darker(trim, 0.7f));
  }
  const float bogieAt = length * 0.5f - 3.0f;
  Trucks(kit, e.wheels, mid + bogieAt, mid - bogieAt, 0.45f, gauge);
  kit.Span(rear, front - noseLength * 0.5f, floor - 0.4f, floor, width * 0.9f, Darker(body, 0.4f));
  if (pantograph) Pantographs(kit, e.row, {mid - length * 0.25f}, roof + 0.1f);
  if (shape.roofPack > 0.0f) {
    // A diesel unit's engine and radiators ride on the roof, with their exhaust.
    kit.Span(mid - shape.roofPack * 0.5f, mid + shape.roofPack * 0.5f, roof, roof + 0.45f, width * 0.7f, e.paint.roof);
    kit.Upright({0.3f, roof + 0.6f, mid + shape.roofPack * 0.3f}, 0.12f, 0.4f, kIron);
  }
}

void HandCarEngine(Kit& kit, const EngineParts& e) {
  const EngineLayout& at = e.at;
  const float gauge = at.Gauge;
  kit.Span(-at.Rear, at.Front, 0.55f, 0.7f, at.Width, kWood);
  for (float z : {at.Front - 0.45f, -at.Rear + 0.45f}) kit.Axle(z, 0.3f, gauge, kit.NewTruck());
  kit.Span(-0.15f, 0.15f, 0.7f, 1.45f, 0.25f, e.paint.body);
  // The pump handle and its crew rock and bob with the wheels.
  RunningGear& gear = kit.Gear();
  gear.HandCar = true;
  gear.Rod = kit.Paint(e.paint.body);
  gear.Hub = kit.Paint(e.paint.accent);
}

VehicleModel MakeEngine(ModelLibrary& library, const RosterRow& row) {
  Kit kit(library);
  const EngineLayout layout = EngineLayoutFor(row);
  const EngineParts parts{row, layout, LiveryFor(row), ParseWheelArrangement(row.Wheel, CarsInUnit(row, layout))};
  const int index = std::clamp(row.Index, 0, train::kRosterSize - 1);
  const EngineLook look = kEngineLooks[static_cast<size_t>(index)];
  switch (look.style) {
    case EngineStyle::SteamTender: SteamEngine(kit, parts, false, false); break;
    case EngineStyle::SteamTank: SteamEngine(kit, parts, true, false); break;
    case EngineStyle::Toy: SteamEngine(kit, parts, !layout.HasTender, true); break;
    case EngineStyle::Rocket: RocketEngine(kit, parts); break;
    case EngineStyle::DieselHood: HoodEngine(kit, parts); break;
    case EngineStyle::CabUnit: CabUnitEngine(kit, parts); break;
    case EngineStyle::BoxCab: BoxCabEngine(kit, parts, look.pantograph); break;
    case EngineStyle::HighSpeed:
    case EngineStyle::MultipleUnit:
    case EngineStyle::Subway: CarriageEngine(kit, parts, look.style, look.pantograph); break;
    case EngineStyle::HandCar: HandCarEngine(kit, parts); break;
  }
  kit.Gear().RosterIndex = index;
  return kit.Finish(row.Id);
}

// ---------------------------------------------------------------------------------------------
// Tenders and B units (models centred on their own follower)

VehicleModel MakeTender(ModelLibrary& library, const RosterRow& engine) {
  Kit kit(library);
  const EngineLayout at = EngineLayoutFor(engine);
  const Livery paint = LiveryFor(engine);
  const float half = at.TenderLength * 0.5f;
  const float width = at.Width * 0.92f;
  const int index = std::clamp(engine.Index, 0, train::kRosterSize - 1);
  if (kEngineLooks[static_cast<size_t>(index)].style == EngineStyle::CabUnit) {
    // A B unit: the cab unit's carbody without a cab.
    kit.Span(-half, half, 1.3f, at.Height - 0.25f, at.Width, paint.body);
    kit.Span(-half + 0.2f, half - 0.2f, at.Height - 0.25f, at.Height, at.Width * 0.86f, paint.roof);
    kit.Span(-half, half, 1.85f, 2.25f, at.Width + 0.04f, paint.accent);
    for (float z = -half + 2.0f; z < half - 2.0f; z += 2.4f) kit.Span(z, z + 0.9f, at.Height - 1.3f, at.Height - 0.85f, at.Width + 0.04f, kGlass);
    kit.Span(-half, half, 0.8f, 1.3f, at.Width * 0.96f, Darker(paint.body, 0.5f));
    Bogie(kit, half - 2.6f, 2, 0.5f, at.Gauge, kIron);
    Bogie(kit, -half + 2.6f, 2, 0.5f, at.Gauge, kIron);
    return kit.Finish(engine.Id + "B");
  }
  const bool toy = engine.Kids;
  const float top = toy ? at.Height * 0.62f : std::min(at.Height * 0.78f, 3.6f);
  kit.Span(-half, half, 0.7f, 1.2f, at.Gauge * 0.8f, kIron);
  kit.Span(-half, half, 1.2f, top, width, paint.body);
  kit.Span(-half - 0.02f, half + 0.02f, top - 0.25f, top - 0.1f, width + 0.04f, paint.accent);
  kit.Span(-half + 0.4f, half * 0.6f, top, top + 0.4f, width * 0.8f, kCoal);
  kit.Upright({0, top + 0.1f, -half + 0.7f}, 0.3f, 0.2f, kIron);
  if (half > 3.0f && !toy) {
    Bogie(kit, half - 1.8f, 2, 0.45f, at.Gauge, kIron);
    Bogie(kit, -half + 1.8f, 2, 0.45f, at.Gauge, kIron);
  } else {
    Bogie(kit, 0, 2, toy ? 0.4f : 0.5f, at.Gauge, kIron);
  }
  EndGear(kit, -half, -1.0f, width, true);
  return kit.Finish(engine.Id + "Tender");
}

// ---------------------------------------------------------------------------------------------
// Cars (centred on their follower)

// A colour of its own for one car of a mixed set.
Color MixedColour(int carSet, int position) {
  static constexpr std::array<Color, 8> kPaints{
      Rgb(0.55f, 0.2f, 0.12f), Rgb(0.2f, 0.35f, 0.6f), Rgb(0.2f, 0.45f, 0.25f), Rgb(0.75f, 0.6f, 0.2f),
      Rgb(0.4f, 0.4f, 0.42f),  Rgb(0.7f, 0.35f, 0.1f), Rgb(0.85f, 0.85f, 0.8f), Rgb(0.35f, 0.15f, 0.3f)};
  return kPaints[static_cast<size_t>((carSet * 7 + position * 3) % static_cast<int>(kPaints.size()))];
}

// Frame, bogies (or single axles) and the buffers or couplers at both ends.
void Underframe(Kit& kit, float half, float width, float deck, float gauge, int axles, float inset, bool buffers = false) {
  kit.Span(-half, half, deck - 0.3f, deck, width, kIron);
  if (axles == 1) {
    for (float z : {-half + inset, half - inset}) Bogie(kit, z, 1, 0.45f, gauge, kIron);
  } else {
    for (float z : {-half + inset, half - inset}) Bogie(kit, z, axles, 0.42f, gauge, kIron);
  }
  EndGear(kit, half, 1.0f, width, buffers);
  EndGear(kit, -half, -1.0f, width, buffers);
}

// What an open hopper carries: coal, and ballast stone in every third hopper of a set.
Color HopperLoad(int carSet, int position) {
  return (carSet + position) % 3 == 2 ? Rgb(0.5f, 0.48f, 0.44f) : kCoal;
}

// A heaped load in an open car: level at the brim with a mound down the middle and lumps on it.
void OpenLoad(Kit& kit, Color load, float half, float brim, float width) {
  kit.Span(-half, half, brim - 0.1f, brim + 0.05f, width, load);
  kit.Barrel({0, brim + 0.05f, 0}, width * 0.9f, 0.7f, half * 1.8f, load);
  const Color lumps = Darker(load, 0.75f);
  for (int i = 0; i < 5; ++i) {
    const float z = -half * 0.7f + half * 0.35f * static_cast<float>(i), x = (i % 2 ? 0.35f : -0.3f) * width * 0.5f;
    kit.Ball({x, brim + 0.3f, z}, {0.5f, 0.3f, 0.6f}, lumps);
  }
}

// Ladders up both ends of a tall car, on the left of each end.
void EndLadders(Kit& kit, float half, float bottom, float top, float width) {
  for (float sign : {-1.0f, 1.0f}) {
    const float z = sign * (half + 0.04f), x = -sign * width * 0.35f;
    for (float rail : {-0.22f, 0.22f}) kit.Span(z - 0.03f, z + 0.03f, bottom, top, 0.05f, kSteel, x + rail);
    for (float y = bottom + 0.3f; y < top; y += 0.4f) kit.Span(z - 0.03f, z + 0.03f, y - 0.02f, y + 0.02f, 0.44f, kSteel, x);
  }
}

// The body of a passenger car: where its floor, windows and roof are and how it is fitted out.
// The doors stand where the passengers' doors open (content/passengers reads the same heights).
struct PassengerShape {
  float floor = 1.15f;
  float roof = 4.0f;
  float width = 3.0f;
  float pitch = 1.7f;      // one window bay
  int doors = 2;           // a side: two at the ends, or more spread along
  float endInset = 2.0f;   // windows start this far from the ends
  bool metro = false;      // benches along the walls, grab poles, wide sliding doors
  bool oldStyle = false;   // wooden panelling, buffers, paired doors with droplights
  bool gangways = true;    // bellows at both ends
  Color body, accent;
  // The tops of the window band and of the doorways.
  float Sill() const { return floor + (roof - floor) * 0.45f; }
  float Top() const { return floor + (roof - floor) * 0.78f; }
};

PassengerShape PassengerShapeOf(CarKind kind, int carSet, Color body, Color accent) {
  PassengerShape p;
  const bool small = kind == CarKind::SmallCoach;
  p.floor = kind == CarKind::SubwayCar ? 1.0f : 1.15f;
  p.roof = kind == CarKind::HighSpeedCoach ? 3.8f : (small ? 3.6f : 4.0f);
  p.width = kind == CarKind::SubwayCar ? 2.9f : (small ? 2.7f : 3.0f);
  p.pitch = kind == CarKind::HighSpeedCoach ? 2.4f : (kind == CarKind::SubwayCar ? 2.0f : 1.7f);
  p.doors = kind == CarKind::SubwayCar ? 4 : (small ? 3 : 2);
  p.endInset = small ? 0.8f : 2.0f;
  p.metro = kind == CarKind::SubwayCar;
  p.oldStyle = train::TraitsOfCarSet(carSet).oldCoach || small;
  p.gangways = !small;
  p.body = body;
  p.accent = accent;
  return p;
}

// Where the doors of a passenger car stand along it, as the passengers' doors open.
float PassengerDoorZ(const PassengerShape& p, float length, int door) {
  const float half = length * 0.5f;
  if (p.doors == 2) return door == 0 ? -half + 1.1f : half - 1.1f;
  return -half + length * (static_cast<float>(door) + 0.5f) / static_cast<float>(p.doors);
}

// Seats, lining, floor and lamps: what shows through the windows.
void PassengerInterior(Kit& kit, const PassengerShape& p, float z0, float z1, const std::vector<float>& bays) {
  const float w = p.width, inner = w * 0.5f - 0.12f;
  const Color lining = p.oldStyle ? Rgb(0.5f, 0.34f, 0.2f) : Rgb(0.85f, 0.85f, 0.82f);
  const Color seat = p.metro ? Rgb(0.2f, 0.35f, 0.55f) : (p.oldStyle ? Rgb(0.5f, 0.12f, 0.12f) : Rgb(0.15f, 0.24f, 0.5f));
  kit.Span(z0, z1, p.floor, p.floor + 0.1f, w - 0.2f, p.oldStyle ? kWood : Rgb(0.3f, 0.3f, 0.32f));
  kit.Span(z0, z1, p.roof - 0.1f, p.roof, w - 0.2f, kit.LampLit(Rgb(0.88f, 0.87f, 0.82f)));
  const std::shared_ptr<Material> lit = kit.LampLit(lining);
  for (float side : {-1.0f, 1.0f}) {
    kit.Span(z0, z1, p.floor + 0.1f, p.Sill(), 0.04f, lit, side * inner);
    kit.Span(z0, z1, p.Top(), p.roof - 0.1f, 0.04f, lit, side * inner);
  }
  // The lamps run down the ceiling, or in a row each side on a metro car.
  for (float x : p.metro ? std::vector<float>{-0.7f, 0.7f} : std::vector<float>{0.0f})
    kit.Span(z0 + 0.6f, z1 - 0.6f, p.roof - 0.16f, p.roof - 0.1f, 0.3f, kit.Lamp(), x);
  if (p.metro) {
    // Benches under the windows and a grab pole by every door.
    for (float side : {-1.0f, 1.0f}) {
      kit.Span(z0 + 0.5f, z1 - 0.5f, p.floor + 0.45f, p.floor + 0.58f, 0.5f, seat, side * (inner - 0.27f));
      kit.Span(z0 + 0.5f, z1 - 0.5f, p.floor + 0.58f, p.floor + 1.15f, 0.08f, seat, side * (inner - 0.04f));
    }
    for (float z : bays) kit.Upright({0, (p.floor + p.roof) * 0.5f, z}, 0.03f, p.roof - p.floor, kPolished);
    return;
  }
  // A pair of seats each side of the aisle in every window bay, facing the way of travel.
  const float seatWidth = w * 0.5f - 0.55f, seatX = inner - seatWidth * 0.5f - 0.02f;
  for (float z : bays)
    for (float side : {-1.0f, 1.0f}) {
      const float x = side * seatX;
      kit.Span(z - 0.3f, z + 0.25f, p.floor + 0.42f, p.floor + 0.56f, seatWidth, seat, x);
      kit.Span(z - 0.42f, z - 0.3f, p.floor + 0.1f, p.floor + 1.25f, seatWidth, seat, x);
      kit.Span(z - 0.44f, z - 0.28f, p.floor + 1.1f, p.floor + 1.28f, seatWidth * 0.9f,
               p.oldStyle ? Rgb(0.85f, 0.82f, 0.72f) : Darker(seat, 0.7f), x);
    }
}

// One side of the body at x: the walls, window frames and glass round the bays, and the doors.
void PassengerSide(Kit& kit, const PassengerShape& p, float z0, float z1, float side, const std::vector<float>& bays,
                   const std::vector<float>& doors) {
  const float sill = p.Sill(), top = p.Top(), x = side * (p.width * 0.5f - 0.05f);
  const Color frame = p.oldStyle ? Darker(p.body, 0.6f) : Rgb(0.2f, 0.2f, 0.22f);
  kit.Span(z0, z1, p.floor, sill, 0.1f, p.body, x);
  kit.Span(z0, z1, top, p.roof, 0.1f, p.body, x);
  // The frames' sill and head run the whole band; pillars stand between the panes.
  kit.Span(z0, z1, sill - 0.06f, sill, 0.14f, frame, x);
  kit.Span(z0, z1, top, top + 0.06f, 0.14f, frame, x);
  const float pane = p.pitch - 0.3f;
  float from = z0;
  for (float z : bays) {
    if (z - pane * 0.5f > from) {
      kit.Span(from, z - pane * 0.5f, sill, top, 0.12f, frame, x);
      kit.Span(from + 0.05f, z - pane * 0.5f - 0.05f, sill, top, 0.14f, p.body, x);
    }
    kit.Span(z - pane * 0.5f, z + pane * 0.5f, sill, top, 0.03f, kit.Glass(), x);
    from = z + pane * 0.5f;
  }
  kit.Span(from, z1, sill, top, 0.12f, frame, x);
  kit.Span(from + 0.05f, z1, sill, top, 0.14f, p.body, x);
  // The stripes under and over the windows.
  kit.Span(z0, z1, sill - 0.3f, sill - 0.12f, 0.15f, p.accent, x);
  kit.Span(z0, z1, top + 0.1f, top + 0.2f, 0.15f, p.accent, x);
  const Color door = Darker(p.body, 0.62f);
  const float leaf = p.metro ? 0.65f : 0.55f;
  for (float z : doors) {
    kit.Span(z - leaf, z + leaf, p.floor + 0.05f, top, 0.16f, door, x);
    kit.Span(z - leaf * 0.6f, z + leaf * 0.6f, sill + 0.1f, top - 0.12f, 0.18f, kGlass, x);
    if (p.metro) {
      kit.Span(z - 0.02f, z + 0.02f, p.floor + 0.05f, top, 0.19f, kIron, x);  // where the leaves meet
    } else {
      kit.Box({x + side * 0.1f, sill - 0.2f, z + leaf * 0.65f}, {0.05f, 0.05f, 0.14f}, kPolished);
    }
    // The step under the door.
    kit.Span(z - leaf, z + leaf, p.floor - 0.45f, p.floor - 0.35f, 0.2f, kIron, side * (p.width * 0.5f - 0.02f));
  }
}

void PassengerCar(Kit& kit, const PassengerShape& p, float length) {
  const float half = length * 0.5f, z0 = -half + 0.3f, z1 = half - 0.3f, w = p.width;
  std::vector<float> doors;
  for (int d = 0; d < p.doors; ++d) doors.push_back(PassengerDoorZ(p, length, d));
  // Window bays along the band, none where a door stands.
  std::vector<float> bays;
  for (float z = -half + p.endInset + p.pitch * 0.5f; z < half - p.endInset - p.pitch * 0.4f; z += p.pitch) {
    const bool clear = std::none_of(doors.begin(), doors.end(),
                                    [&](float d) { return std::fabs(d - z) < p.pitch * 0.5f + (p.metro ? 0.6f : 0.5f); });
    if (clear) bays.push_back(z);
  }
  for (float side : {-1.0f, 1.0f}) PassengerSide(kit, p, z0, z1, side, bays, doors);
  PassengerInterior(kit, p, z0, z1, p.metro ? doors : bays);
  // The ends, each with its door through to the next car, and the curved roof.
  for (float sign : {-1.0f, 1.0f}) {
    kit.Span(sign * z1 - 0.05f, sign * z1 + 0.05f, p.floor, p.roof, w, p.body);
    kit.Span(sign * z1 - 0.07f, sign * z1 + 0.07f, p.floor + 0.05f, p.Top() + 0.1f, 0.8f, Darker(p.body, 0.55f));
  }
  kit.Span(z0, z1, p.roof, p.roof + 0.05f, w * 0.98f, p.body);
  kit.Barrel({0, p.roof, 0}, w * 0.96f, 0.6f, z1 - z0, Darker(p.body, 0.75f));
  if (!p.metro) kit.Span(-half * 0.6f, half * 0.6f, p.roof + 0.28f, p.roof + 0.34f, 0.4f, Darker(p.body, 0.6f));  // vents
  if (p.gangways)
    for (float sign : {-1.0f, 1.0f})
      for (int fold = 0; fold < 3; ++fold) {
        const float z = sign * (z1 + 0.05f + 0.08f * static_cast<float>(fold));
        kit.Span(z - 0.04f, z + 0.04f, p.floor + 0.1f, p.roof - 0.15f, fold % 2 ? 1.25f : 1.35f, Rgb(0.09f, 0.09f, 0.1f));
      }
  // Under the floor: battery and equipment boxes between the bogies.
  for (float sign : {-1.0f, 1.0f})
    kit.Span(sign * half * 0.12f, sign * half * 0.45f, p.floor - 0.85f, p.floor - 0.3f, w * 0.6f, kIron);
  const bool small = p.doors == 3 && !p.metro;
  Underframe(kit, half, w * 0.9f, p.floor, kStandardGauge, small ? 1 : 2, small ? 2.2f : 3.0f, p.oldStyle);
}

VehicleModel MakeCar(ModelLibrary& library, int carSet, int position) {
  Kit kit(library);
  const CarSetLook& look = CarSetLookAt(carSet);
  const CarKind kind = CarKindAt(carSet, position);
  const float length = CarLength(kind);
  const float half = length * 0.5f;
  const float gauge = kStandardGauge;
  const float width = 3.0f;
  const Color body = look.randomColours ? MixedColour(carSet, position) : look.body;
  const Color accent = look.accent;

  switch (kind) {
    case CarKind::Coach:
    case CarKind::HighSpeedCoach:
    case CarKind::SubwayCar:
    case CarKind::SmallCoach:
      PassengerCar(kit, PassengerShapeOf(kind, carSet, body, accent), length);
      break;
    case CarKind::Box: {
      kit.Span(-half, half, 1.25f, 4.2f, width, body);
      kit.Span(-half + 0.1f, half - 0.1f, 4.2f, 4.35f, width * 0.95f, Darker(body, 0.8f));
      for (float z = -half + 0.8f; z < half - 0.5f; z += 1.3f) kit.Span(z - 0.06f, z + 0.06f, 1.3f, 4.15f, width + 0.06f, Darker(body, 0.85f));
      kit.Span(-1.6f, 1.6f, 1.35f, 3.95f, width + 0.1f, Darker(body, 0.7f));
      kit.Span(-half + 1.0f, -half + 3.0f, 3.0f, 3.6f, width + 0.12f, accent);
      // The sliding door's rails and handles, the roof walk and the ladders at the corners.
      for (float y : {1.3f, 4.0f}) kit.Span(-3.4f, 1.8f, y - 0.05f, y + 0.05f, width + 0.16f, kIron);
      for (float z : {-1.4f, 1.4f}) kit.Span(z - 0.04f, z + 0.04f, 2.0f, 3.2f, width + 0.18f, kSteel);
      kit.Span(-half + 0.2f, half - 0.2f, 4.35f, 4.42f, 0.6f, kSteel);
      EndLadders(kit, half, 1.3f, 4.2f, width);
      Underframe(kit, half, width * 0.95f, 1.25f, gauge, 2, 2.0f);
      break;
    }
    case CarKind::Tank: {
      kit.Span(-half, half, 1.1f, 1.3f, width * 0.9f, kIron);
      kit.AlongZ({0, 2.6f, 0}, 1.35f, length - 1.8f, body);
      for (float sign : {1.0f, -1.0f}) kit.Ball({0, 2.6f, sign * (half - 0.9f)}, {2.7f, 2.7f, 1.0f}, body);
      kit.Upright({0, 4.05f, 0}, 0.45f, 0.4f, Darker(body, 0.8f));
      kit.Span(-2.0f, 2.0f, 3.95f, 4.0f, 1.2f, accent);
      kit.Span(-half + 1.0f, half - 1.0f, 2.5f, 2.7f, 2.76f, accent);
      // Bands holding the barrel down, the platform round the dome with its rail, a ladder up.
      for (float z : {-half * 0.55f, half * 0.55f}) kit.Span(z - 0.06f, z + 0.06f, 1.3f, 2.6f, 2.78f, kIron);
      kit.Span(-1.2f, 1.2f, 1.4f, 1.48f, width, kSteel);
      for (float side : {-1.0f, 1.0f}) {
        kit.Span(-1.2f, 1.2f, 2.5f, 2.55f, 0.05f, kSteel, side * width * 0.5f);
        for (float z : {-1.15f, 1.15f}) kit.Span(z - 0.03f, z + 0.03f, 1.48f, 2.55f, 0.05f, kSteel, side * width * 0.5f);
        for (float y = 1.6f; y < 3.9f; y += 0.4f) kit.Span(0.3f, 0.7f, y - 0.02f, y + 0.02f, 0.05f, kSteel, side * 1.45f);
      }
      Underframe(kit, half, width * 0.9f, 1.1f, gauge, 2, 1.8f);
      break;
    }
    case CarKind::Flat:
    case CarKind::Lumber:
    case CarKind::Beam:
    case CarKind::TreeRack:
    case CarKind::Tractors: {
      kit.Span(-half, half, 1.1f, 1.45f, width, body);
      if (kind == CarKind::Flat)
        for (float z = -half + 1.0f; z < half; z += 2.0f)
          for (float side : {-1.0f, 1.0f}) kit.Span(z, z + 0.15f, 1.45f, 2.0f, 0.15f, accent, side * width * 0.45f);
      if (kind == CarKind::Lumber) {
        // Three strapped bundles between end bulkheads, under the engines' cab windows.
        for (float sign : {1.0f, -1.0f}) kit.Span(sign * (half - 0.35f) - 0.12f, sign * (half - 0.35f) + 0.12f, 1.45f, 2.6f, width * 0.95f, kIron);
        const float bundle = (length - 1.6f) / 3.0f;
        for (int b = 0; b < 3; ++b) {
          const float z0 = -half + 0.7f + bundle * static_cast<float>(b) + 0.1f, z1 = z0 + bundle - 0.2f;
          kit.Span(z0, z1, 1.55f, 2.4f, width * 0.86f, accent);
          kit.Span(z0, z1, 2.4f, 2.42f, width * 0.8f, Darker(accent, 0.8f));
          for (float z : {z0 + 0.4f, z1 - 0.4f}) kit.Span(z - 0.04f, z + 0.04f, 1.5f, 2.45f, width * 0.88f, kSteel);
          kit.Span(z0, z1, 1.45f, 1.55f, width * 0.6f, kWood);  // dunnage under the bundle
        }
      }
      if (kind == CarKind::Beam) {
        for (int layer = 0; layer < 3; ++layer)
          for (float x : {-0.9f, 0.0f, 0.9f}) {
            const float y = 1.55f + 0.4f * static_cast<float>(layer);
            kit.Span(-half + 0.8f, half - 0.8f, y, y + 0.08f, 0.7f, accent, x);
            kit.Span(-half + 0.8f, half - 0.8f, y, y + 0.35f, 0.08f, accent, x);
          }
        for (float z : {-half + 2.0f, 0.0f, half - 2.0f}) kit.Span(z - 0.12f, z + 0.12f, 1.45f, 1.55f, width * 0.95f, kWood);
      }
      if (kind == CarKind::TreeRack) {
        kit.Span(-half + 0.5f, half - 0.5f, 1.45f, 4.6f, 0.25f, body);
        kit.Span(-half + 0.5f, half - 0.5f, 4.6f, 4.8f, width * 0.9f, body);
        for (int layer = 0; layer < 5; ++layer)
          for (float side : {-1.0f, 1.0f})
            for (int r = 0; r < 2; ++r) {
              const float x = side * (0.45f + 0.55f * static_cast<float>(r));
              kit.AlongZ({x, 1.75f + 0.55f * static_cast<float>(layer), 0}, 0.27f, length - 1.6f, r == 0 ? accent : Darker(accent, 0.8f));
            }
      }
      if (kind == CarKind::Tractors) {
        for (float z : {-half * 0.5f, half * 0.5f}) {
          kit.Span(z - 1.6f, z + 1.4f, 2.1f, 2.8f, 1.2f, accent);
          kit.Span(z - 1.5f, z - 0.2f, 2.8f, 3.9f, 1.3f, Darker(accent, 0.8f));
          kit.Span(z - 1.4f, z - 0.3f, 3.2f, 3.8f, 1.35f, kGlass);
          for (float side : {-1.0f, 1.0f}) {
            kit.AcrossX({side * 0.85f, 2.3f, z - 0.9f}, 0.8f, 0.45f, kIron);
            kit.AcrossX({side * 0.7f, 1.9f, z + 1.0f}, 0.45f, 0.3f, kIron);
          }
        }
      }
      Underframe(kit, half, width * 0.95f, 1.1f, gauge, 2, 2.0f);
      break;
    }
    case CarKind::Hopper:
    case CarKind::Ore:
    case CarKind::Grain: {
      const float top = kind == CarKind::Ore ? 3.4f : (kind == CarKind::Grain ? 4.2f : 3.8f);
      kit.Span(-half + 0.4f, half - 0.4f, 1.9f, top, width, body);
      for (float sign : {1.0f, -1.0f})
        kit.Box({0, 1.85f, sign * length * 0.22f}, {width * 0.8f, 0.7f, length * 0.18f}, Darker(body, 0.8f), {sign * 30.0f, 0, 0});
      for (float z = -half + 1.0f; z < half - 0.8f; z += 1.4f) kit.Span(z - 0.06f, z + 0.06f, 1.9f, top, width + 0.06f, Darker(body, 0.8f));
      if (kind == CarKind::Grain) {
        kit.AlongZ({0, top - 0.2f, 0}, width * 0.5f, length - 0.8f, body);
        kit.Span(-half + 1.0f, half - 1.0f, top + 0.9f, top + 1.05f, 0.6f, accent);
      } else {
        OpenLoad(kit, kind == CarKind::Ore ? accent : HopperLoad(carSet, position), half - 0.6f, top, width * 0.88f);
      }
      EndLadders(kit, half - 0.4f, 1.3f, top, width);
      Underframe(kit, half, width * 0.9f, 1.2f, gauge, kind == CarKind::Ore ? 1 : 2, 1.7f);
      break;
    }
    case CarKind::DoubleStack: {
      kit.Span(-half, half, 0.8f, 1.4f, width, body);
      kit.Span(-half, half, 0.5f, 0.8f, width * 0.8f, body);
      const bool mixed = train::TraitsOfCarSet(carSet).mixedContainers;
      const Color lower = look.randomColours || mixed ? MixedColour(carSet, position) : accent;
      const Color upper = mixed ? MixedColour(carSet, position + 3) : Darker(accent, 0.6f);
      kit.Span(-half + 1.0f, half - 1.0f, 0.9f, 3.5f, 2.5f, lower);
      kit.Span(-half + 0.6f, half - 0.6f, 3.5f, 6.1f, 2.5f, upper);
      for (float z = -half + 1.5f; z < half - 1.0f; z += 0.9f) {
        kit.Span(z - 0.05f, z + 0.05f, 1.0f, 3.4f, 2.56f, Darker(lower, 0.75f));
        kit.Span(z - 0.05f, z + 0.05f, 3.6f, 6.0f, 2.56f, Darker(upper, 0.75f));
      }
      for (float z : {-half + 2.2f, half - 2.2f}) Bogie(kit, z, 2, 0.42f, gauge, kIron);
      break;
    }
    case CarKind::AutoRack: {
      kit.Span(-half, half, 1.2f, 1.5f, width, kIron);
      kit.Span(-half + 0.2f, half - 0.2f, 1.5f, 5.8f, width, body);
      kit.Span(-half + 0.2f, half - 0.2f, 5.8f, 6.0f, width * 0.96f, Darker(body, 0.8f));
      for (float z = -half + 0.6f; z < half - 0.4f; z += 0.55f) kit.Span(z - 0.12f, z + 0.12f, 1.7f, 5.6f, width + 0.05f, Darker(body, 0.75f));
      kit.Span(-half + 0.2f, half - 0.2f, 5.3f, 5.6f, width + 0.08f, accent);
      for (float z : {-half + 2.8f, half - 2.8f}) Bogie(kit, z, 2, 0.42f, gauge, kIron);
      EndGear(kit, half, 1.0f, width, false);
      EndGear(kit, -half, -1.0f, width, false);
      break;
    }
    case CarKind::Crane: {
      kit.Span(-half, half, 1.1f, 1.5f, width, kIron);
      kit.Span(-half * 0.6f, half * 0.2f, 1.5f, 3.8f, width * 0.9f, body);
      kit.Span(-half * 0.6f, half * 0.2f, 3.8f, 4.0f, width * 0.95f, Darker(body, 0.7f));
      kit.Span(-half * 0.6f + 0.2f, -half * 0.6f + 1.6f, 2.4f, 3.4f, width * 0.92f, kGlass);
      kit.Span(-half * 0.6f - 1.2f, -half * 0.6f, 1.5f, 3.0f, width * 0.8f, kIron);
      // The jib, its hook and cable turn: the crane's own objects (content/consist), not the car's.
      Underframe(kit, half, width * 0.95f, 1.1f, gauge, 2, 2.0f);
      break;
    }
    case CarKind::ToyCoach: {
      kit.Span(-half + 0.3f, half - 0.3f, 1.0f, 3.0f, 2.6f, body);
      kit.AlongZ({0, 3.0f, 0}, 1.35f, length - 0.4f, accent);
      kit.Span(-half + 0.25f, half - 0.25f, 0.9f, 3.05f, 2.5f, accent);
      kit.Span(-half + 0.3f, half - 0.3f, 1.0f, 3.0f, 2.62f, body);
      for (float z = -half + 1.2f; z < half - 0.8f; z += 1.5f) kit.Span(z - 0.45f, z + 0.45f, 1.9f, 2.7f, 2.66f, kGlass);
      Underframe(kit, half, 2.4f, 0.9f, gauge, 1, 1.3f);
      break;
    }
    case CarKind::ToyCrane: {
      kit.Span(-half, half, 0.9f, 1.3f, 2.6f, body);
      kit.Span(-1.2f, 1.0f, 1.3f, 2.8f, 2.0f, accent);
      kit.Box({0, 3.0f, 1.5f}, {0.4f, 0.4f, 4.0f}, body, {-30, 0, 0});
      kit.Ball({0, 1.8f, half - 0.4f}, {0.4f, 0.4f, 0.4f}, kIron);
      Underframe(kit, half, 2.4f, 0.9f, gauge, 1, 1.3f);
      break;
    }
    case CarKind::CameraDolly:
      break;
  }
  return kit.Finish(std::string(train::kCarSets[static_cast<size_t>(std::clamp(carSet, 0, train::kCarSetCount - 1))].name) +
                    std::to_string(position));
}

// ---------------------------------------------------------------------------------------------
// Cab interiors (in the engine's space, at the driving position)

VehicleModel MakeCabInterior(ModelLibrary& library, const RosterRow& row) {
  Kit kit(library);
  const EngineLayout at = EngineLayoutFor(row);
  const float z = at.Front - 2.0f;
  const float w = at.Width * 0.85f;
  kit.Span(z - 1.6f, z + 1.0f, 1.3f, 1.4f, w, Rgb(0.25f, 0.22f, 0.2f));
  kit.Span(z + 0.4f, z + 1.0f, 1.4f, 2.45f, w, Rgb(0.3f, 0.32f, 0.3f));
  kit.Box({-w * 0.25f, 2.5f, z + 0.6f}, {0.9f, 0.08f, 0.6f}, Rgb(0.1f, 0.1f, 0.1f), {-15, 0, 0});
  for (float x : {-0.5f, -0.2f, 0.1f}) kit.Upright({x - w * 0.1f, 2.6f, z + 0.7f}, 0.06f, 0.25f, Rgb(0.8f, 0.1f, 0.1f));
  kit.Span(z - 1.2f, z - 0.6f, 1.4f, 2.0f, 0.6f, Rgb(0.15f, 0.2f, 0.35f), -w * 0.25f);
  kit.Span(z - 1.6f, z - 1.5f, 1.4f, at.Height - 0.3f, w, Rgb(0.5f, 0.5f, 0.48f));
  return kit.Finish(row.Id + "Cab");
}

}  // namespace

// ---------------------------------------------------------------------------------------------

EngineLayout EngineLayoutFor(const RosterRow& row) {
  EngineLayout at;
  const int index = std::clamp(row.Index, 0, train::kRosterSize - 1);
  const float rosterLength = LeadingNumber(row.Length, 18.0f);
  at.Width = std::clamp(LeadingNumber(row.Width, 3.1f), 1.2f, 3.5f);
  at.Height = std::clamp(LeadingNumber(row.Height, 4.3f), 1.5f, 5.2f);
  at.Gauge = kStandardGauge * row.TrackWidth;
  // The consist puts the first car's coupler ten units less SizeOffset behind the engine's
  // point, and reaches forward FrontCouplingDistance less the coupler's own four units: the body
  // fills exactly that space, so engine and cars meet at their couplers.
  at.Front = std::max(1.0f, row.FrontCouplingDistance - 4.0f);
  at.Rear = std::max(1.0f, 10.0f - row.SizeOffset);
  const int tender = train::kEngineConsist[static_cast<size_t>(index)].tender;
  if (tender != train::kNone) {
    at.HasTender = true;
    at.TenderCentre = consist::kTenderSpacing;
    // With a tender the cars are pushed back by the tender spacing less the engine's tender gap.
    const float carsFrom = consist::kTenderSpacing + at.Rear - consist::TenderGapFor(index, 0.0f);
    const float roomy = 2.0f * (carsFrom - at.TenderCentre);
    const float share = row.Kids ? 3.2f : std::max(4.0f, rosterLength * 0.38f);
    at.TenderLength = std::clamp(roomy, 3.0f, share);
    at.Rear = std::max(1.0f, at.TenderCentre - at.TenderLength * 0.5f - 0.3f);
    // The roster's length covers engine and tender together.
    const float tenderBack = at.TenderCentre + at.TenderLength * 0.5f;
    if (!row.Kids) at.Front = std::max(2.5f, rosterLength - tenderBack);
  }
  const EngineStyle style = kEngineLooks[static_cast<size_t>(index)].style;
  if (style == EngineStyle::HandCar || style == EngineStyle::Rocket) {
    // Too small for the couplers the table gives: the vehicle keeps its own size, centred.
    at.Front = at.Rear = rosterLength * 0.5f;
  }
  return at;
}

CarKind CarKindAt(int carSet, int position) {
  const CarSetLook& look = CarSetLookAt(carSet);
  const int count = std::max(1, look.kindCount);
  return look.kinds[static_cast<size_t>(std::max(0, position) % count)];
}

namespace {

// The light the lamps give off, and what the surfaces they light give back.
Color LampGlow() { return Rgb(0.95f, 0.85f, 0.6f); }
Color LampLitGlow(Color colour) { return Rgb(colour.r * 0.45f, colour.g * 0.4f, colour.b * 0.3f); }

uint32_t ColourKey(Color colour) {
  auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
}

}  // namespace

std::shared_ptr<Material> ModelLibrary::Paint(Color colour) {
  const uint32_t key = ColourKey(colour);
  auto& paint = paints_[key];
  if (!paint) {
    paint = std::make_shared<Material>(colour);
    paint->name = "TrainPaint" + std::to_string(key);
  }
  return paint;
}

std::shared_ptr<Material> ModelLibrary::Glass() {
  if (!glass_) {
    glass_ = std::make_shared<Material>(Color{0.45f, 0.55f, 0.62f, 0.35f}, ShaderKind::Transparent);
    glass_->name = "TrainGlass";
  }
  return glass_;
}

std::shared_ptr<Material> ModelLibrary::Lamp() {
  if (!lamp_) {
    lamp_ = std::make_shared<Material>(Rgb(1.0f, 0.95f, 0.8f));
    lamp_->emissionColor = lampsLit_ ? LampGlow() : Color::black();
    lamp_->name = "TrainLamp";
  }
  return lamp_;
}

std::shared_ptr<Material> ModelLibrary::LampLit(Color colour) {
  const uint32_t key = ColourKey(colour);
  auto& lit = lampLit_[key];
  if (!lit) {
    lit = std::make_shared<Material>(colour);
    lit->emissionColor = lampsLit_ ? LampLitGlow(colour) : Color::black();
    lit->name = "TrainLampLit" + std::to_string(key);
  }
  return lit;
}

void ModelLibrary::LightLamps(bool on) {
  lampsLit_ = on;
  if (lamp_) lamp_->emissionColor = on ? LampGlow() : Color::black();
  for (auto& [key, lit] : lampLit_) lit->emissionColor = on ? LampLitGlow(lit->color) : Color::black();
}

const VehicleModel& ModelLibrary::Engine(const RosterRow& row) {
  auto& model = models_[{0, row.Index, 0}];
  if (!model.Shape) model = MakeEngine(*this, row);
  return model;
}

const VehicleModel& ModelLibrary::Tender(const RosterRow& engineRow) {
  auto& model = models_[{1, engineRow.Index, 0}];
  if (!model.Shape) model = MakeTender(*this, engineRow);
  return model;
}

const VehicleModel& ModelLibrary::Car(int carSet, int position) {
  const CarSetLook& look = CarSetLookAt(carSet);
  // Cars that look alike share one model; a mixed set's cars each have their own.
  const bool ownModel = look.randomColours || train::TraitsOfCarSet(carSet).mixedContainers;
  const int key = ownModel ? position : position % std::max(1, look.kindCount);
  auto& model = models_[{2, carSet, key}];
  if (!model.Shape) model = MakeCar(*this, carSet, position);
  return model;
}

const VehicleModel& ModelLibrary::CabInterior(const RosterRow& row) {
  auto& model = models_[{3, row.Index, 0}];
  if (!model.Shape) model = MakeCabInterior(*this, row);
  return model;
}

}  // namespace fp::content

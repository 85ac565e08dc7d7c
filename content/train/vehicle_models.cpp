#include "content/train/vehicle_models.h"

#include "content/train/engine_shapes.h"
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
constexpr Color kPorcelain = Rgb(0.82f, 0.8f, 0.74f);
constexpr Color kStainless = Rgb(0.72f, 0.74f, 0.76f);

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
  void Span(float z0, float z1, float y0, float y1, float width, const std::shared_ptr<Material>& material,
            float x = 0.0f) {
    pieces_.Add(UnitBox(), {x, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f}, Quaternion::identity(), {width, y1 - y0, z1 - z0},
                material);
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
  void Ball(Vector3 centre, Vector3 size, Color colour) {
    Add(UnitBall(), centre, Quaternion::identity(), size, colour);
  }
  // A mesh of its own (a turned or lofted shape), placed, scaled and turned (degrees).
  void Shape(const std::shared_ptr<Mesh>& mesh, Vector3 at, Vector3 scale, Color colour, Vector3 euler = {}) {
    Add(mesh, at, Quaternion::Euler(euler), scale, colour);
  }
  // A lamp facing ahead (sign +1) or behind (-1): its housing and a lens that glows.
  void Lamp(Vector3 at, float radius, float sign, Color glow) {
    AlongZ(at, radius * 1.3f, 0.2f, kIron);
    Place(UnitCylinder(), at + Vector3{0, 0, sign * 0.1f}, Quaternion::Euler(90, 0, 0), {radius * 2, 0.04f, radius * 2},
          library_.Glow(glow));
  }
  // A box that gives off its own light (a destination sign, a lit number board).
  void Lit(Vector3 centre, Vector3 size, Color glow) {
    Place(UnitBox(), centre, Quaternion::identity(), size, library_.Glow(glow));
  }
  // A window through both sides of a body `width` across: the glass just outside the sides and a
  // frame standing proud of it.
  void Window(float z0, float z1, float y0, float y1, float width, Color frame, float x = 0.0f) {
    constexpr float kBar = 0.07f;
    Span(z0, z1, y0, y1, width + 0.04f, kGlass, x);
    Span(z0 - kBar, z1 + kBar, y1, y1 + kBar, width + 0.08f, frame, x);
    Span(z0 - kBar, z1 + kBar, y0 - kBar, y0, width + 0.08f, frame, x);
    for (float z : {z0 - kBar * 0.5f, z1 + kBar * 0.5f})
      Span(z - kBar * 0.5f, z + kBar * 0.5f, y0, y1, width + 0.08f, frame, x);
  }
  // A line of text painted on both sides of a body `width` across, centred at z, its letters
  // `height` tall from y up; it reads from the back to the front on the right-hand side and
  // from the front to the back on the left, as a spotter on either side reads it.
  void Letters(std::string_view text, float width, float z, float y, float height, Color colour) {
    if (text.empty()) return;
    const std::shared_ptr<Mesh> line = LetteringMesh(text);
    const float half = LetteringLength(text) * height * 0.5f, x = width * 0.5f + 0.03f;
    Add(line, {x, y, z - half}, Quaternion::identity(), {1, height, height}, colour, true);
    Add(line, {-x, y, z + half}, Quaternion::Euler(0, 180, 0), {1, height, height}, colour, true);
  }
  // Lining: a thin painted rectangle on both sides of a body `width` across.
  void Lining(float z0, float z1, float y0, float y1, float width, Color colour) {
    constexpr float kLine = 0.05f;
    for (float y : {y1 - kLine, y0})
      Add(UnitBox(), {0, y + kLine * 0.5f, (z0 + z1) * 0.5f}, Quaternion::identity(), {width + 0.03f, kLine, z1 - z0},
          colour, true);
    for (float z : {z0, z1 - kLine})
      Add(UnitBox(), {0, (y0 + y1) * 0.5f, z + kLine * 0.5f}, Quaternion::identity(), {width + 0.03f, y1 - y0, kLine},
          colour, true);
  }
  // A curved roof over z0..z1: a flattened drum `rise` high whose widest line lies at y.
  void Roof(float z0, float z1, float y, float width, float rise, Color colour) {
    Add(UnitCylinder(), {0, y, (z0 + z1) * 0.5f}, Quaternion::Euler(90, 0, 0), {width, z1 - z0, rise * 2.0f}, colour);
  }

  // From now on the kit also gathers the far look: every piece but those smaller than a hand
  // and the painted text.
  void KeepFarLook() { farLook_ = true; }

  // The merged model.
  VehicleModel Finish(const std::string& name) {
    VehicleModel model;
    if (pieces_.empty()) return model;
    pieces_.MergeInto(model, name);
    if (farLook_ && farPieces_ < pieceCount_) {
      VehicleModel far;
      far_.MergeInto(far, name + " Far");
      model.FarShape = far.Shape;
      model.FarMaterials = std::move(far.Materials);
      model.FarDistance = kFarLook;
      VehicleModel shadow;
      shadow_.MergeInto(shadow, name + " Shadow");
      model.ShadowShape = shadow.Shape;
    }
    if (!gear_.Tyre) gear_.Tyre = library_.Paint(kIron);
    if (!gear_.Hub) gear_.Hub = library_.Paint(kSteel);
    if (!gear_.Rod) gear_.Rod = library_.Paint(kPolished);
    if (!gear_.Crew) gear_.Crew = library_.Paint(Rgb(0.2f, 0.27f, 0.45f));
    if (!gear_.Skin) gear_.Skin = library_.Paint(Rgb(0.85f, 0.66f, 0.52f));
    model.Gear = std::move(gear_);
    return model;
  }

 private:
  // At 1280x720 a unit is some 620 / distance pixels: beyond 70 units a hand's breadth is a few
  // pixels, and the details it leaves out would only shimmer.
  static constexpr float kFarLook = 70.0f;
  static constexpr float kDetail = 0.45f;  // pieces smaller than this every way are details

  void Add(const std::shared_ptr<Mesh>& mesh, Vector3 centre, Quaternion rotation, Vector3 scale, Color colour,
           bool detail = false) {
    Place(mesh, centre, rotation, scale, library_.Paint(colour), detail);
  }
  void Place(const std::shared_ptr<Mesh>& mesh, Vector3 centre, Quaternion rotation, Vector3 scale,
             std::shared_ptr<Material> material, bool detail = false) {
    ++pieceCount_;
    const Vector3 size = Vector3::Scale(mesh->bounds.size(), scale);
    detail = detail || std::max({std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)}) < kDetail;
    if (farLook_ && !detail) {
      far_.Add(mesh, centre, rotation, scale, material);
      shadow_.Add(mesh, centre, rotation, scale, library_.Paint(kIron));
      ++farPieces_;
    }
    pieces_.Add(mesh, centre, rotation, scale, std::move(material));
  }

  ModelLibrary& library_;
  ModelPieces pieces_, far_, shadow_;
  bool farLook_ = false;
  int pieceCount_ = 0, farPieces_ = 0;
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
    kit.Box({side * (gauge * 0.5f + 0.16f), wheelRadius + 0.05f, z},
            {0.12f, wheelRadius * 1.1f, span + wheelRadius * 2.2f}, frame);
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

// A ribbed roof insulator standing along +Y.
const std::shared_ptr<Mesh>& InsulatorShape() {
  static const std::shared_ptr<Mesh> mesh = TurnedShape({{0.6f, 0.0f},
                                                         {0.6f, 0.15f},
                                                         {1.0f, 0.2f},
                                                         {0.6f, 0.35f},
                                                         {1.0f, 0.45f},
                                                         {0.6f, 0.6f},
                                                         {1.0f, 0.7f},
                                                         {0.6f, 0.85f},
                                                         {0.6f, 1.0f}},
                                                        10);
  return mesh;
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
    // The frame stands on ribbed insulators, the line to the roof's breaker on one more.
    for (float side : {-0.7f, 0.7f})
      for (float end : {-0.55f, 0.55f})
        kit.Shape(InsulatorShape(), {side, roof, z + end}, {0.09f, 0.26f, 0.09f}, kPorcelain);
    kit.Shape(InsulatorShape(), {0, roof, z - 1.1f}, {0.08f, 0.3f, 0.08f}, kPorcelain);
    kit.Span(z - 1.1f, z - 0.7f, roof + 0.28f, roof + 0.32f, 0.05f, kPolished);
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

// ---------------------------------------------------------------------------------------------
// Engines

struct EngineParts {
  const RosterRow& row;
  const EngineLayout& at;
  Livery paint;
  WheelArrangement wheels;  // of the leading vehicle of the unit
};

// ---------------------------------------------------------------------------------------------
// Turned shapes of the engines (profiles of radius and height, turned about their axis), made
// once per process.

const std::shared_ptr<Mesh>& DomeShape() {
  static const std::shared_ptr<Mesh> mesh = TurnedShape(
      {{1.0f, 0.0f}, {0.8f, 0.12f}, {0.66f, 0.3f}, {0.64f, 0.62f}, {0.52f, 0.84f}, {0.3f, 0.97f}, {0.0f, 1.0f}});
  return mesh;
}
const std::shared_ptr<Mesh>& ChimneyShape(Chimney kind) {
  static const std::array<std::shared_ptr<Mesh>, 5> meshes{
      TurnedShape({{0.8f, 0.0f}, {0.8f, 0.84f}, {1.0f, 0.86f}, {1.0f, 1.0f}, {0.78f, 1.0f}}),
      TurnedShape({{1.2f, 0.0f},
                   {0.82f, 0.14f},
                   {0.74f, 0.32f},
                   {0.74f, 0.7f},
                   {0.9f, 0.8f},
                   {1.02f, 0.9f},
                   {1.02f, 1.0f},
                   {0.8f, 1.0f}}),
      TurnedShape({{0.55f, 0.0f}, {0.55f, 0.42f}, {1.7f, 0.86f}, {1.7f, 1.0f}, {1.45f, 1.0f}}),
      TurnedShape({{0.55f, 0.0f}, {0.55f, 0.4f}, {1.6f, 0.72f}, {0.95f, 1.0f}, {0.75f, 1.0f}}),
      TurnedShape({{0.9f, 0.0f}, {0.9f, 1.0f}, {0.7f, 1.0f}}),
  };
  return meshes[static_cast<size_t>(kind)];
}
// A buffer: its stock, the plunger and a slightly domed head, standing along +Y.
const std::shared_ptr<Mesh>& BufferShape() {
  static const std::shared_ptr<Mesh> mesh = TurnedShape({{0.55f, 0.0f},
                                                         {0.55f, 0.5f},
                                                         {0.55f, 0.5f},
                                                         {0.35f, 0.5f},
                                                         {0.35f, 0.8f},
                                                         {0.35f, 0.8f},
                                                         {1.0f, 0.82f},
                                                         {1.0f, 0.94f},
                                                         {0.6f, 1.0f},
                                                         {0.0f, 1.0f}});
  return mesh;
}
const std::shared_ptr<Mesh>& BellShape() {
  static const std::shared_ptr<Mesh> mesh =
      TurnedShape({{1.0f, 0.0f}, {0.92f, 0.12f}, {0.62f, 0.45f}, {0.52f, 0.85f}, {0.25f, 1.0f}, {0.0f, 1.0f}});
  return mesh;
}
// A boiler that tapers from its firebox end (y = 0) to the smokebox (y = 1).
const std::shared_ptr<Mesh>& TaperedBoilerShape() {
  static const std::shared_ptr<Mesh> mesh = TurnedShape({{1.0f, 0.0f}, {0.97f, 0.35f}, {0.84f, 1.0f}}, 24);
  return mesh;
}
// A streamlined nose cone on a smokebox front (base at y = 0, tip at y = 1).
const std::shared_ptr<Mesh>& NoseConeShape() {
  static const std::shared_ptr<Mesh> mesh =
      TurnedShape({{1.0f, 0.0f}, {0.96f, 0.3f}, {0.8f, 0.62f}, {0.52f, 0.88f}, {0.3f, 1.0f}}, 24);
  return mesh;
}

constexpr Color kLampWhite = Rgb(1.0f, 0.95f, 0.8f);
constexpr Color kMarkerRed = Rgb(0.95f, 0.1f, 0.05f);

// Lettering that stands out from the paint behind it: the livery's trim, unless that is too
// close to the body, then white or black.
Color LetterColour(Color body, Color trim) {
  auto luma = [](Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
  if (std::fabs(luma(trim) - luma(body)) > 0.25f) return trim;
  return luma(body) > 0.5f ? Rgb(0.08f, 0.08f, 0.1f) : Rgb(0.95f, 0.93f, 0.85f);
}

// Buffers on their beam at one end (sign +1 front, -1 rear), heads facing out.
void Buffers(Kit& kit, float z, float sign, float width, float y = 1.05f) {
  kit.Box({0, y, z - sign * 0.12f}, {width * 0.85f, 0.45f, 0.24f}, kBufferRed);
  for (float side : {-1.0f, 1.0f})
    kit.Shape(BufferShape(), {side * 0.85f, y, z}, {0.2f, 0.5f, 0.2f}, kIron, {sign * 90.0f, 0, 0});
  kit.Box({0, y, z + sign * 0.06f}, {0.16f, 0.12f, 0.16f}, kIron);  // the screw coupling's hook
}

// A knuckle coupler at one end, with its cut lever across the end sill.
void Coupler(Kit& kit, float z, float sign, float width, float y = 1.0f) {
  kit.Box({0, y, z + sign * 0.2f}, {0.3f, 0.26f, 0.5f}, kIron);
  kit.Box({0, y, z + sign * 0.5f}, {0.42f, 0.36f, 0.2f}, kIron);
  kit.Span(std::min(z, z + sign * 0.08f), std::max(z, z + sign * 0.08f), y + 0.3f, y + 0.34f, width * 0.6f, kSteel);
}

// Grab rails either side of a cab door at z, with the steps below it.
void CabDoorRails(Kit& kit, float z, float floor, float width) {
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (width * 0.5f + 0.06f);
    for (float dz : {-0.35f, 0.35f}) kit.Box({x, floor + 0.55f, z + dz}, {0.04f, 1.5f, 0.04f}, kPolished);
    for (float y : {floor - 0.55f, floor - 0.2f})
      kit.Box({side * (width * 0.5f - 0.1f), y, z}, {0.3f, 0.05f, 0.6f}, kSteel);
  }
}

// The fixed dimensions of a steam engine's body, front to back.
struct SteamFrame {
  float front, rear, width, height, gauge;
  float deck;  // running board
  float boilerRadius, boilerY;
  float boilerFront;  // where the boiler meets the smokebox
  float smokebox;     // smokebox length
  float cabFront, cabRear, cabTop;
  Color body, trim, roof;
};

// The boiler with its smokebox and door, bands, handrails, chimney and domes, or the casing
// that hides them.
void SteamBoiler(Kit& kit, const SteamFrame& f, const BodyShape& shape, bool toy) {
  const float r = f.boilerRadius, y = f.boilerY;
  const float length = f.boilerFront - f.cabFront;
  const float frontRadius = shape.tapered ? r * 0.84f : r;
  if (shape.casing == Casing::Wedge) return;  // all of it inside the casing
  if (shape.tapered)
    kit.Shape(TaperedBoilerShape(), {0, y, f.cabFront}, {r, length, r}, f.body, {90, 0, 0});
  else
    kit.AlongZ({0, y, (f.cabFront + f.boilerFront) * 0.5f}, r, length, f.body);
  // Lined boiler bands, a few evenly spaced whatever the boiler's length.
  const int bands = std::max(1, static_cast<int>(std::round(length / 3.0f)));
  for (int b = 1; b <= bands; ++b) {
    const float t = static_cast<float>(b) / static_cast<float>(bands + 1);
    const float band = shape.tapered ? r * (1.0f - 0.16f * t) : r;
    kit.AlongZ({0, y, f.cabFront + length * t}, band * 1.03f, 0.08f, f.trim);
  }
  const Color smokebox = Darker(kIron, 1.4f);
  kit.AlongZ({0, y, f.boilerFront + f.smokebox * 0.5f}, frontRadius * 1.04f, f.smokebox, toy ? f.body : smokebox);
  // The smokebox door, dished, with its dart.
  kit.Shape(DomeShape(), {0, y, f.front - 0.35f}, {frontRadius * 0.85f, 0.16f, frontRadius * 0.85f}, smokebox,
            {90, 0, 0});
  if (!toy) {
    kit.Box({0, y, f.front - 0.16f}, {0.08f, 0.08f, 0.1f}, kPolished);
    // Handrails along both sides of the boiler, on their knobs.
    for (float side : {-1.0f, 1.0f}) {
      const float x = side * (r + 0.1f), hy = y + r * 0.45f;
      kit.AlongZ({x, hy, (f.cabFront + f.boilerFront + f.smokebox) * 0.5f}, 0.025f, length + f.smokebox - 0.2f,
                 kPolished);
      for (float z = f.cabFront + 0.4f; z < f.boilerFront + f.smokebox - 0.2f; z += 1.4f)
        kit.Box({side * (r + 0.04f), hy, z}, {0.14f, 0.05f, 0.05f}, kPolished);
    }
  }
  if (shape.casing == Casing::Shroud) return;  // domes and chimney under the casing
  const float chimneyZ = f.boilerFront + f.smokebox * 0.5f;
  const float chimneyBase = y + frontRadius * 0.8f;
  const float chimneyTop = toy ? f.height : std::max(f.height - 0.05f, chimneyBase + 0.6f);
  const float chimneyRadius = r * (toy ? 0.42f : 0.3f);
  const float chimneyHeight =
      shape.casing == Casing::Bullet ? std::min(0.5f, chimneyTop - chimneyBase) : chimneyTop - chimneyBase;
  kit.Shape(ChimneyShape(shape.chimney), {0, chimneyBase, chimneyZ}, {chimneyRadius, chimneyHeight, chimneyRadius},
            kIron);
  if (shape.casing == Casing::Bullet) {
    // A skyline casing along the boiler top hides the domes and runs into the nose.
    kit.Span(f.cabFront, f.boilerFront, y + r * 0.7f, y + r + 0.32f, r * 0.7f, f.body);
    return;
  }
  // One dome midway, or a sand dome ahead of the steam dome.
  const Color domeColour = toy ? f.trim : f.body;
  const float domeTop = std::min(f.height - 0.25f, y + r + 0.6f);
  for (int d = 0; d < shape.domes; ++d) {
    const float share = shape.domes == 1 ? 0.5f : (d == 0 ? 0.3f : 0.62f);
    const float z = f.boilerFront - length * share;
    const float base = y + r * 0.82f;
    kit.Shape(DomeShape(), {0, base, z}, {r * 0.6f, domeTop - base, r * 0.6f * (shape.american ? 1.25f : 1.0f)},
              domeColour);
  }
  if (toy) return;
  // Safety valves over the firebox and the whistle ahead of the cab.
  for (float dz : {0.5f, 0.75f}) kit.Upright({0, y + r + 0.1f, f.cabFront + dz}, 0.07f, 0.3f, kPolished);
  kit.Upright({0.25f, y + r + 0.25f, f.cabFront + 0.3f}, 0.05f, 0.5f, kPolished);
  if (shape.feedwater)
    kit.AcrossX({0, y + frontRadius + 0.2f, f.boilerFront + f.smokebox * 0.85f}, 0.28f, r * 1.6f, smokebox);
}

// A streamlined casing over boiler and smokebox.
void SteamCasing(Kit& kit, const SteamFrame& f, const BodyShape& shape) {
  const float r = f.boilerRadius, y = f.boilerY;
  if (shape.casing == Casing::Wedge) {
    // Round-topped over the boiler, with valances down over the wheels, and a wedge that falls
    // to the buffer beam, its chimney a slot in the top.
    std::vector<LoftSection> sections;
    const float top = y + r + 0.06f, bottom = f.deck - 0.55f, half = f.width * 0.44f;
    sections.push_back({f.cabFront - 0.02f, half, bottom, top, 3.4f});
    const float wedge = std::min(4.5f, (f.front - f.cabFront) * 0.45f);
    constexpr int kSteps = 7;
    for (int i = 0; i <= kSteps; ++i) {
      const float t = static_cast<float>(i) / kSteps;
      sections.push_back({f.front - wedge + wedge * t - (i == kSteps ? 0.05f : 0.0f),
                          half * (1.0f - 0.72f * std::pow(t, 1.8f)), bottom + 0.35f * t * t,
                          top - (top - f.deck - 0.4f) * std::pow(t, 1.3f), 3.4f - 1.0f * t});
    }
    kit.Shape(LoftedBody(sections, 28), {}, Vector3::one(), f.body);
    kit.Span(f.front - wedge - 1.0f, f.front - wedge - 0.2f, top - 0.05f, top + 0.08f, 0.5f,
             kIron);  // the chimney slot
    kit.Span(f.cabFront, f.front - 0.4f, bottom + 0.25f, bottom + 0.35f, f.width * 0.885f, f.trim);
    return;
  }
  if (shape.casing == Casing::Shroud) {
    // A smooth jacket over boiler and domes, its front sloping back over the smokebox.
    std::vector<LoftSection> sections{{f.cabFront - 0.02f, r * 1.12f, f.deck, y + r * 1.12f, 3.0f},
                                      {f.front - 1.8f, r * 1.12f, f.deck, y + r * 1.12f, 3.0f},
                                      {f.front - 0.9f, r * 1.06f, f.deck, y + r * 0.95f, 3.2f},
                                      {f.front - 0.3f, r * 0.9f, f.deck, y + r * 0.45f, 3.6f}};
    kit.Shape(LoftedBody(sections, 24), {}, Vector3::one(), f.body);
    kit.Upright({0, y + r * 1.12f + 0.1f, f.front - 1.8f}, r * 0.22f, 0.3f, kIron);  // the chimney's lip
  }
  if (shape.casing == Casing::Bullet) {
    kit.Shape(NoseConeShape(), {0, y, f.front - 1.4f}, {r * 1.05f, 1.25f, r * 1.05f}, f.body, {90, 0, 0});
  }
  // Skirts along the running board, striped.
  kit.Span(f.cabFront, f.front - 0.5f, f.deck - 0.55f, f.deck + 0.02f, f.width * 0.92f, f.body);
  kit.Span(f.cabFront, f.front - 0.5f, f.deck - 0.4f, f.deck - 0.25f, f.width * 0.93f, f.trim);
}

// The front end: buffers or pilot, lamps, bell, deflectors.
void SteamFront(Kit& kit, const SteamFrame& f, const BodyShape& shape, bool toy) {
  const float r = f.boilerRadius, y = f.boilerY;
  if (shape.deflectors)
    for (float side : {-1.0f, 1.0f})
      kit.Span(f.boilerFront - 0.2f, f.front - 0.5f, f.deck, y + r + 0.2f, 0.06f, f.body,
               side * std::min(f.width * 0.46f, r + 0.3f));
  if (shape.cowcatcher) {
    // The slatted pilot, leaning forward and drawn to a point, and the oil headlamp.
    for (int i = -3; i <= 3; ++i) {
      const float x = static_cast<float>(i) * f.gauge * 0.15f;
      kit.Box({x, 0.6f, f.front + 0.5f - std::fabs(x) * 0.6f}, {0.06f, 0.9f, 0.06f}, toy ? f.trim : kWood, {-40, 0, 0});
    }
    kit.Span(f.front - 0.05f, f.front + 0.15f, 0.9f, 1.2f, f.width * 0.8f, kBufferRed);
    kit.Box({0, y + r + 0.35f, f.front - 0.45f}, {0.55f, 0.6f, 0.55f}, toy ? f.trim : kWood);
    kit.Lamp({0, y + r + 0.35f, f.front - 0.2f}, 0.18f, 1.0f, kLampWhite);
    Coupler(kit, f.front, 1.0f, f.width, 0.85f);
  } else if (shape.american) {
    // A footboard pilot under the beam, the knuckle coupler and the headlamp on the smokebox.
    kit.Box({0, 0.55f, f.front + 0.2f}, {f.width * 0.75f, 0.6f, 0.5f}, kIron, {-30, 0, 0});
    kit.Span(f.front - 0.3f, f.front, 0.9f, 1.3f, f.width * 0.85f, toy ? f.trim : kIron);
    Coupler(kit, f.front, 1.0f, f.width);
    if (shape.casing == Casing::Bullet) {
      kit.Lamp({0, y + r * 0.55f, f.front - 0.3f}, 0.22f, 1.0f, kLampWhite);
      if (shape.deflectors) kit.Lamp({0, y - r * 0.2f, f.front - 0.2f}, 0.18f, 1.0f, kMarkerRed);
    } else if (shape.casing == Casing::None) {
      kit.Lamp({0, y + r * 0.75f, f.front - 0.3f}, 0.22f, 1.0f, kLampWhite);
    } else {
      kit.Lamp({0, y + r * 0.2f, f.front - 0.2f}, 0.2f, 1.0f, kLampWhite);
    }
    // The bell ahead of the cab, on its yoke.
    if (!toy && shape.casing == Casing::None)
      kit.Shape(BellShape(), {0, y + r + 0.05f, f.boilerFront - 0.6f}, {0.2f, 0.34f, 0.2f}, Rgb(0.75f, 0.6f, 0.25f));
    // Air pumps on the right-hand side.
    if (!toy)
      for (float dz : {0.0f, 0.45f})
        kit.Upright({f.width * 0.42f, f.deck + 0.6f, f.boilerFront - 1.2f - dz}, 0.17f, 1.1f, kSteel);
  } else {
    Buffers(kit, f.front, 1.0f, f.width);
    // Lamps on the buffer beam and the top of the smokebox.
    for (float side : {-1.0f, 1.0f}) kit.Lamp({side * 0.45f, 1.5f, f.front - 0.25f}, 0.12f, 1.0f, kLampWhite);
    if (shape.casing == Casing::None) kit.Lamp({0, y + r * 0.9f, f.front - 0.3f}, 0.12f, 1.0f, kLampWhite);
  }
}

// The cab: its walls with the side windows and spectacle plate, the curved roof.
void SteamCab(Kit& kit, const SteamFrame& f, const BodyShape& shape, bool toy) {
  const float length = f.cabFront - f.cabRear;
  const float cabWidth = f.width * 0.88f;
  kit.Span(f.cabRear, f.cabFront, f.deck, f.cabTop, cabWidth, f.body);
  const float overhang = shape.american ? 0.45f : 0.2f;
  kit.Roof(f.cabRear - overhang, f.cabFront + 0.1f, f.cabTop, f.width * 0.96f, 0.28f, f.roof);
  const float sill = f.cabTop - 1.05f, head = f.cabTop - 0.3f;
  const Color frame = shape.american || toy ? Darker(f.body, 0.6f) : kPolished;
  if (shape.american || toy) {
    // An enclosed cab with two framed windows a side.
    const float pane = (length - 0.6f) * 0.5f;
    for (int w = 0; w < 2; ++w) {
      const float z0 = f.cabRear + 0.25f + (pane + 0.1f) * static_cast<float>(w);
      kit.Window(z0, z0 + pane, sill, head, cabWidth, frame);
    }
  } else {
    // The cut-out of the cab side behind a window ahead of it.
    kit.Span(f.cabRear + 0.05f, f.cabRear + length * 0.42f, sill - 0.1f, head, cabWidth + 0.01f,
             Rgb(0.05f, 0.05f, 0.05f));
    kit.Window(f.cabRear + length * 0.55f, f.cabFront - 0.2f, sill, head, cabWidth, frame);
  }
  // The front windows either side of the boiler: round spectacles or square panes.
  for (float side : {-1.0f, 1.0f}) {
    const Vector3 at{side * f.width * 0.3f, f.cabTop - 0.65f, f.cabFront + 0.03f};
    if (shape.american || toy) {
      kit.Box(at, {0.5f, 0.5f, 0.06f}, kGlass);
      kit.Box(at - Vector3{0, 0, 0.01f}, {0.6f, 0.6f, 0.06f}, frame);
    } else {
      kit.AlongZ(at, 0.22f, 0.06f, kGlass);
      kit.AlongZ(at - Vector3{0, 0, 0.01f}, 0.27f, 0.06f, kPolished);
    }
  }
  // A cab-side panel lined in the trim colour, and the beading round the cab's edge.
  if (!shape.american) kit.Lining(f.cabRear + 0.15f, f.cabFront - 0.15f, f.deck + 0.15f, sill - 0.2f, cabWidth, f.trim);
  kit.Span(f.cabRear, f.cabFront, f.cabTop - 0.06f, f.cabTop, cabWidth + 0.02f, f.trim);
}

void SteamEngine(Kit& kit, const EngineParts& e, bool tank, bool toy) {
  const EngineLayout& at = e.at;
  const float front = at.Front, rear = -at.Rear, length = at.Length();
  const float width = at.Width, height = at.Height, gauge = at.Gauge;
  const Color body = e.paint.body, trim = e.paint.accent;
  const BodyShape& shape = BodyShapeFor(e.row);

  const float boilerRadius = toy ? std::min(height * 0.26f, width * 0.36f) : std::min(height * 0.22f, width * 0.3f);
  const float deck = toy ? 1.1f : 1.35f;
  const float boilerY = deck + boilerRadius + 0.05f;
  const float cabLength = std::clamp(length * 0.22f, 1.8f, 3.6f) * (shape.american ? 1.1f : 1.0f);
  const float bunker = tank ? std::clamp(length * 0.12f, 0.8f, 2.0f) : 0.0f;
  const float cabRear = rear + bunker;
  const float cabFront = cabRear + cabLength;
  const float smokebox = std::clamp(boilerRadius * 1.3f, 0.8f, 1.6f);
  const float boilerFront = front - 0.35f - smokebox;
  const SteamFrame f{front,       rear,     width,    height,  gauge,         deck, boilerRadius, boilerY,
                     boilerFront, smokebox, cabFront, cabRear, height - 0.2f, body, trim,         e.paint.roof};

  // Frames, running board and buffer beam.
  kit.Span(rear, front, 0.6f, 1.2f, gauge * 0.75f, kIron);
  kit.Span(rear, front - 0.2f, deck - 0.12f, deck, width * 0.86f, toy ? trim : Darker(body, 0.8f));
  kit.Span(rear, front - 0.2f, deck - 0.3f, deck - 0.12f, width * 0.87f, trim);
  if (!e.at.HasTender) {
    if (shape.american)
      Coupler(kit, rear, -1.0f, width);
    else
      Buffers(kit, rear, -1.0f, width);
    for (float side : {-1.0f, 1.0f}) kit.Lamp({side * 0.5f, 1.5f, rear + 0.2f}, 0.1f, -1.0f, kMarkerRed);
  }

  SteamBoiler(kit, f, shape, toy);
  SteamCasing(kit, f, shape);
  SteamFront(kit, f, shape, toy);
  if (toy) {
    // The face on the smokebox door and its two eyes.
    kit.AlongZ({0, boilerY, front - 0.18f}, boilerRadius * 0.85f, 0.14f, Rgb(0.78f, 0.78f, 0.76f));
    for (float side : {-1.0f, 1.0f})
      kit.Ball({side * boilerRadius * 0.32f, boilerY + boilerRadius * 0.2f, front - 0.08f}, {0.22f, 0.28f, 0.1f},
               kIron);
    kit.Box({0, boilerY - boilerRadius * 0.35f, front - 0.08f}, {boilerRadius * 0.7f, 0.1f, 0.08f}, kIron);
  }

  // Side tanks of a tank engine (or a saddle tank over the boiler) and its bunker, lined out
  // and lettered with the owner's name.
  if (tank) {
    const float tankTop = boilerY + boilerRadius * 0.55f;
    const float tankFront = cabFront + (boilerFront - cabFront) * shape.sideTanks;
    if (shape.saddleTank) {
      kit.Span(cabFront, tankFront, boilerY, boilerY + boilerRadius * 0.9f, boilerRadius * 2.5f, body);
      kit.Roof(cabFront, tankFront, boilerY + boilerRadius * 0.9f, boilerRadius * 2.5f, boilerRadius * 0.45f, body);
    } else {
      for (float side : {-1.0f, 1.0f})
        kit.Span(cabFront, tankFront, deck, tankTop, width * 0.22f, body, side * width * 0.33f);
      kit.Lining(cabFront + 0.15f, tankFront - 0.15f, deck + 0.15f, tankTop - 0.15f, width * 0.88f, trim);
      kit.Letters(OwnerLettering(e.row), width * 0.88f, (cabFront + tankFront) * 0.5f, (deck + tankTop) * 0.5f - 0.22f,
                  0.45f, LetterColour(body, trim));
    }
    const float bunkerTop = deck + (height - deck) * shape.bunker;
    kit.Span(rear, cabRear, deck, bunkerTop, width * 0.85f, body);
    kit.Span(rear + 0.1f, cabRear - 0.1f, bunkerTop, bunkerTop + (height - deck) * 0.07f, width * 0.7f, kCoal);
    if (shape.belpaire)
      kit.Span(cabFront, cabFront + std::min(2.2f, (boilerFront - cabFront) * 0.45f), boilerY,
               boilerY + boilerRadius + 0.35f, boilerRadius * 1.9f, body);
  } else if (shape.belpaire) {
    kit.Span(cabFront, cabFront + std::min(2.6f, (boilerFront - cabFront) * 0.35f), boilerY,
             boilerY + boilerRadius + 0.12f, boilerRadius * 1.95f, body);
  }

  SteamCab(kit, f, shape, toy);
  // The number on the cab side.
  const std::string number = toy ? EngineNumber(e.row).substr(0, 1) : EngineNumber(e.row);
  kit.Letters(number, width * 0.88f, (cabRear + cabFront) * 0.5f, deck + (toy ? 0.35f : 0.45f), toy ? 0.8f : 0.4f,
              LetterColour(body, trim));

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
    if (p.driver &&
        (firstDriver < 0 || (lastDriver >= 0 && placed[static_cast<size_t>(lastDriver)].group == p.group))) {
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
  gear.Rods.CylinderZ =
      std::min(front - 0.75f, gear.Axles[static_cast<size_t>(firstDriver)].Z + driverRadius + 1.45f) - 0.65f;
  gear.Rods.FirstDriver = firstDriver;
  gear.Rods.LastDriver = lastDriver;
  gear.Rods.MainAxle = firstDriver + std::max(0, drivers - 2);
  // The slide bars the crosshead runs along.
  for (float side : {-1.0f, 1.0f})
    kit.Box({side * (gauge * 0.5f + 0.34f), 1.1f, gear.Rods.CylinderZ - 0.7f}, {0.06f, 0.05f, 1.4f}, kSteel);
  // Splashers over drivers taller than the running board (an American running board rides
  // above its drivers).
  if (driverRadius * 2.0f > deck - 0.1f && !shape.american)
    for (float side : {-1.0f, 1.0f})
      kit.Span(gear.Axles[static_cast<size_t>(lastDriver)].Z - driverRadius - 0.05f,
               gear.Axles[static_cast<size_t>(firstDriver)].Z + driverRadius + 0.05f, deck, driverRadius * 2.0f + 0.12f,
               0.14f, toy ? trim : body, side * (gauge * 0.5f + 0.1f));
  if (toy) return;
  // Walschaerts valve gear: the expansion link hung ahead of the leading driver, the radius rod
  // forward to the valve chest, the combination lever at the crosshead and the reach rod back
  // along the running board to the cab.
  const float linkZ = gear.Axles[static_cast<size_t>(firstDriver)].Z + driverRadius + 0.3f;
  const float chestZ = gear.Rods.CylinderZ + 0.1f;
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (gauge * 0.5f + 0.44f);
    kit.Box({x, 1.5f, linkZ}, {0.08f, 0.55f, 0.22f}, kSteel);
    if (chestZ > linkZ) kit.Box({x, 1.55f, (linkZ + chestZ) * 0.5f}, {0.05f, 0.07f, chestZ - linkZ}, kPolished);
    kit.Box({x, 1.2f, gear.Rods.CylinderZ - 0.15f}, {0.05f, 0.6f, 0.07f}, kPolished);
    kit.Span(cabFront, linkZ, deck + 0.04f, deck + 0.09f, 0.05f, kSteel, side * width * 0.44f);
  }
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

  const BodyShape& shape = BodyShapeFor(e.row);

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
  // Knuckle couplers behind the pilots' snowplough plates.
  for (float sign : {1.0f, -1.0f}) {
    const float end = sign > 0.0f ? front : rear;
    Coupler(kit, end, sign, width);
    kit.Span(std::min(end, end - sign * 0.25f), std::max(end, end - sign * 0.25f), 0.3f, deck - 0.45f, width * 0.9f,
             kIron);
  }

  // Cab near the front, the short hood ahead of it and the long hood behind; a centre-cab
  // switcher has its cab between two hoods of one height.
  const float cabLength = std::clamp(length * 0.16f, 2.2f, 3.4f);
  const float cabFront = shape.centreCab ? mid + cabLength * 0.5f : front - std::clamp(length * 0.2f, 1.5f, 4.2f);
  const float cabRear = cabFront - cabLength;
  const float rise = height - deck;
  kit.Span(cabRear, cabFront, deck, height - 0.1f, width * 0.94f, body);
  kit.Span(cabRear - 0.1f, cabFront + 0.1f, height - 0.1f, height, width * 0.97f, e.paint.roof);
  kit.Span(cabFront - 0.05f, cabFront + 0.03f, height - 1.1f, height - 0.35f, width * 0.8f, kGlass);
  kit.Span(cabRear + 0.3f, cabFront - 0.3f, height - 1.1f, height - 0.4f, width * 0.96f, kGlass);
  // Window frames: a pillar between the side windows and a sill under them.
  kit.Span((cabRear + cabFront) * 0.5f - 0.06f, (cabRear + cabFront) * 0.5f + 0.06f, height - 1.15f, height - 0.35f,
           width * 0.97f, body);
  kit.Span(cabRear + 0.25f, cabFront - 0.25f, height - 1.18f, height - 1.1f, width * 0.98f, trim);
  const float noseTop = deck + rise * shape.nose;
  kit.Span(cabFront, front - 0.4f, deck, noseTop, width * (shape.nose > 0.68f ? 0.8f : 0.6f), body);
  // Twin headlamps over the nose door, numbers lit beside them; the same at the hood's end.
  for (float side : {-1.0f, 1.0f}) {
    kit.Lamp({side * 0.2f, noseTop - 0.35f, front - 0.42f}, 0.11f, 1.0f, kLampWhite);
    kit.Lamp({side * 0.2f, deck + rise * shape.hood - 0.35f, rear + 0.38f}, 0.11f, -1.0f, kLampWhite);
    kit.Lit({side * width * 0.22f, noseTop - 0.15f, front - 0.4f}, {0.35f, 0.18f, 0.04f}, Rgb(0.95f, 0.95f, 0.85f));
  }
  const float hoodTop = deck + rise * shape.hood;
  kit.Span(rear + 0.4f, cabRear, deck, hoodTop, width * 0.66f, body);
  kit.Span(rear + 0.4f, cabRear, deck + rise * 0.32f, deck + rise * 0.4f, width * 0.67f, trim);
  if (shape.wings > 0.0f) {
    const float wingsFront = rear + 0.4f + (cabRear - rear - 0.4f) * shape.wingsShare;
    kit.Span(rear + 0.4f, wingsFront, hoodTop - 0.6f, hoodTop + shape.wings, width * 0.8f, body);
    kit.Box({0, hoodTop + shape.wings * 0.5f - 0.2f, wingsFront + 0.2f}, {width * 0.78f, shape.wings + 0.5f, 0.5f},
            body, {-35, 0, 0});
  }
  if (shape.hump > 0.0f) kit.Span(cabRear - shape.humpLength, cabRear, deck, hoodTop + shape.hump, width * 0.7f, body);
  // Radiator fans under their grilles.
  for (float z = rear + 1.4f; z < rear + length * 0.3f; z += 1.5f) {
    kit.Upright({0, hoodTop + 0.05f, z}, 0.55f, 0.1f, kIron);
    for (float turn : {45.0f, -45.0f}) kit.Box({0, hoodTop + 0.11f, z}, {1.05f, 0.03f, 0.05f}, kSteel, {0, turn, 0});
  }
  // The horn on the cab roof, the owner's name along the long hood and the number on the cab.
  kit.AlongZ({0.4f, height + 0.12f, cabRear + 0.6f}, 0.07f, 0.4f, kSteel);
  const Color letters = LetterColour(body, trim);
  const std::string owner = OwnerLettering(e.row);
  if (!owner.empty()) {
    const float room = cabRear - rear - 1.2f;
    const float tall = std::min({0.5f, rise * 0.2f, room / LetteringLength(owner)});
    kit.Letters(owner, width * 0.66f, (rear + 0.4f + cabRear) * 0.5f, deck + rise * 0.5f, tall, letters);
  }
  kit.Letters(EngineNumber(e.row), width * 0.94f, (cabRear + cabFront) * 0.5f, deck + (height - 1.18f - deck) * 0.35f,
              0.36f, letters);
  kit.Box({0, hoodTop + 0.25f, cabRear - 1.8f - (shape.hump > 0.0f ? shape.humpLength : 0.0f)}, {0.4f, 0.5f, 0.9f},
          kIron);
  // Handrails along both walkways, on stanchions.
  for (float side : {-1.0f, 1.0f}) {
    kit.Span(rear + 0.3f, front - 0.3f, deck + 0.95f, deck + 1.0f, 0.05f, trim, side * width * 0.47f);
    for (float z = rear + 0.4f; z < front - 0.2f; z += 2.0f)
      kit.Span(z, z + 0.05f, deck, deck + 0.95f, 0.05f, trim, side * width * 0.47f);
  }
}

// A smooth driving end lofted from the body's full section at `end` out to its tip (sign +1
// ahead of the body, -1 behind it), with its windscreen set into the slope and its headlamps
// low at the tip.
void SmoothNose(Kit& kit, const NoseShape& n, float end, float sign, float floor, float roof, float width, float bottom,
                float bodySquare, Color body) {
  const float rise = roof - floor;
  const float hood = n.shoulder > 0.0f ? floor + rise * n.hood : roof, tip = floor + rise * n.tip;
  auto top = [&](float t) {
    if (t < n.shoulder) {
      const float s = t / n.shoulder;
      return roof - (roof - hood) * s * s * (3.0f - 2.0f * s);
    }
    return hood - (hood - tip) * std::pow((t - n.shoulder) / std::max(0.01f, 1.0f - n.shoulder), n.fall);
  };
  auto half = [&](float t) { return width * 0.5f * (1.0f - (1.0f - n.tipWidth) * std::pow(t, n.taper)); };
  constexpr int kSteps = 9;
  std::vector<LoftSection> sections;
  for (int i = 0; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps;
    sections.push_back({end + sign * n.length * t, half(t), bottom, top(t), bodySquare + (n.square - bodySquare) * t});
  }
  // The tip rounds off over its last few hands' breadth.
  sections.push_back({end + sign * (n.length + 0.15f), half(1.0f) * 0.8f, bottom + 0.1f, top(1.0f) - 0.12f, n.square});
  if (sign < 0.0f) std::reverse(sections.begin(), sections.end());
  kit.Shape(LoftedBody(sections, 28), {}, Vector3::one(), body);
  // The windscreen lies on the slope where the driver sits.
  const float t = n.screen, dt = 0.04f;
  const float slope = (top(t + dt) - top(t - dt)) / (2.0f * dt * n.length);
  const float angle = std::atan(-slope) * 180.0f / 3.14159265f;
  const float pane = std::clamp(0.9f / std::max(0.3f, std::cos(std::atan(slope))), 0.7f, 2.4f);
  kit.Box({0, top(t) - 0.03f, end + sign * n.length * t}, {half(t) * 1.5f, 0.1f, pane}, kGlass, {sign * angle, 0, 0});
  // The headlamps stand just proud of the tip's face, low and wide apart.
  for (float side : {-1.0f, 1.0f})
    kit.Lamp(
        {side * half(1.0f) * 0.45f, std::max(bottom + 0.35f, floor + rise * 0.12f), end + sign * (n.length + 0.1f)},
        0.14f, sign, kLampWhite);
}

// The default nose of a multiple unit whose row gives only its length.
NoseShape UnitNose(float length) {
  return {.length = length, .tip = 0.5f, .tipWidth = 0.8f, .fall = 2.0f, .taper = 2.5f, .square = 5.0f, .screen = 0.3f};
}

void CabUnitEngine(Kit& kit, const EngineParts& e) {
  const EngineLayout& at = e.at;
  const float front = at.Front, rear = -at.Rear, length = at.Length();
  const float width = at.Width, height = at.Height, gauge = at.Gauge;
  const Color body = e.paint.body, trim = e.paint.accent;
  const BodyShape& shape = BodyShapeFor(e.row);
  const float floor = 1.3f;
  NoseShape nose = shape.noseShape;
  if (nose.length <= 0.0f) nose = BodyShapeFor("F9").noseShape;
  nose.length = std::min(nose.length, length * 0.25f);
  const float bodyFront = front - nose.length - 0.15f;
  const int axles = LongestTruck(e.wheels);
  const float mid = (front + rear) * 0.5f;
  const float bogieAt = length * 0.5f - (axles == 3 ? 3.3f : 2.5f);
  const float roof = height - 0.25f;

  kit.Span(rear, bodyFront, floor, roof, width, body);
  kit.Roof(rear + 0.1f, bodyFront, roof, width * 0.98f, 0.25f, e.paint.roof);
  SmoothNose(kit, nose, bodyFront, 1.0f, floor, roof, width, floor - 0.5f, 8.0f, body);
  // The livery's band along the sides and the cab's framed side windows.
  kit.Span(rear, bodyFront, floor + 0.55f, floor + 0.95f, width + 0.04f, trim);
  kit.Window(bodyFront - 1.3f, bodyFront - 0.3f, roof - 1.2f, roof - 0.55f, width, Darker(body, 0.6f));
  CabDoorRails(kit, bodyFront - 2.0f, floor, width);
  // Portholes and radiator grilles down the engine room.
  for (float z = rear + length * 0.28f; z < bodyFront - 3.0f; z += 2.6f)
    kit.Window(z, z + 0.8f, roof - 1.35f, roof - 0.85f, width, kPolished);
  for (float z = rear + 1.0f; z < rear + length * 0.25f; z += 1.3f)
    kit.Span(z, z + 1.0f, roof - 0.9f, roof - 0.35f, width + 0.03f, kIron);
  for (float z = mid - length * 0.1f; z < mid + length * 0.15f; z += 2.2f)
    kit.Upright({0, roof + 0.22f, z}, 0.5f, 0.08f, kIron);
  kit.Span(rear, front - 0.6f, floor - 0.5f, floor, width * 0.96f, Darker(body, 0.5f));
  Trucks(kit, e.wheels, mid + bogieAt, mid - bogieAt, 0.5f, gauge);
  Coupler(kit, front + 0.1f, 1.0f, width);
  Coupler(kit, rear, -1.0f, width);
  for (float side : {-1.0f, 1.0f}) kit.Lamp({side * width * 0.35f, roof - 0.5f, rear - 0.05f}, 0.1f, -1.0f, kMarkerRed);
  // The owner's name along the carbody, the number by the cab.
  const Color letters = LetterColour(body, trim);
  kit.Letters(OwnerLettering(e.row), width, (rear + bodyFront) * 0.5f - 1.0f, floor + 1.2f, 0.45f, letters);
  kit.Letters(EngineNumber(e.row), width, bodyFront - 0.8f, floor + 1.15f, 0.35f, letters);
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
  kit.Window(mid - cabHalf * 0.6f, mid + cabHalf * 0.6f, roof - 0.95f, roof - 0.4f, width, Darker(body, 0.6f));
  constexpr int kSteps = 8;
  for (float sign : {1.0f, -1.0f}) {
    // Each hood a smooth loft falling away to its rounded end, with the pinstripes that run
    // its length.
    std::vector<LoftSection> sections;
    for (int i = 0; i <= kSteps; ++i) {
      const float t = static_cast<float>(i) / kSteps;
      sections.push_back({mid + sign * (cabHalf - 0.05f + hoodLength * t), width * 0.5f * (0.97f - 0.14f * t * t),
                          floor, hoodTop(t), 6.0f - 2.5f * t * t});
    }
    sections.push_back(
        {mid + sign * (cabHalf + hoodLength + 0.35f), width * 0.3f, floor + 0.1f, hoodTop(1.0f) - 0.2f, 3.0f});
    if (sign < 0.0f) std::reverse(sections.begin(), sections.end());
    kit.Shape(LoftedBody(sections, 24), {}, Vector3::one(), body);
    for (int i = 0; i < kSteps; ++i) {
      const float t = static_cast<float>(i) / kSteps, z0 = mid + sign * (cabHalf + hoodLength * t);
      const float z1 = mid + sign * (cabHalf + hoodLength * (t + 1.0f / kSteps));
      for (float y : {0.55f, 0.7f, 0.85f})
        kit.Span(std::min(z0, z1), std::max(z0, z1), floor + y, floor + y + 0.04f,
                 width * (0.97f - 0.14f * t * t) + 0.03f, e.paint.accent);
    }
    const float end = mid + sign * (cabHalf + hoodLength);
    kit.Box({0, roof - 0.55f, mid + sign * (cabHalf + 0.03f)}, {width * 0.7f, 0.55f, 0.06f}, kGlass);
    kit.Lamp({0, hoodTop(1.0f) - 0.35f, end + sign * 0.3f}, 0.16f, sign, kLampWhite);
    if (pantograph)
      Pantographs(kit, e.row, {mid + sign * length * 0.28f}, hoodTop((length * 0.28f - cabHalf) / hoodLength));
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

  const BodyShape& shape = BodyShapeFor(e.row);
  const Color frame = Darker(body, 0.6f);
  const float rounded = shape.noseShape.length;
  const float bodyFront = front - 0.3f - shape.cabNose - rounded, bodyRear = rear + 0.3f + shape.cabNose + rounded;
  if (shape.centreCab) {
    CentreCabBody(kit, e, floor, roof, pantograph);
  } else {
    kit.Span(bodyRear, bodyFront, floor, roof, width, body);
    kit.Roof(bodyRear + 0.2f, bodyFront - 0.2f, roof, width * 0.9f, 0.22f, e.paint.roof);
    for (float sign : {1.0f, -1.0f}) {
      const float end = sign > 0 ? front : rear, face = sign > 0 ? bodyFront : bodyRear;
      const bool cab = sign > 0 || !shape.singleCab;
      if (rounded > 0.0f) {
        // Rounded ends drawn in from the full section, windscreen and lamps on the curve.
        SmoothNose(kit, shape.noseShape, face, sign, floor, roof, width, floor, 8.0f, body);
        continue;
      }
      // A flat or slightly raked cab end, behind a low bonnet where the class has one.
      const float outer = end - sign * 0.3f;
      kit.Span(std::min(end, outer), std::max(end, outer), floor, roof - 0.6f, width * 0.96f, body);
      if (shape.cabNose > 0.0f) {
        const float bonnetTop = floor + (roof - floor) * 0.55f;
        kit.Span(std::min(outer, face), std::max(outer, face), floor, bonnetTop, width * 0.86f, body);
        if (shape.cabNose >= 1.5f) {
          // The route indicator box on the nose.
          kit.Box({0, bonnetTop + 0.2f, outer - sign * 0.25f}, {width * 0.5f, 0.45f, 0.5f}, body);
          kit.Lit({0, bonnetTop + 0.2f, outer + sign * 0.01f}, {width * 0.42f, 0.3f, 0.02f}, Rgb(0.9f, 0.9f, 0.85f));
        }
      }
      if (cab && shape.roofLamp) kit.Lamp({0, roof - 0.1f, face + sign * 0.12f}, 0.16f, sign, kLampWhite);
      if (cab) {
        kit.Box({0, roof - 0.55f, face + sign * 0.05f}, {width * 0.8f, 0.75f, 0.12f}, kGlass, {sign * 12.0f, 0, 0});
        kit.Box({0, roof - 0.95f, face + sign * 0.1f}, {width * 0.84f, 0.08f, 0.1f}, frame);
        kit.Window(std::min(face - sign * 1.3f, face - sign * 0.4f), std::max(face - sign * 1.3f, face - sign * 0.4f),
                   roof - 1.2f, roof - 0.5f, width, frame);
        CabDoorRails(kit, face - sign * 1.9f, floor, width);
      }
      kit.Box({0, floor + 0.6f, end - sign * 0.05f}, {width * 0.5f, 0.3f, 0.08f}, trim);
      for (float side : {-1.0f, 1.0f}) {
        kit.Lamp({side * width * 0.33f, floor + 0.65f, end}, 0.12f, sign, kLampWhite);
        kit.Lamp({side * width * 0.38f, floor + 1.0f, end}, 0.07f, sign, kMarkerRed);
      }
    }
    // The engine room's windows between the cabs.
    for (float z = mid - length * 0.3f; z < mid + length * 0.3f; z += 1.6f)
      if (z > bodyRear + 1.6f && z + 0.9f < bodyFront - 1.6f)
        kit.Window(z, z + 0.9f, roof - 1.1f, roof - 0.6f, width, frame);
    if (pantograph) Pantographs(kit, e.row, {mid + length * 0.28f, mid - length * 0.28f}, roof + 0.2f);
  }
  kit.Span(bodyRear, bodyFront, floor + 0.7f, floor + 1.0f, width + 0.04f, trim);
  kit.Span(rear, front, floor - 0.45f, floor, width * 0.96f, Darker(body, 0.5f));
  Trucks(kit, e.wheels, mid + bogieAt, mid - bogieAt, 0.55f, gauge);
  Buffers(kit, front, 1.0f, width);
  Buffers(kit, rear, -1.0f, width);
  // The owner's name along the side, the number towards the front.
  const Color letters = LetterColour(body, trim);
  const std::string owner = OwnerLettering(e.row);
  if (!owner.empty())
    kit.Letters(owner, width, mid, floor + 1.15f, std::min(0.45f, length * 0.4f / LetteringLength(owner)), letters);
  kit.Letters(EngineNumber(e.row), width, bodyFront - 3.4f, floor + 1.15f, 0.32f, letters);
}

// High-speed power cars, multiple-unit driving cars and metro cars share a carriage body; they
// differ in the driving end, the section and the doors.
void CarriageEngine(Kit& kit, const EngineParts& e, EngineStyle style, bool pantograph) {
  const EngineLayout& at = e.at;
  const float front = at.Front, rear = -at.Rear, length = at.Length();
  const float width = at.Width, height = at.Height, gauge = at.Gauge;
  const BodyShape& shape = BodyShapeFor(e.row);
  // Stainless cars stay bare metal; their railway's colour runs along them as a stripe.
  const Color body = shape.fluted ? kStainless : e.paint.body, trim = shape.fluted ? e.paint.body : e.paint.accent;
  const bool metro = style == EngineStyle::Subway;
  const float floor = shape.floor > 0.0f ? shape.floor : (metro ? 1.0f : 1.15f);
  const float roof = pantograph ? height - 0.5f : height - 0.1f;
  const float mid = (front + rear) * 0.5f;
  float noseLength = 0.4f;
  if (style == EngineStyle::HighSpeed) noseLength = std::clamp(length * 0.3f, 4.0f, 10.0f);
  if (style == EngineStyle::MultipleUnit) noseLength = 2.4f;
  if (shape.noseLength > 0.0f) noseLength = shape.noseLength;
  if (shape.noseShape.length > 0.0f) noseLength = shape.noseShape.length;
  const float bodyFront = front - noseLength;
  const float square = metro ? shape.square : 8.0f;
  const Color frame = Darker(body, 0.55f);

  // The carbody's section: a tube car's round one, a metro car's near box, a main-line car's
  // rounded shoulders.
  kit.Shape(LoftedBody({{rear, width * 0.5f, floor, roof, square}, {bodyFront, width * 0.5f, floor, roof, square}}, 28),
            {}, Vector3::one(), body);
  if (square > 4.0f) kit.Roof(rear + 0.2f, bodyFront, roof - 0.05f, width * 0.84f, 0.14f, e.paint.roof);
  if (style != EngineStyle::Subway) {
    NoseShape nose = shape.noseShape.length > 0.0f ? shape.noseShape : UnitNose(noseLength);
    SmoothNose(kit, nose, bodyFront, 1.0f, floor, roof, width, floor, square, body);
    // The stripe runs on only as far as the nose keeps the body's width.
    kit.Span(bodyFront, bodyFront + std::min(1.2f, noseLength * 0.15f), floor + 0.35f, floor + 0.55f, width + 0.04f,
             trim);
  } else {
    // A flat end: the driver's window, the end door with its window (or a second window), the
    // lit destination sign over them, headlamps below.
    const float endZ = front;
    kit.Span(bodyFront, endZ, floor, roof, width * 0.98f, body);
    const float sill = floor + (roof - floor) * 0.45f, head = roof - 0.35f;
    const float paneX = shape.endDoor ? width * 0.32f : width * 0.22f;
    for (float side : {-1.0f, 1.0f}) {
      kit.Box({side * paneX, (sill + head) * 0.5f, endZ + 0.02f}, {width * 0.26f, head - sill, 0.05f}, kGlass);
      kit.Box({side * paneX, (sill + head) * 0.5f, endZ + 0.01f}, {width * 0.26f + 0.12f, head - sill + 0.12f, 0.05f},
              frame);
      kit.Lamp({side * width * 0.33f, floor + 0.45f, endZ + 0.05f}, 0.11f, 1.0f, kLampWhite);
    }
    if (shape.endDoor) {
      kit.Box({0, (floor + head) * 0.5f, endZ + 0.015f}, {width * 0.26f, head - floor - 0.1f, 0.04f}, frame);
      kit.Box({0, (sill + head) * 0.5f, endZ + 0.03f}, {width * 0.18f, head - sill - 0.1f, 0.04f}, kGlass);
    }
    kit.Box({0, head + 0.16f, endZ + 0.03f}, {width * 0.5f, 0.2f, 0.04f}, kIron);
    kit.Lit({0, head + 0.16f, endZ + 0.05f}, {width * 0.44f, 0.14f, 0.02f}, Rgb(1.0f, 0.75f, 0.2f));
    Coupler(kit, endZ, 1.0f, width, floor - 0.1f);
  }
  // Doors evenly along the side, the windows between them, each with its frame.
  const float bandBottom = floor + (roof - floor) * 0.42f, bandTop = floor + (roof - floor) * 0.72f;
  const int doors = metro ? shape.doors : 2;
  const float doorWidth = metro ? 1.3f : 1.1f;
  std::vector<float> doorAt;
  for (int d = 0; d < doors; ++d)
    doorAt.push_back(rear + (bodyFront - rear) * (static_cast<float>(d) + 0.5f) / static_cast<float>(doors));
  for (float z : doorAt) {
    kit.Span(z - doorWidth * 0.5f, z + doorWidth * 0.5f, floor + 0.1f, bandTop + 0.2f, width + 0.05f,
             Darker(trim, 0.7f));
    kit.Span(z - 0.02f, z + 0.02f, floor + 0.1f, bandTop + 0.2f, width + 0.07f, kIron);  // where the leaves meet
    for (float leaf : {-1.0f, 1.0f})
      kit.Span(z + leaf * doorWidth * 0.25f - 0.15f, z + leaf * doorWidth * 0.25f + 0.15f, bandBottom, bandTop,
               width + 0.07f, kGlass);
  }
  std::vector<float> gaps{rear + 0.8f};
  for (float z : doorAt) {
    gaps.push_back(z - doorWidth * 0.5f - 0.3f);
    gaps.push_back(z + doorWidth * 0.5f + 0.3f);
  }
  gaps.push_back(bodyFront - (metro ? 0.9f : 1.2f));
  const float pane = metro ? 1.4f : 1.8f;
  for (size_t g = 0; g + 1 < gaps.size(); g += 2) {
    const float z0 = gaps[g], z1 = gaps[g + 1];
    const int panes = std::max(0, static_cast<int>((z1 - z0) / pane));
    for (int p = 0; p < panes; ++p) {
      const float w0 = z0 + (z1 - z0) * static_cast<float>(p) / static_cast<float>(panes) + 0.1f;
      kit.Window(w0, z0 + (z1 - z0) * static_cast<float>(p + 1) / static_cast<float>(panes) - 0.1f, bandBottom, bandTop,
                 width, frame);
    }
  }
  kit.Span(rear, bodyFront, bandBottom - 0.35f, bandBottom - 0.15f, width + 0.05f, trim);
  if (shape.fluted)
    for (float y = floor + 0.25f; y < bandBottom - 0.45f; y += 0.16f)
      kit.Span(rear + 0.2f, bodyFront - 0.2f, y, y + 0.05f, width + 0.04f, Darker(body, 0.85f));
  const float bogieAt = length * 0.5f - 3.0f;
  Trucks(kit, e.wheels, mid + bogieAt, mid - bogieAt, 0.45f, gauge);
  kit.Span(rear, front - noseLength * 0.5f, floor - 0.4f, floor, width * 0.9f, Darker(body, 0.4f));
  // The gangway at the inner end and its marker lamps.
  kit.Span(rear - 0.2f, rear + 0.05f, floor + 0.1f, roof - 0.3f, 1.2f, kIron);
  for (float side : {-1.0f, 1.0f})
    kit.Lamp({side * width * 0.36f, floor + 0.45f, rear - 0.05f}, 0.09f, -1.0f, kMarkerRed);
  if (pantograph) Pantographs(kit, e.row, {mid - length * 0.25f}, roof + 0.1f);
  if (shape.roofPack > 0.0f) {
    // A diesel unit's engine and radiators ride on the roof, with their exhaust.
    kit.Span(mid - shape.roofPack * 0.5f, mid + shape.roofPack * 0.5f, roof, roof + 0.45f, width * 0.7f, e.paint.roof);
    kit.Upright({0.3f, roof + 0.6f, mid + shape.roofPack * 0.3f}, 0.12f, 0.4f, kIron);
  }
  // The owner's name between the doors and the car's number by the driving end.
  const Color letters = LetterColour(body, trim);
  const std::string owner = OwnerLettering(e.row);
  if (!owner.empty() && doorAt.size() >= 2) {
    const float room = doorAt[doorAt.size() / 2] - doorAt[doorAt.size() / 2 - 1] - doorWidth - 0.6f;
    const float tall = std::min(0.32f, room / std::max(0.1f, LetteringLength(owner)));
    kit.Letters(owner, width, (doorAt[doorAt.size() / 2] + doorAt[doorAt.size() / 2 - 1]) * 0.5f, floor + 0.3f, tall,
                letters);
  }
  kit.Letters(EngineNumber(e.row), width, bodyFront - 0.8f, floor + 0.3f, 0.26f, letters);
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
  kit.KeepFarLook();
  const EngineLayout layout = EngineLayoutFor(row);
  const EngineParts parts{row, layout, LiveryFor(row), ParseWheelArrangement(row.Wheel, CarsInUnit(row, layout))};
  const int index = std::clamp(row.Index, 0, train::kRosterSize - 1);
  const EngineLook look = kEngineLooks[static_cast<size_t>(index)];
  switch (look.style) {
    case EngineStyle::SteamTender:
      SteamEngine(kit, parts, false, false);
      break;
    case EngineStyle::SteamTank:
      SteamEngine(kit, parts, true, false);
      break;
    case EngineStyle::Toy:
      SteamEngine(kit, parts, !layout.HasTender, true);
      break;
    case EngineStyle::Rocket:
      RocketEngine(kit, parts);
      break;
    case EngineStyle::DieselHood:
      HoodEngine(kit, parts);
      break;
    case EngineStyle::CabUnit:
      CabUnitEngine(kit, parts);
      break;
    case EngineStyle::BoxCab:
      BoxCabEngine(kit, parts, look.pantograph);
      break;
    case EngineStyle::HighSpeed:
    case EngineStyle::MultipleUnit:
    case EngineStyle::Subway:
      CarriageEngine(kit, parts, look.style, look.pantograph);
      break;
    case EngineStyle::HandCar:
      HandCarEngine(kit, parts);
      break;
  }
  kit.Gear().RosterIndex = index;
  return kit.Finish(row.Id);
}

// ---------------------------------------------------------------------------------------------
// Tenders and B units (models centred on their own follower)

VehicleModel MakeTender(ModelLibrary& library, const RosterRow& engine) {
  Kit kit(library);
  kit.KeepFarLook();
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
    for (float z = -half + 2.0f; z < half - 2.0f; z += 2.4f)
      kit.Span(z, z + 0.9f, at.Height - 1.3f, at.Height - 0.85f, at.Width + 0.04f, kGlass);
    kit.Span(-half, half, 0.8f, 1.3f, at.Width * 0.96f, Darker(paint.body, 0.5f));
    Bogie(kit, half - 2.6f, 2, 0.5f, at.Gauge, kIron);
    Bogie(kit, -half + 2.6f, 2, 0.5f, at.Gauge, kIron);
    return kit.Finish(engine.Id + "B");
  }
  const bool toy = engine.Kids;
  const BodyShape& shape = BodyShapeFor(engine);
  const float top = toy ? at.Height * 0.62f : std::min(at.Height * 0.78f, 3.6f);
  const Color body = paint.body, trim = paint.accent;
  kit.Span(-half, half, 0.7f, 1.2f, at.Gauge * 0.8f, kIron);
  kit.Span(-half, half, 1.2f, top, width, body);
  kit.Span(-half - 0.02f, half + 0.02f, top - 0.25f, top - 0.1f, width + 0.04f, trim);
  if (shape.american || toy) {
    // The coal space ahead, boarded up above the tank, and the water hatch behind it.
    kit.Span(half * 0.1f, half - 0.15f, top, top + 0.4f, width * 0.97f, body);
    kit.Span(half * 0.1f + 0.1f, half - 0.3f, top + 0.1f, top + 0.5f, width * 0.86f, kCoal);
    kit.Upright({0, top + 0.1f, -half * 0.5f}, 0.35f, 0.2f, kIron);
  } else {
    // Coal rails flared out over the coal, and a lined panel on each side.
    const float railFront = half - 0.2f, railRear = -half * 0.35f;
    for (float side : {-1.0f, 1.0f})
      kit.Box({side * (width * 0.5f + 0.04f), top + 0.2f, (railFront + railRear) * 0.5f},
              {0.05f, 0.45f, railFront - railRear}, body, {0, 0, side * -18.0f});
    kit.Span(railRear + 0.1f, railFront - 0.1f, top, top + 0.38f, width * 0.86f, kCoal);
    kit.Upright({0, top + 0.1f, -half + 0.8f}, 0.3f, 0.2f, kIron);
    kit.Lining(-half + 0.3f, half - 0.3f, 1.45f, top - 0.4f, width, trim);
  }
  // The owner's name along the tank, as large as the panel holds.
  const std::string owner = toy ? std::string() : OwnerLettering(engine);
  if (!owner.empty()) {
    const float letters = std::min({0.55f, (top - 1.2f) * 0.3f, (2.0f * half - 1.2f) / LetteringLength(owner)});
    kit.Letters(owner, width, 0.0f, (1.2f + top) * 0.5f - letters * 0.5f, letters, LetterColour(body, trim));
  }
  // The tender's wheels: a rigid frame, or a truck at each end; a short tender runs on one.
  if (half > 3.0f && !toy) {
    if (shape.tenderAxles == 0) {
      Bogie(kit, 0, shape.tenderRigid, 0.5f, at.Gauge, kIron);
    } else {
      // Six-wheeled trucks need a tender long enough to keep them apart.
      const int axles = half < 4.3f ? 2 : shape.tenderAxles;
      const float inset = axles >= 3 ? 2.1f : 1.8f;
      for (float sign : {1.0f, -1.0f}) Bogie(kit, sign * (half - inset), axles, 0.45f, at.Gauge, kIron);
    }
  } else {
    Bogie(kit, 0, 2, toy ? 0.4f : 0.5f, at.Gauge, kIron);
  }
  if (shape.american)
    Coupler(kit, -half, -1.0f, width);
  else
    Buffers(kit, -half, -1.0f, width);
  for (float side : {-1.0f, 1.0f}) kit.Lamp({side * width * 0.35f, top - 0.5f, -half - 0.05f}, 0.1f, -1.0f, kMarkerRed);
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
void Underframe(Kit& kit, float half, float width, float deck, float gauge, int axles, float inset,
                bool buffers = false) {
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
Color HopperLoad(int carSet, int position) { return (carSet + position) % 3 == 2 ? Rgb(0.5f, 0.48f, 0.44f) : kCoal; }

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
    for (float y = bottom + 0.3f; y < top; y += 0.4f)
      kit.Span(z - 0.03f, z + 0.03f, y - 0.02f, y + 0.02f, 0.44f, kSteel, x);
  }
}

// The body of a passenger car: where its floor, windows and roof are and how it is fitted out.
// The doors stand where the passengers' doors open (content/passengers reads the same heights).
struct PassengerShape {
  float floor = 1.15f;
  float roof = 4.0f;
  float width = 3.0f;
  float pitch = 1.7f;     // one window bay
  int doors = 2;          // a side: two at the ends, or more spread along
  float endInset = 2.0f;  // windows start this far from the ends
  bool metro = false;     // benches along the walls, grab poles, wide sliding doors
  bool oldStyle = false;  // wooden panelling, buffers, paired doors with droplights
  bool gangways = true;   // bellows at both ends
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
  const Color seat =
      p.metro ? Rgb(0.2f, 0.35f, 0.55f) : (p.oldStyle ? Rgb(0.5f, 0.12f, 0.12f) : Rgb(0.15f, 0.24f, 0.5f));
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
    const bool clear = std::none_of(doors.begin(), doors.end(), [&](float d) {
      return std::fabs(d - z) < p.pitch * 0.5f + (p.metro ? 0.6f : 0.5f);
    });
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
  if (!p.metro)
    kit.Span(-half * 0.6f, half * 0.6f, p.roof + 0.28f, p.roof + 0.34f, 0.4f, Darker(p.body, 0.6f));  // vents
  if (p.gangways)
    for (float sign : {-1.0f, 1.0f})
      for (int fold = 0; fold < 3; ++fold) {
        const float z = sign * (z1 + 0.05f + 0.08f * static_cast<float>(fold));
        kit.Span(z - 0.04f, z + 0.04f, p.floor + 0.1f, p.roof - 0.15f, fold % 2 ? 1.25f : 1.35f,
                 Rgb(0.09f, 0.09f, 0.1f));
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
      for (float z = -half + 0.8f; z < half - 0.5f; z += 1.3f)
        kit.Span(z - 0.06f, z + 0.06f, 1.3f, 4.15f, width + 0.06f, Darker(body, 0.85f));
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
        for (float z : {-1.15f, 1.15f})
          kit.Span(z - 0.03f, z + 0.03f, 1.48f, 2.55f, 0.05f, kSteel, side * width * 0.5f);
        for (float y = 1.6f; y < 3.9f; y += 0.4f)
          kit.Span(0.3f, 0.7f, y - 0.02f, y + 0.02f, 0.05f, kSteel, side * 1.45f);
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
        for (float sign : {1.0f, -1.0f})
          kit.Span(sign * (half - 0.35f) - 0.12f, sign * (half - 0.35f) + 0.12f, 1.45f, 2.6f, width * 0.95f, kIron);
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
        for (float z : {-half + 2.0f, 0.0f, half - 2.0f})
          kit.Span(z - 0.12f, z + 0.12f, 1.45f, 1.55f, width * 0.95f, kWood);
      }
      if (kind == CarKind::TreeRack) {
        kit.Span(-half + 0.5f, half - 0.5f, 1.45f, 4.6f, 0.25f, body);
        kit.Span(-half + 0.5f, half - 0.5f, 4.6f, 4.8f, width * 0.9f, body);
        for (int layer = 0; layer < 5; ++layer)
          for (float side : {-1.0f, 1.0f})
            for (int r = 0; r < 2; ++r) {
              const float x = side * (0.45f + 0.55f * static_cast<float>(r));
              kit.AlongZ({x, 1.75f + 0.55f * static_cast<float>(layer), 0}, 0.27f, length - 1.6f,
                         r == 0 ? accent : Darker(accent, 0.8f));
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
        kit.Box({0, 1.85f, sign * length * 0.22f}, {width * 0.8f, 0.7f, length * 0.18f}, Darker(body, 0.8f),
                {sign * 30.0f, 0, 0});
      for (float z = -half + 1.0f; z < half - 0.8f; z += 1.4f)
        kit.Span(z - 0.06f, z + 0.06f, 1.9f, top, width + 0.06f, Darker(body, 0.8f));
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
      for (float z = -half + 0.6f; z < half - 0.4f; z += 0.55f)
        kit.Span(z - 0.12f, z + 0.12f, 1.7f, 5.6f, width + 0.05f, Darker(body, 0.75f));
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
      for (float z = -half + 1.2f; z < half - 0.8f; z += 1.5f)
        kit.Span(z - 0.45f, z + 0.45f, 1.9f, 2.7f, 2.66f, kGlass);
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
  return kit.Finish(
      std::string(train::kCarSets[static_cast<size_t>(std::clamp(carSet, 0, train::kCarSetCount - 1))].name) +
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

std::shared_ptr<Material> ModelLibrary::Glow(Color colour) {
  // Lamps are lit by day too, as a train's are; at night they are what the eye finds first.
  const uint32_t key = ColourKey(colour) | 1u << 24;
  auto& glow = paints_[key];
  if (!glow) {
    glow = std::make_shared<Material>(colour);
    glow->emissionColor = colour;
    glow->name = "TrainLamp" + std::to_string(key & 0xffffffu);
  }
  return glow;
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

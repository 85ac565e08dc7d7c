#include "content/train/cab_interiors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/train/model_pieces.h"
#include "content/train/train_builder.h"
#include "content/train/train_looks.h"
#include "content/train/vehicle_models.h"
#include "game/train/consist_tables.h"
#include "game/train/roster.h"
#include "game/train/sound_manager.h"
#include "game/train/speed_display.h"
#include "game/train/train_controller.h"
#include "game/train/train_views.h"
#include "game/train/driver_controller.h"
#include "game/train/firebox.h"
#include "game/train/view_tables.h"
#include "game/ui/free_cameras.h"
#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_combiner.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"
#include "platform/spline/spline_follower.h"

namespace fp::content {

// Sections: the kit · cab frames · steam cabs · desks · coaches · moving parts · furnishing

namespace {

constexpr Color Rgb(float r, float g, float b) { return Color{r, g, b, 1.0f}; }
constexpr Color kDark = Rgb(0.08f, 0.08f, 0.09f);
constexpr Color kIron = Rgb(0.14f, 0.14f, 0.15f);
constexpr Color kBrass = Rgb(0.72f, 0.56f, 0.22f);
constexpr Color kDial = Rgb(0.93f, 0.92f, 0.86f);
constexpr Color kRedHandle = Rgb(0.75f, 0.08f, 0.06f);
constexpr Color kFloor = Rgb(0.22f, 0.21f, 0.2f);
constexpr Color kCeiling = Rgb(0.82f, 0.8f, 0.74f);
constexpr Color kConsole = Rgb(0.25f, 0.27f, 0.29f);
constexpr Color kElectricConsole = Rgb(0.22f, 0.28f, 0.36f);
constexpr Color kPanel = Rgb(0.13f, 0.14f, 0.16f);
constexpr Color kSeat = Rgb(0.16f, 0.18f, 0.24f);
constexpr Color kWoodFloor = Rgb(0.36f, 0.25f, 0.15f);

Color Darker(Color c, float f) { return Rgb(c.r * f, c.g * f, c.b * f); }

// ---------------------------------------------------------------------------------------------
// The kit: placed boxes, cylinders and balls merged into one model.

class Kit {
 public:
  explicit Kit(ModelLibrary& library) : library_(library) {}

  void Box(Vector3 centre, Vector3 size, Color colour, Vector3 euler = {}) {
    Add(BoxMesh(), centre, Quaternion::Euler(euler), size, library_.Paint(colour));
  }
  // A box turned by a rotation.
  void Turned(Vector3 centre, Vector3 size, Color colour, const Quaternion& rotation) {
    Add(BoxMesh(), centre, rotation, size, library_.Paint(colour));
  }
  // A box spanning z0..z1 and y0..y1, width across, centred at x.
  void Span(float z0, float z1, float y0, float y1, float width, Color colour, float x = 0.0f) {
    Box({x, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f}, {width, y1 - y0, z1 - z0}, colour);
  }
  // A disc or drum whose axis is the rotation's up.
  void Drum(Vector3 centre, float radius, float thickness, Color colour, Vector3 euler) {
    Add(Cylinder(), centre, Quaternion::Euler(euler), {radius * 2, thickness, radius * 2}, library_.Paint(colour));
  }
  void Ball(Vector3 centre, float radius, Color colour) {
    Add(BallMesh(), centre, Quaternion::identity(), Vector3::one() * (radius * 2), library_.Paint(colour));
  }
  // A box drawn in a material of its own (a glowing fire).
  void Glow(Vector3 centre, Vector3 size, const std::shared_ptr<Material>& material) {
    Add(BoxMesh(), centre, Quaternion::identity(), size, material);
  }

  VehicleModel Finish(const std::string& name) {
    VehicleModel model;
    pieces_.MergeInto(model, name);
    return model;
  }

 private:
  static const std::shared_ptr<Mesh>& BoxMesh() { return ModelPieces::UnitBox(); }
  static const std::shared_ptr<Mesh>& Cylinder() {
    static const std::shared_ptr<Mesh> mesh = Primitives::Cylinder(0.5f, 1.0f, 20);
    return mesh;
  }
  static const std::shared_ptr<Mesh>& BallMesh() {
    static const std::shared_ptr<Mesh> mesh = Primitives::Sphere(0.5f, 8, 12);
    return mesh;
  }
  void Add(const std::shared_ptr<Mesh>& mesh, Vector3 centre, Quaternion rotation, Vector3 scale,
           std::shared_ptr<Material> material) {
    pieces_.Add(mesh, centre, rotation, scale, std::move(material));
  }

  ModelLibrary& library_;
  ModelPieces pieces_;
};

// ---------------------------------------------------------------------------------------------
// Cab frames: where each kind of engine keeps its driver, in the engine's own space.

struct CabFrame {
  bool steam = false;  // a footplate behind a boiler
  bool open = false;   // no cab at all: walls, roof and spectacle plate are not there
  float front = 0.0f;  // windscreen (or spectacle plate) z
  float back = 0.0f;   // back wall z
  float floor = 1.3f;  // floor height
  float roof = 4.0f;   // ceiling height
  float sill = 2.6f;   // bottom of the windows
  float top = 3.5f;    // top of the windows
  float width = 2.8f;  // inside width
  Vector3 eye{};       // the driver's eye
  // Steam only: the boiler's centre height and radius.
  float boilerY = 0.0f, boilerRadius = 0.0f;
};

CabFrame FrameFor(const RosterRow& row) {
  const EngineLayout at = EngineLayoutFor(row);
  const EngineStyle style = kEngineLooks[static_cast<size_t>(std::clamp(row.Index, 0, train::kRosterSize - 1))].style;
  const float front = at.Front, rear = -at.Rear, length = at.Length(), height = at.Height;
  CabFrame f;
  f.width = at.Width * 0.86f;
  switch (style) {
    case EngineStyle::SteamTender:
    case EngineStyle::SteamTank:
    case EngineStyle::Rocket:
    case EngineStyle::Toy: {
      const bool tank = style == EngineStyle::SteamTank;
      f.steam = true;
      // The earliest engines left their crews out in the weather, and the driver looks ahead
      // over the boiler.
      f.open = style == EngineStyle::Rocket;
      f.floor = 1.35f;
      f.boilerRadius = std::min(height * 0.22f, at.Width * 0.3f);
      f.boilerY = f.floor + f.boilerRadius + 0.05f;
      const float cabLength = std::clamp(length * 0.22f, 1.8f, 3.6f);
      const float bunker = tank ? std::clamp(length * 0.12f, 0.8f, 2.0f) : 0.0f;
      f.back = rear + bunker;
      f.front = f.back + cabLength;
      f.roof = height - 0.28f;
      f.top = f.roof - 0.3f;
      f.sill = f.floor + 1.0f;
      const float eyeY = std::min(f.roof - 0.35f, f.boilerY + f.boilerRadius + 0.5f);
      f.eye = {-f.width * 0.26f, eyeY, f.back + std::min(0.45f, cabLength * 0.2f)};
      return f;
    }
    case EngineStyle::DieselHood: {
      f.floor = 1.4f;
      f.front = front - std::clamp(length * 0.2f, 1.5f, 4.2f);
      f.back = f.front - std::clamp(length * 0.16f, 2.2f, 3.4f);
      f.roof = height - 0.12f;
      f.top = height - 0.35f;
      f.sill = height - 1.1f;
      break;
    }
    case EngineStyle::CabUnit: {
      const float nose = std::clamp(length * 0.16f, 2.0f, 3.2f);
      f.floor = 1.3f;
      f.front = front - nose + 0.25f;
      f.back = f.front - 2.6f;
      f.roof = height - 0.3f;
      f.top = height - 0.65f;
      f.sill = height - 1.25f;
      break;
    }
    case EngineStyle::BoxCab: {
      const bool pantograph =
          kEngineLooks[static_cast<size_t>(std::clamp(row.Index, 0, train::kRosterSize - 1))].pantograph;
      const float roof = pantograph ? height - 1.3f : height - 0.2f;
      f.floor = 1.3f;
      f.front = front - 0.5f;
      f.back = f.front - 2.4f;
      f.roof = roof - 0.05f;
      f.top = roof - 0.2f;
      f.sill = roof - 0.95f;
      break;
    }
    default: {  // carriage bodies: high-speed, multiple units, metro cars
      float nose = 0.4f;
      if (style == EngineStyle::HighSpeed) nose = std::clamp(length * 0.3f, 4.0f, 10.0f);
      if (style == EngineStyle::MultipleUnit) nose = 2.4f;
      const bool pantograph =
          kEngineLooks[static_cast<size_t>(std::clamp(row.Index, 0, train::kRosterSize - 1))].pantograph;
      f.floor = style == EngineStyle::Subway ? 1.0f : 1.15f;
      f.front = front - nose - 0.1f;
      f.back = f.front - 2.4f;
      f.roof = (pantograph ? height - 0.5f : height - 0.1f) - 0.1f;
      f.sill = f.floor + 1.05f;
      f.top = std::min(f.roof - 0.2f, f.sill + 1.0f);
      break;
    }
  }
  f.eye = {-f.width * 0.25f, std::min(f.top - 0.3f, f.sill + 0.5f), f.front - 1.5f};
  return f;
}

// The driver's sloping desk panel: its tilt, its centre, and a point on its face (x across, z
// up the slope, lift off the face).
constexpr float kPanelTilt = -18.0f;
Vector3 PanelCentre(const CabFrame& f) { return {f.eye.x, f.sill - 0.18f, f.front - 0.55f}; }
Vector3 OnPanel(const CabFrame& f, float x, float z, float lift) {
  return PanelCentre(f) + Quaternion::Euler(kPanelTilt, 0, 0) * Vector3{x, lift, z};
}

// Where the speed dial of a cab is: its centre, the turn of its face (whose up looks at the crew)
// and its radius. The needle pivots just in front of the centre.
struct DialPlace {
  Vector3 centre;
  Vector3 face;
  float radius;
  Vector3 Pivot() const { return centre + Quaternion::Euler(face) * Vector3{0, 0.02f, 0}; }
};
// The needle's sweep, from a standstill to the end of the scale.
constexpr float kDialStart = -135.0f, kDialSweep = 270.0f;

DialPlace SpeedDialOf(const CabFrame& f, CabKind kind) {
  // A steam engine's speed indicator sits on the backhead, on the driver's side of the gauges.
  if (kind == CabKind::Steam)
    return {{-f.boilerRadius * 0.47f, f.boilerY + f.boilerRadius * 0.1f, f.front - 0.26f}, {-90, 0, 0}, 0.12f};
  return {OnPanel(f, 0.0f, 0.0f, 0.04f), {kPanelTilt, 0, 0}, kind == CabKind::Subway ? 0.12f : 0.14f};
}

// A rimmed dial face with a tick every eighth of the needle's sweep.
void SpeedDial(Kit& kit, const DialPlace& dial, Color rim) {
  const Quaternion face = Quaternion::Euler(dial.face);
  kit.Drum(dial.centre - face * Vector3{0, 0.012f, 0}, dial.radius * 1.12f, 0.03f, rim, dial.face);
  kit.Drum(dial.centre, dial.radius, 0.02f, kDial, dial.face);
  for (int k = 0; k <= 8; ++k) {
    const float degrees = kDialStart + kDialSweep * static_cast<float>(k) / 8.0f;
    const float a = degrees * Mathf::Deg2Rad, r = dial.radius * 0.82f;
    kit.Turned(dial.centre + face * Vector3{std::sin(a) * r, 0.012f, std::cos(a) * r},
               {0.012f, 0.01f, dial.radius * 0.25f}, kDark, face * Quaternion::Euler(0, degrees, 0));
  }
}

// Walls, floor, ceiling and window frames of a cab between two window heights; the windows are
// left open so that the world shows through them.
void Shell(Kit& kit, const CabFrame& f, Color walls, Color floorColour) {
  const float w = f.width, half = w * 0.5f;
  kit.Span(f.back, f.front, f.floor - 0.05f, f.floor + 0.02f, w, floorColour);
  kit.Span(f.back, f.front, f.roof, f.roof + 0.06f, w, kCeiling);
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (half - 0.04f);
    kit.Span(f.back, f.front, f.floor, f.sill, 0.08f, walls, x);
    kit.Span(f.back, f.front, f.top, f.roof, 0.08f, walls, x);
    for (float z : {f.front - 0.06f, (f.front + f.back) * 0.5f, f.back + 0.06f})
      kit.Span(z - 0.07f, z + 0.07f, f.sill, f.top, 0.1f, walls, x);
    // The corner pillars of the windscreen.
    kit.Span(f.front - 0.1f, f.front, f.sill, f.top, 0.16f, walls, side * (half - 0.08f));
  }
  kit.Span(f.front - 0.08f, f.front, f.top, f.roof, w, walls);
  kit.Span(f.back, f.back + 0.08f, f.floor, f.roof, w, walls);
}

// ---------------------------------------------------------------------------------------------
// Steam cabs: the backhead the crew faces, its fittings, and the spectacle plate round it.

// The middle of the firehole, on the firebox's face.
Vector3 FireholeOf(const CabFrame& f) { return {0, f.floor + 0.6f, f.front - 0.48f}; }

// The engines whose firehole has a single door on a side hinge, by the roster's class Id: the LNER A4.
constexpr std::array<std::string_view, 1> kOneDoorFireholes{"Malard"};
bool HasOneDoorFirehole(const RosterRow& row) {
  return std::find(kOneDoorFireholes.begin(), kOneDoorFireholes.end(), row.Id) != kOneDoorFireholes.end();
}

// A steam cab's roof, side sheets and spectacle plate: solid round the boiler, a round-topped
// window each side above it.
void SteamCabWalls(Kit& kit, const CabFrame& f, Color walls) {
  const float w = f.width, half = w * 0.5f;
  kit.Span(f.back - 0.1f, f.front + 0.1f, f.roof, f.roof + 0.06f, w + 0.1f, kCeiling);
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (half - 0.04f);
    kit.Span(f.back + 0.4f, f.front, f.floor, f.sill, 0.08f, walls, x);
    kit.Span(f.back + 0.4f, f.front, f.top, f.roof, 0.08f, walls, x);
    kit.Span(f.front - 0.6f, f.front, f.sill, f.top, 0.08f, walls, x);
    // The hand rail at the cab opening.
    kit.Span(f.back + 0.35f, f.back + 0.42f, f.floor + 0.2f, f.roof - 0.2f, 0.05f, kBrass, side * (half - 0.1f));
  }
  const float plateZ = f.front;
  const float windowBottom = std::max(f.sill + 0.3f, f.top - 0.75f);
  kit.Span(plateZ - 0.06f, plateZ, f.floor, windowBottom, w, walls);
  kit.Span(plateZ - 0.06f, plateZ, f.top, f.roof, w, walls);
  kit.Span(plateZ - 0.06f, plateZ, windowBottom, f.top, w * 0.2f, walls);
  for (float side : {-1.0f, 1.0f}) {
    kit.Span(plateZ - 0.06f, plateZ, windowBottom, f.top, 0.14f, walls, side * (half - 0.07f));
    kit.Drum({side * w * 0.3f, f.top, plateZ - 0.03f}, 0.05f, 0.07f, kBrass, {90, 0, 0});
    // Brass rims round the spectacles.
    kit.Span(plateZ - 0.08f, plateZ - 0.05f, windowBottom - 0.04f, windowBottom, w * 0.3f, kBrass, side * w * 0.3f);
  }
}

void SteamCab(Kit& kit, const CabFrame& f, const Livery& paint, bool withBoiler, float engineFront) {
  const float w = f.width, half = w * 0.5f, r = f.boilerRadius;
  const Color walls =
      Darker(paint.accent.r + paint.accent.g + paint.accent.b > 0.3f ? paint.accent : paint.body, 0.55f);
  kit.Span(f.back, f.front, f.floor - 0.05f, f.floor + 0.02f, w, kWoodFloor);
  const float plateZ = f.front;
  if (f.open) {
    // A waist-high rail on posts round the footplate's sides.
    for (float side : {-1.0f, 1.0f}) {
      const float x = side * (half - 0.04f);
      kit.Span(f.back + 0.2f, f.front, f.floor + 0.95f, f.floor + 1.0f, 0.05f, kBrass, x);
      for (float z : {f.back + 0.2f, f.front - 0.05f})
        kit.Span(z, z + 0.05f, f.floor, f.floor + 0.95f, 0.05f, kBrass, x);
    }
  } else {
    SteamCabWalls(kit, f, walls);
  }

  // Backhead: the boiler's end, the firebox below it, the firehole door with the fire behind.
  kit.Drum({0, f.boilerY, plateZ - 0.12f}, r * 1.05f, 0.2f, kIron, {90, 0, 0});
  kit.Span(plateZ - 0.45f, plateZ - 0.06f, f.floor, f.boilerY - r * 0.2f, std::min(w * 0.62f, 1.6f), kIron);
  // The firehole's frame; its doors, lever and the fire behind them are parts of their own.
  const Vector3 hole = FireholeOf(f);
  kit.Box(hole + Vector3{0, 0.26f, 0.01f}, {0.62f, 0.1f, 0.04f}, kDark);
  kit.Box(hole + Vector3{0, -0.26f, 0.01f}, {0.62f, 0.1f, 0.04f}, kDark);
  for (float side : {-1.0f, 1.0f}) kit.Box(hole + Vector3{side * 0.29f, 0, 0.01f}, {0.06f, 0.5f, 0.04f}, kDark);
  kit.Box(hole + Vector3{0, 0, 0.03f}, {0.52f, 0.42f, 0.01f}, Rgb(0.03f, 0.02f, 0.02f));
  // Pressure and steam-chest gauges, the water gauge glasses and the brake gauge.
  for (float x : {-0.22f, 0.22f}) {
    const Vector3 at{x, f.boilerY + r * 0.55f, plateZ - 0.24f};
    kit.Drum(at, 0.13f, 0.06f, kBrass, {90, 0, 0});
    kit.Drum(at - Vector3{0, 0, 0.035f}, 0.11f, 0.02f, kDial, {90, 0, 0});
    kit.Box(at - Vector3{0, 0, 0.05f} + Vector3{0.03f, 0.03f, 0}, {0.015f, 0.09f, 0.01f}, kDark, {0, 0, -40});
  }
  for (float x : {-0.5f, 0.5f}) {
    kit.Span(plateZ - 0.26f, plateZ - 0.2f, f.boilerY - 0.3f, f.boilerY + 0.25f, 0.06f, Rgb(0.55f, 0.65f, 0.7f),
             x * r * 1.4f);
    kit.Box({x * r * 1.4f, f.boilerY + 0.28f, plateZ - 0.23f}, {0.1f, 0.05f, 0.1f}, kBrass);
  }
  if (!f.open) kit.Drum({-half + 0.45f, f.sill + 0.15f, plateZ - 0.12f}, 0.09f, 0.05f, kDial, {90, 0, 0});
  SpeedDial(kit, SpeedDialOf(f, CabKind::Steam), kBrass);
  // Reverser: a screw wheel on its stand on the driver's side.
  const Vector3 reverser{-half + 0.32f, f.floor + 1.05f, f.eye.z + 0.75f};
  kit.Span(reverser.z - 0.08f, reverser.z + 0.08f, f.floor, reverser.y - 0.1f, 0.14f, kIron, reverser.x);
  kit.Drum(reverser + Vector3{0.12f, 0, 0}, 0.22f, 0.05f, kRedHandle, {0, 0, 90});
  kit.Drum(reverser + Vector3{0.12f, 0, 0}, 0.06f, 0.08f, kIron, {0, 0, 90});
  // The brake valve with its handle, within the driver's reach.
  const Vector3 brake{-half + 0.55f, f.boilerY - r * 0.1f, plateZ - 0.35f};
  kit.Box(brake, {0.16f, 0.16f, 0.16f}, kBrass);
  kit.Box(brake + Vector3{0.1f, 0.08f, -0.12f}, {0.05f, 0.05f, 0.3f}, kIron, {-25, 30, 0});
  kit.Ball(brake + Vector3{0.18f, 0.15f, -0.26f}, 0.05f, kRedHandle);
  // Fireman's and driver's seats on the cab sides.
  for (float side : {-1.0f, 1.0f})
    kit.Span(f.back + 0.45f, f.back + 0.95f, f.floor + 0.9f, f.floor + 1.0f, 0.4f, kWoodFloor, side * (half - 0.3f));
  // The tender's coal face beyond the cab opening.
  kit.Span(f.back - 0.9f, f.back - 0.3f, f.floor, f.floor + 1.1f, w * 0.8f, Rgb(0.06f, 0.06f, 0.06f));

  if (withBoiler) {
    // The body makes way in this view: the boiler, smokebox and chimney seen through the spectacles.
    const float boilerFront = engineFront - 0.5f;
    kit.Box({0, f.boilerY, (plateZ + boilerFront) * 0.5f}, {r * 1.8f, r * 1.8f, boilerFront - plateZ}, paint.body);
    kit.Box({0, f.boilerY + r * 0.9f, (plateZ + boilerFront) * 0.5f}, {r * 1.2f, r * 0.3f, boilerFront - plateZ},
            paint.body);
    kit.Drum({0, f.boilerY + r + 0.35f, boilerFront - 0.7f}, 0.28f, 0.8f, kDark, {0, 0, 0});
    kit.Drum({0, f.boilerY + r + 0.15f, (plateZ + boilerFront) * 0.5f}, 0.35f, 0.5f, paint.body, {0, 0, 0});
    for (float side : {-1.0f, 1.0f})
      kit.Span(plateZ, boilerFront, f.floor - 0.05f, f.floor + 0.05f, 0.5f, paint.accent, side * (half - 0.2f));
  }
}

// ---------------------------------------------------------------------------------------------
// Desks: the diesel and electric driver's console.

void Desk(Kit& kit, const CabFrame& f, const Livery& paint, bool withNose, EngineStyle style, CabKind kind,
          float engineFront, float engineHeight) {
  const float w = f.width, half = w * 0.5f;
  const bool electric = kind == CabKind::Electric;
  const Color console = electric ? kElectricConsole : kConsole;
  Shell(kit, f, Rgb(0.55f, 0.57f, 0.55f), kFloor);
  // The console under the windscreen, across the cab, higher and deeper in front of the driver.
  kit.Span(f.front - 0.22f, f.front - 0.08f, f.floor, f.sill - 0.05f, w - 0.1f, console);
  kit.Span(f.front - 0.6f, f.front - 0.22f, f.floor, f.sill - 0.45f, w - 0.1f, console);
  const float xd = f.eye.x;
  kit.Span(f.front - 0.88f, f.front - 0.22f, f.floor, f.sill - 0.33f, w * 0.44f, console, xd);
  kit.Box(PanelCentre(f), {w * 0.44f, 0.06f, 0.7f}, kPanel, {kPanelTilt, 0, 0});
  // Gauges beside the speedometer (the speedometer's needle is its own part) and the lamps.
  // The brake pipe and cylinder gauges, standing at their running pressures.
  for (auto [x, degrees] : {std::pair{-0.28f, 40.0f}, std::pair{0.22f, -60.0f}}) {
    kit.Drum(OnPanel(f, x, 0.08f, 0.04f), 0.08f, 0.02f, kDial, {kPanelTilt, 0, 0});
    kit.Turned(OnPanel(f, x + std::sin(degrees * Mathf::Deg2Rad) * 0.03f,
                       0.08f + std::cos(degrees * Mathf::Deg2Rad) * 0.03f, 0.055f),
               {0.012f, 0.01f, 0.065f}, kDark, Quaternion::Euler(kPanelTilt, 0, 0) * Quaternion::Euler(0, degrees, 0));
  }
  SpeedDial(kit, SpeedDialOf(f, kind), kDark);
  for (int i = 0; i < 4; ++i)
    kit.Box(OnPanel(f, -0.3f + 0.2f * static_cast<float>(i), 0.26f, 0.045f), {0.05f, 0.03f, 0.05f},
            i % 2 ? Rgb(0.1f, 0.75f, 0.2f) : Rgb(0.9f, 0.6f, 0.1f), {kPanelTilt, 0, 0});
  const Vector3 panel = PanelCentre(f);
  // Power on the right of the driver, the brake handle on the left: an electric's controller
  // is a handwheel with the pantograph and line breaker switches beside it; a diesel's throttle
  // runs through its notches, with the engine's start and stop buttons by the second man.
  const Vector3 throttle = panel + Vector3{w * 0.2f, 0.1f, -0.22f};
  if (electric) {
    kit.Drum(throttle + Vector3{0, 0.06f, 0}, 0.16f, 0.04f, kDark, {});
    kit.Box(throttle + Vector3{0.11f, 0.12f, 0}, {0.03f, 0.1f, 0.03f}, kIron);
    for (int i = 0; i < 3; ++i)
      kit.Box(OnPanel(f, 0.38f + 0.08f * static_cast<float>(i), 0.0f, 0.05f), {0.05f, 0.04f, 0.08f},
              i == 0 ? kRedHandle : Rgb(0.85f, 0.85f, 0.85f), {kPanelTilt, 0, 0});
  } else {
    kit.Box(throttle, {0.05f, 0.25f, 0.05f}, kIron, {25, 0, 0});
    kit.Ball(throttle + Vector3{0, 0.13f, 0.06f}, 0.05f, kDark);
    for (int notch = 0; notch < 8; ++notch)
      kit.Box(throttle + Vector3{0.05f, -0.08f, -0.12f + 0.035f * static_cast<float>(notch)}, {0.03f, 0.02f, 0.012f},
              kDark);
    for (int i = 0; i < 2; ++i)
      kit.Drum({-xd - 0.1f + 0.2f * static_cast<float>(i), f.sill - 0.43f, f.front - 0.4f}, 0.04f, 0.03f,
               i == 0 ? Rgb(0.1f, 0.7f, 0.2f) : kRedHandle, {});
  }
  const Vector3 brake = panel + Vector3{-w * 0.2f, 0.1f, -0.22f};
  kit.Box(brake, {0.05f, 0.25f, 0.05f}, kIron, {-15, 0, 0});
  kit.Ball(brake + Vector3{0, 0.13f, -0.04f}, 0.05f, kRedHandle);
  // Seats, the second man's on the other side, and a wiper on each half of the windscreen.
  for (float x : {xd, -xd}) {
    kit.Span(f.eye.z - 0.45f, f.eye.z + 0.05f, f.floor + 0.5f, f.floor + 0.62f, 0.55f, kSeat, x);
    kit.Span(f.eye.z - 0.55f, f.eye.z - 0.45f, f.floor + 0.62f, f.floor + 1.35f, 0.55f, kSeat, x);
    kit.Span(f.eye.z - 0.25f, f.eye.z - 0.15f, f.floor, f.floor + 0.5f, 0.12f, kIron, x);
  }
  for (float side : {-1.0f, 1.0f})
    kit.Box({side * w * 0.22f + 0.08f, f.sill + 0.2f, f.front + 0.01f}, {0.02f, 0.38f, 0.02f}, kDark,
            {0, 0, side * 35.0f});
  // A door in the back wall.
  kit.Span(f.back + 0.08f, f.back + 0.12f, f.floor, f.floor + 1.95f, 0.7f, Darker(paint.body, 0.6f), half * 0.45f);

  if (withNose) {
    // The body makes way in this view: what the driver sees of it ahead of the windscreen.
    if (style == EngineStyle::DieselHood) {
      const float hoodTop = f.floor + (engineHeight - f.floor) * 0.6f;
      kit.Span(f.front, engineFront - 0.4f, f.floor - 0.3f, hoodTop, w * 0.7f, paint.body);
      kit.Span(f.front, engineFront - 0.4f, hoodTop, hoodTop + 0.06f, w * 0.72f, paint.roof);
      for (float side : {-1.0f, 1.0f})
        kit.Span(f.front, engineFront - 0.2f, f.floor + 0.9f, f.floor + 0.94f, 0.04f, Rgb(0.9f, 0.8f, 0.1f),
                 side * (half + 0.05f));
    } else {
      kit.Span(f.front, engineFront - 0.2f, f.floor - 0.2f, f.sill - 0.1f, w, paint.body);
    }
    kit.Span(f.front - 0.02f, f.front + 0.1f, f.floor, f.sill, w + 0.1f, paint.body);
  }
}

// The metro driver's console: one seat on the driver's side, the combined power and brake
// handle, the door buttons and the door through to the saloon behind.
void SubwayConsole(Kit& kit, const CabFrame& f, const Livery& paint, bool withNose) {
  const float w = f.width, half = w * 0.5f, xd = f.eye.x;
  Shell(kit, f, Rgb(0.72f, 0.73f, 0.7f), Rgb(0.2f, 0.2f, 0.22f));
  kit.Span(f.front - 0.22f, f.front - 0.08f, f.floor, f.sill - 0.05f, w - 0.1f, kConsole);
  kit.Span(f.front - 0.88f, f.front - 0.22f, f.floor, f.sill - 0.33f, w * 0.42f, kConsole, xd);
  kit.Box(PanelCentre(f), {w * 0.42f, 0.06f, 0.7f}, kPanel, {kPanelTilt, 0, 0});
  SpeedDial(kit, SpeedDialOf(f, CabKind::Subway), kDark);
  // The controller: a T handle on a quadrant at the driver's left hand, pushed to brake.
  const Vector3 controller = PanelCentre(f) + Vector3{-w * 0.17f, 0.08f, -0.15f};
  kit.Box(controller - Vector3{0, 0.07f, 0}, {0.1f, 0.04f, 0.3f}, kDark);
  kit.Box(controller + Vector3{0, 0.05f, 0.04f}, {0.04f, 0.22f, 0.04f}, kIron, {20, 0, 0});
  kit.Box(controller + Vector3{0, 0.16f, 0.08f}, {0.18f, 0.04f, 0.05f}, kRedHandle);
  // Door buttons: open left and right in green at the panel's ends, close in red between.
  for (int i = 0; i < 3; ++i) {
    const float x = -0.22f + 0.22f * static_cast<float>(i);
    kit.Box(OnPanel(f, x, 0.26f, 0.045f), {0.06f, 0.03f, 0.06f}, i == 1 ? kRedHandle : Rgb(0.1f, 0.75f, 0.2f),
            {kPanelTilt, 0, 0});
  }
  kit.Box(OnPanel(f, 0.25f, 0.05f, 0.04f), {0.16f, 0.02f, 0.12f}, Rgb(0.05f, 0.15f, 0.12f),
          {kPanelTilt, 0, 0});  // train radio
  kit.Span(f.eye.z - 0.45f, f.eye.z + 0.05f, f.floor + 0.5f, f.floor + 0.62f, 0.5f, kSeat, xd);
  kit.Span(f.eye.z - 0.55f, f.eye.z - 0.45f, f.floor + 0.62f, f.floor + 1.3f, 0.5f, kSeat, xd);
  kit.Span(f.eye.z - 0.25f, f.eye.z - 0.15f, f.floor, f.floor + 0.5f, 0.1f, kIron, xd);
  // The door to the saloon, with its window, and the end door to the track ahead.
  kit.Span(f.back + 0.08f, f.back + 0.12f, f.floor, f.floor + 1.95f, 0.75f, Darker(paint.body, 0.6f), half * 0.3f);
  kit.Span(f.back + 0.06f, f.back + 0.14f, f.floor + 1.2f, f.floor + 1.75f, 0.45f, Rgb(0.15f, 0.18f, 0.2f),
           half * 0.3f);
  kit.Span(f.front - 0.1f, f.front - 0.04f, f.floor, f.top, 0.7f, Darker(paint.body, 0.7f), half * 0.45f);
  if (withNose) kit.Span(f.front - 0.02f, f.front + 0.1f, f.floor, f.sill, w + 0.1f, paint.body);
}

// ---------------------------------------------------------------------------------------------
// Coaches: rows of seats between the windows, racks and lights.

struct CoachFrame {
  float length = 18.0f;  // inside, along the car
  float floor = 1.15f;
  float roof = 4.0f;
  float width = 2.7f;
};

VehicleModel Coach(ModelLibrary& library, const CoachFrame& c, bool modern, const std::string& name) {
  Kit kit(library);
  const float half = c.length * 0.5f, w = c.width;
  const float sill = c.floor + (c.roof - c.floor) * 0.45f, top = c.floor + (c.roof - c.floor) * 0.78f;
  const Color walls = modern ? Rgb(0.86f, 0.86f, 0.84f) : Rgb(0.55f, 0.38f, 0.22f);
  const Color seat = modern ? Rgb(0.12f, 0.25f, 0.55f) : Rgb(0.5f, 0.12f, 0.12f);
  kit.Span(-half, half, c.floor - 0.05f, c.floor + 0.02f, w, modern ? Rgb(0.3f, 0.3f, 0.32f) : kWoodFloor);
  kit.Span(-half, half, c.roof - 0.1f, c.roof, w, kCeiling);
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (w * 0.5f - 0.04f);
    kit.Span(-half, half, c.floor, sill, 0.08f, walls, x);
    kit.Span(-half, half, top, c.roof, 0.08f, walls, x);
    for (float z = -half + 1.7f; z < half - 0.3f; z += 1.7f) kit.Span(z - 0.12f, z + 0.12f, sill, top, 0.1f, walls, x);
    // Luggage racks over the seats.
    kit.Span(-half + 0.6f, half - 0.6f, top + 0.1f, top + 0.14f, 0.5f, kIron, side * (w * 0.5f - 0.3f));
  }
  for (float sign : {-1.0f, 1.0f}) {
    kit.Span(sign * half - 0.05f, sign * half + 0.05f, c.floor, c.roof, w, walls);
    kit.Span(sign * half - 0.08f, sign * half - 0.02f, c.floor, c.floor + 2.0f, 0.8f, Darker(walls, 0.6f));
  }
  // Pairs of seats facing the way of travel either side of the aisle.
  const float pitch = modern ? 0.95f : 1.05f;
  const float seatWidth = (w - 0.7f) * 0.5f;
  for (float z = -half + 1.0f; z < half - 0.8f; z += pitch)
    for (float side : {-1.0f, 1.0f}) {
      const float x = side * (0.35f + seatWidth * 0.5f);
      kit.Span(z - 0.25f, z + 0.2f, c.floor + 0.4f, c.floor + 0.55f, seatWidth, seat, x);
      kit.Span(z - 0.32f, z - 0.22f, c.floor + 0.55f, c.floor + (modern ? 1.35f : 1.15f), seatWidth, seat, x);
      if (modern) kit.Span(z - 0.33f, z - 0.2f, c.floor + 1.2f, c.floor + 1.35f, seatWidth * 0.4f, kCeiling, x);
      kit.Span(z - 0.1f, z, c.floor, c.floor + 0.4f, seatWidth * 0.8f, kIron, x);
    }
  for (float z = -half + 1.5f; z < half; z += 3.0f)
    kit.Span(z - 0.5f, z + 0.5f, c.roof - 0.14f, c.roof - 0.1f, 0.3f, Rgb(1, 1, 0.92f));
  return kit.Finish(name);
}

// ---------------------------------------------------------------------------------------------
// Moving parts

// A thin pointer whose pivot is its object's origin and which points along +Z.
VehicleModel Pointer(ModelLibrary& library, float length, Color colour, const std::string& name) {
  Kit kit(library);
  kit.Box({0, 0, length * 0.4f}, {0.018f, 0.012f, length}, colour);
  kit.Drum({0, 0, 0}, 0.02f, 0.02f, kDark, {});
  return kit.Finish(name);
}

void PutModel(GameObject* go, const VehicleModel& model) {
  auto* filter = go->GetComponent<MeshFilter>();
  if (!filter) filter = go->AddComponent<MeshFilter>();
  auto* renderer = go->GetComponent<MeshRenderer>();
  if (!renderer) renderer = go->AddComponent<MeshRenderer>();
  filter->mesh = model.Shape;
  renderer->materials = model.Materials;
  renderer->castShadows = false;
  renderer->receiveShadows = false;
}

// ---------------------------------------------------------------------------------------------
// Furnishing

// Builds the interior of one engine's cab into an object, its moving parts as children.
class CabFurnisher {
 public:
  CabFurnisher(World& world, TrainController& train, std::shared_ptr<ModelLibrary> models)
      : world_(world), train_(train), models_(std::move(models)) {
    fire_ = std::make_shared<Material>(Rgb(1.0f, 0.45f, 0.1f));
    fire_->emissionColor = Rgb(1.0f, 0.5f, 0.1f);
    fire_->name = "FireboxGlow";
  }

  void Furnish(GameObject* cab, const RosterRow& row, bool withBody) {
    const CabFrame f = FrameFor(row);
    const EngineLayout at = EngineLayoutFor(row);
    const EngineStyle style = kEngineLooks[static_cast<size_t>(std::clamp(row.Index, 0, train::kRosterSize - 1))].style;
    const Livery paint = LiveryFor(row);
    const CabKind kind = CabKindFor(row);
    Kit kit(*models_);
    if (kind == CabKind::Steam)
      SteamCab(kit, f, paint, withBody, at.Front);
    else if (kind == CabKind::Subway)
      SubwayConsole(kit, f, paint, withBody);
    else
      Desk(kit, f, paint, withBody, style, kind, at.Front, at.Height);
    // Lazily: the model is made the first time the cab is shown.
    auto* lazy = cab->GetComponent<LazyModel>();
    if (!lazy) lazy = cab->AddComponent<LazyModel>();
    if (!cab->GetComponent<MeshFilter>()) cab->AddComponent<MeshFilter>();
    if (!cab->GetComponent<MeshRenderer>()) cab->AddComponent<MeshRenderer>();
    auto model = std::make_shared<VehicleModel>(kit.Finish(row.Id + "CabInside"));
    lazy->Built = false;
    lazy->Make = [model]() -> const VehicleModel& { return *model; };
    if (cab->activeInHierarchy()) lazy->Build();
    // Inside a cab the sun's shadow map is too coarse to shade anything well.
    auto* renderer = cab->GetComponent<MeshRenderer>();
    renderer->castShadows = false;
    renderer->receiveShadows = false;

    if (kind == CabKind::Steam) AddFirebox(cab, f, HasOneDoorFirehole(row));

    // The speedometer's needle; on a steam backhead the regulator handle, set by the driver.
    const DialPlace dial = SpeedDialOf(f, kind);
    GameObject* needle = world_.CreateGameObject("SpeedometerNeedle", cab->transform());
    needle->transform()->SetLocalPosition(dial.Pivot());
    auto* gauge = needle->AddComponent<SpeedPointer>();
    gauge->Train = &train_;
    gauge->Cab = kind;
    gauge->Base = Quaternion::Euler(dial.face);
    gauge->Start = kDialStart;
    gauge->Sweep = kDialSweep;
    gauge->FullKmh = KmhScale(row);
    PutModel(needle, Pointer(*models_, dial.radius * 0.86f, kRedHandle, "SpeedometerNeedle"));
    gauge->LateUpdate();
    if (kind != CabKind::Steam) return;
    GameObject* regulator = world_.CreateGameObject("Regulator", cab->transform());
    auto* turn = regulator->AddComponent<SpeedPointer>();
    turn->Train = &train_;
    turn->Cab = kind;
    turn->ShowsSpeed = false;
    regulator->transform()->SetLocalPosition({0, f.boilerY + f.boilerRadius * 0.15f, f.front - 0.3f});
    // The regulator opens from pointing down to the right with the speed the driver asks for.
    turn->Base = Quaternion::Euler(-90, 0, 0);
    turn->Start = 150.0f;
    turn->Sweep = -70.0f;
    turn->FullKmh = std::max(60.0f, row.BendyTopSpeed * kKmhPerSpeedUnit);
    PutModel(regulator, Pointer(*models_, 0.55f, kBrass, "RegulatorHandle"));
    turn->LateUpdate();
  }

  // The firehole's doors (two and the lever that works them, or one on a side hinge) and the
  // fire behind, which a click opens.
  void AddFirebox(GameObject* cab, const CabFrame& f, bool oneDoor) {
    GameObject* box = world_.CreateGameObject("Firebox", cab->transform());
    box->transform()->SetLocalPosition(FireholeOf(f));
    auto* collider = box->AddComponent<BoxCollider>();
    collider->size = {0.62f, 0.5f, 0.12f};
    auto part = [&](const char* name, Vector3 at, const VehicleModel& model) {
      GameObject* go = world_.CreateGameObject(name, box->transform());
      go->transform()->SetLocalPosition(at);
      PutModel(go, model);
      return go;
    };
    Kit coal(*models_);
    coal.Glow({0, -0.05f, 0}, {0.46f, 0.3f, 0.02f}, fire_);
    GameObject* glow = part("CoalGlow", {0, 0, 0.02f}, coal.Finish("CoalGlow"));
    glow->SetActive(false);
    if (oneDoor) {
      auto* furnace = box->AddComponent<LNERA4OpenFurnace>();
      furnace->MyTrainController = &train_;
      Kit door(*models_);
      door.Box({0.25f, 0, 0}, {0.5f, 0.42f, 0.03f}, kIron);
      door.Box({0.44f, 0, -0.03f}, {0.05f, 0.07f, 0.04f}, kBrass);
      furnace->doorL = part("FireboxDoor", {-0.25f, 0, -0.02f}, door.Finish("FireboxDoor"));
      furnace->psCoals.emplace_back(glow);
      return;
    }
    auto* furnace = box->AddComponent<OpenSteamEngineFurnace>();
    furnace->MyTrainController = &train_;
    Kit left(*models_), right(*models_), lever(*models_);
    left.Box({0.125f, 0, 0}, {0.25f, 0.4f, 0.03f}, kIron);
    left.Box({0.2f, 0, -0.03f}, {0.04f, 0.06f, 0.04f}, kBrass);
    right.Box({-0.125f, 0, 0}, {0.25f, 0.4f, 0.03f}, kIron);
    right.Box({-0.2f, 0, -0.03f}, {0.04f, 0.06f, 0.04f}, kBrass);
    lever.Box({0, 0.12f, -0.02f}, {0.04f, 0.26f, 0.04f}, kBrass);
    lever.Ball({0, 0.26f, -0.02f}, 0.04f, kDark);
    furnace->doorL = part("FireboxDoorL", {-0.25f, 0, -0.02f}, left.Finish("FireboxDoorL"));
    furnace->doorR = part("FireboxDoorR", {0.25f, 0, -0.02f}, right.Finish("FireboxDoorR"));
    furnace->lever = part("FireboxLever", {0.36f, 0, -0.04f}, lever.Finish("FireboxLever"));
    furnace->psCoals.emplace_back(glow);
  }

  // Where the driver's eye is in this engine.
  static Vector3 Seat(const RosterRow& row) { return FrameFor(row).eye; }

 private:
  // A dial's full scale: the engine's top speed rounded up to the next 40 km/h.
  static float KmhScale(const RosterRow& row) {
    const float top = std::max(40.0f, row.BendyTopSpeed * kKmhPerSpeedUnit);
    return std::ceil(top / 40.0f) * 40.0f;
  }

  World& world_;
  TrainController& train_;
  std::shared_ptr<ModelLibrary> models_;
  std::shared_ptr<Material> fire_;
};

// The outfits a driver can wear: overalls, a white coat, a uniform, a high-visibility vest.
struct Outfit {
  Color body;
  Color cap;
};
constexpr Outfit kOutfits[] = {
    {Rgb(0.18f, 0.25f, 0.5f), Rgb(0.12f, 0.16f, 0.35f)},
    {Rgb(0.85f, 0.85f, 0.82f), Rgb(0.2f, 0.2f, 0.22f)},
    {Rgb(0.1f, 0.1f, 0.12f), Rgb(0.05f, 0.05f, 0.06f)},
    {Rgb(0.95f, 0.5f, 0.08f), Rgb(0.95f, 0.85f, 0.1f)},
};
constexpr Color kSkin = Rgb(0.85f, 0.66f, 0.52f);

// The driver leaning out of the cab window on his side, one figure per outfit.
void AddDriver(World& world, ModelLibrary& models, TrainController& train, GameObject& engine, const RosterRow& row) {
  const CabFrame f = FrameFor(row);
  const EngineLayout at = EngineLayoutFor(row);
  GameObject* holder = world.CreateGameObject("Driver", engine.transform());
  holder->transform()->SetLocalPosition({-at.Width * 0.5f + 0.02f, f.eye.y - 0.05f, f.eye.z + 0.2f});
  auto* driver = holder->AddComponent<DriverController>();
  driver->MyTrainController = &train;
  for (size_t i = 0; i < std::size(kOutfits); ++i) {
    Kit kit(models);
    kit.Box({0.12f, -0.45f, 0}, {0.42f, 0.6f, 0.3f}, kOutfits[i].body);
    kit.Ball({-0.02f, 0.0f, 0}, 0.14f, kSkin);
    kit.Box({-0.02f, 0.12f, 0.02f}, {0.26f, 0.08f, 0.3f}, kOutfits[i].cap);
    kit.Box({-0.08f, -0.28f, 0.1f}, {0.1f, 0.1f, 0.35f}, kOutfits[i].body, {20, 0, 0});
    GameObject* figure = world.CreateGameObject("DriverOutfit" + std::to_string(i), holder->transform());
    PutModel(figure, kit.Finish("DriverOutfit" + std::to_string(i)));
    figure->SetActive(false);
    driver->DriverModels.emplace_back(figure);
  }
}

void AddSideWindows(World& world, GameObject& cab, GameObject& frontCamera) {
  auto* swipes = cab.AddComponent<SwipeHandler>();
  swipes->CameraFront = &frontCamera;
  for (auto [side, yaw] : {std::pair{"Left", -50.0f}, std::pair{"Right", 50.0f}}) {
    GameObject* look = world.CreateGameObject(frontCamera.name + side, cab.transform());
    look->SetActive(false);
    const Vector3 eye = frontCamera.transform()->localPosition();
    look->transform()->SetLocalPosition(eye + Vector3{yaw < 0 ? -0.35f : 0.35f, 0, 0.2f});
    look->transform()->SetLocalRotation(Quaternion::Euler(8, yaw, 0));
    auto* lens = look->AddComponent<Camera>();
    if (const Camera* front = frontCamera.GetComponent<Camera>()) {
      lens->fieldOfView = front->fieldOfView;
      lens->nearClipPlane = front->nearClipPlane;
      lens->farClipPlane = front->farClipPlane;
    }
    (yaw < 0 ? swipes->CameraLeft : swipes->CameraRight) = look;
  }
}

// The first car of the shown car set, or nullptr.
Transform* FirstCar(const TrainController& train) {
  if (train.CarIndex < 0 || train.CarIndex >= train::kCarSetCount) return nullptr;
  for (const auto& entry : train.CarSets[static_cast<size_t>(train.CarIndex)]) {
    if (!entry || !entry->activeInHierarchy()) continue;
    if (SplineFollower* follower = entry->GetComponentInChildren<SplineFollower>()) return follower->transform();
  }
  return nullptr;
}

CoachFrame CoachOf(int carSet) {
  CoachFrame c;
  const CarKind kind = CarKindAt(carSet, 0);
  c.length = CarLength(kind) - 1.0f;
  c.floor = kind == CarKind::SubwayCar ? 1.0f : 1.15f;
  c.roof = kind == CarKind::HighSpeedCoach ? 3.8f : (kind == CarKind::SmallCoach ? 3.6f : 4.0f);
  c.width = kind == CarKind::SubwayCar ? 2.8f : (kind == CarKind::SmallCoach ? 2.6f : 2.8f);
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

CabKind CabKindFor(const RosterRow& row) {
  if (row.HandCar) return CabKind::None;
  // The toys are little tank engines and have a footplate like any other.
  if (row.Steam || row.Kids) return CabKind::Steam;
  if (train::IsSubwayUnit(row.Index) || row.SubwayInterior) return CabKind::Subway;
  return row.Electric ? CabKind::Electric : CabKind::Diesel;
}

const char* CabKindName(CabKind kind) {
  switch (kind) {
    case CabKind::Steam:
      return "Steam";
    case CabKind::Diesel:
      return "Diesel";
    case CabKind::Electric:
      return "Electric";
    case CabKind::Subway:
      return "Subway";
    case CabKind::None:
      break;
  }
  return "None";
}

float SpeedPointer::AngleFor(float kmh) const {
  const float share = FullKmh > 0.0f ? std::clamp(kmh / FullKmh, 0.0f, 1.0f) : 0.0f;
  return Start + Sweep * share;
}

void SpeedPointer::LateUpdate() {
  TrainController* train = Train.get();
  // A regulator stands where the driver set it (the slider); it opens before the train speeds up.
  float speed = train ? train->CurrentSpeed : 0.0f;
  if (train && !ShowsSpeed && SoundManager::DemandedSpeed) speed = SoundManager::DemandedSpeed(*train);
  const float kmh = std::fabs(speed) * kKmhPerSpeedUnit;
  Angle = AngleFor(kmh);
  transform()->SetLocalRotation(Base * Quaternion::Euler(0, Angle, 0));
}

float SpeedPointer::ReadingKmh() const { return Sweep != 0.0f ? (Angle - Start) / Sweep * FullKmh : 0.0f; }

void PassengerLamps::LateUpdate() {
  if (!Models) return;
  const bool night = Prefs::GetString("Night") == "True";
  if (night != Models->LampsLit()) Models->LightLamps(night);
}

void ShowWithCamera::OnEnable() {
  if (Interior) Interior->SetActive(true);
  for (auto& renderer : HideWhileOn)
    if (renderer) renderer->SetEnabled(false);
}

void ShowWithCamera::OnDisable() {
  if (Interior) Interior->SetActive(false);
  for (auto& renderer : HideWhileOn)
    if (renderer) renderer->SetEnabled(true);
}

void RideWithCar::LateUpdate() {
  const TrainController* train = Train.get();
  Transform* car = train ? FirstCar(*train) : nullptr;
  if (!car) return;
  transform()->SetPositionAndRotation(car->TransformPoint(LocalPosition), car->rotation() * LocalRotation);
  if (!HideCar) return;
  Renderer* shell = car->gameObject()->GetComponent<MeshRenderer>();
  if (shell == hidden_.get()) return;
  if (hidden_) hidden_->SetEnabled(true);
  hidden_ = shell;
  if (shell) shell->SetEnabled(false);
}

void RideWithCar::OnDisable() {
  if (hidden_) hidden_->SetEnabled(true);
  hidden_ = {};
}

void FurnishCabs(World& world, TrainController& train, TrainViews& views) {
  static const RosterLoad roster = LoadShippedRoster();
  if (!roster.ok()) return;
  const std::vector<RosterRow>& rows = roster.rows;
  auto models = std::make_shared<ModelLibrary>();
  CabFurnisher furnisher(world, train, models);
  GameObject* interiors = world.CreateGameObject("CabInsides", train.transform());

  std::map<std::string, bool, std::less<>> seated;
  for (int i = 0; i < train::kRosterSize; ++i) {
    const train::InsideCabView& row = train::kInsideCabViews[static_cast<size_t>(i)];
    const RosterRow& engine = rows[static_cast<size_t>(i)];
    const EngineStyle style = kEngineLooks[static_cast<size_t>(i)].style;
    if (row.camera.empty() || style == EngineStyle::HandCar) continue;
    GameObject* camera = views.Find(row.camera);
    if (!camera) continue;
    // A shared camera sits where the first of its engines puts the driver.
    if (!seated[std::string(row.camera)]) {
      seated[std::string(row.camera)] = true;
      camera->transform()->SetLocalPosition(CabFurnisher::Seat(engine));
      const bool steam = FrameFor(engine).steam;
      camera->transform()->SetLocalRotation(Quaternion::Euler(steam ? 10.0f : 9.0f, 0, 0));
      if (Camera* lens = camera->GetComponent<Camera>()) {
        lens->nearClipPlane = 0.05f;
        // The crew stands close to the backhead and sees round it.
        lens->fieldOfView = steam ? 72.0f : 62.0f;
      }
    }
    // The outside body would close the windows from inside: where the views leave it standing,
    // it stops drawing while the player sits in the cab, and the interior shows what the driver
    // sees of it ahead.
    if (train.Engines[static_cast<size_t>(i)] && style != EngineStyle::Toy)
      AddDriver(world, *models, train, *train.Engines[static_cast<size_t>(i)], engine);
    auto* show = camera->GetComponent<ShowWithCamera>();
    if (!show) show = camera->AddComponent<ShowWithCamera>();
    if (row.rule == train::HoodRule::None && static_cast<size_t>(i) < train.Engines.size() &&
        train.Engines[static_cast<size_t>(i)])
      for (Renderer* body : train.Engines[static_cast<size_t>(i)]->GetComponentsInChildren<MeshRenderer>(true))
        show->HideWhileOn.emplace_back(body);
    if (!row.cab.empty() && row.cab != train::kMetroFiller) {
      if (GameObject* cab = views.Find(row.cab)) {
        furnisher.Furnish(cab, engine, true);
        // The crew leans out of these: swipes (or the arrow keys) look out of them.
        if (engine.SideWindows) AddSideWindows(world, *cab, *camera);
      }
      continue;
    }
    // No cab object of its own: an interior that comes and goes with the camera.
    if (show->Interior) continue;
    GameObject* inside = world.CreateGameObject("Inside" + std::string(row.camera.substr(6)), interiors->transform());
    inside->SetActive(false);
    furnisher.Furnish(inside, engine, true);
    show->Interior = inside;
  }

  // Coach cameras stand in the aisle at the car's front end, looking along it, among seats.
  for (std::string_view name : train::kCoachCameras) {
    GameObject* camera = views.Find(name);
    if (!camera || name == train::kGenericCoachCamera) continue;
    int carSet = train::FirstCarSet(&train::CarSetTraits::twoCoachCameras);
    for (const train::CoachView& view : train::kCoachViews)
      if (view.camera == name) carSet = view.carSet;
    const CoachFrame c = CoachOf(carSet);
    const bool second = name == train::kSecondSantaFeCamera;
    const float end = c.length * 0.5f - 0.8f;
    camera->transform()->SetLocalPosition({0.0f, c.floor + 1.55f, second ? end : -end});
    camera->transform()->SetLocalRotation(Quaternion::Euler(5, second ? 180.0f : 0.0f, 0));
    Transform* car = camera->transform()->parent();
    GameObject* inside = world.CreateGameObject("Inside" + std::string(name.substr(6)), car);
    inside->SetActive(false);
    PutModel(inside, Coach(*models, c, !train::TraitsOfCarSet(carSet).oldCoach, std::string(name) + "Inside"));
    auto* show = camera->AddComponent<ShowWithCamera>();
    show->Interior = inside;
    // The car's own shell would close the windows from inside.
    if (auto* shell = car->gameObject()->GetComponent<MeshRenderer>()) show->HideWhileOn.emplace_back(shell);
  }

  // The generic coach and its two interiors ride in whichever coach runs first.
  const CoachFrame generic;
  const Vector3 aisle{0.0f, generic.floor + 1.55f, -(generic.length * 0.5f - 0.8f)};
  if (GameObject* camera = views.Find(train::kGenericCoachCamera)) {
    auto* ride = camera->AddComponent<RideWithCar>();
    ride->Train = &train;
    ride->HideCar = true;
    ride->LocalPosition = aisle;
    ride->LocalRotation = Quaternion::Euler(5, 0, 0);
  }
  for (std::string_view name : {train::kOldCoachInterior, train::kModernCoachInterior}) {
    GameObject* cab = views.Find(name);
    if (!cab) continue;
    PutModel(cab, Coach(*models, generic, name == train::kModernCoachInterior, std::string(name)));
    cab->AddComponent<RideWithCar>()->Train = &train;
  }
}

}  // namespace fp::content

/*
 * Builds the models of scenery props out of simple boxes, beams, cones, cylinders and spheres. A
 * caller passes a kind name and two colours to PointPropLooks, which finds the maker function in
 * kMakers and runs it. The maker fills one Kit per look, and Kit::Done merges the pieces into a
 * single mesh with its material list. A separate table, PointPropKinds, describes the same kinds
 * and is searched by FindPointPropKind, so the two tables must agree on names. Primitive meshes of
 * fixed size are static locals, built on first use and shared afterwards, while the merged looks
 * are made again on each call.
 */
#include "content/props/prop_models.h"

#include <cmath>

#include "platform/render/primitives.h"

namespace fp::content {

namespace {

// One unit cube serves every block in the document. Because its sides are 1, the scale given to a
// piece is also its size in world units, which is what lets Block pass its size straight through
// as the scale.
const std::shared_ptr<Mesh>& Box() {
  static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
  return box;
}

// Collects the pieces of one look and merges them.
class Kit {
 public:
  void Add(const std::shared_ptr<const Mesh>& mesh, Vector3 at, Vector3 euler, Vector3 scale,
           const std::shared_ptr<Material>& m) {
    // The turn and scale go into the piece's matrix and the shared source mesh stays untouched, so
    // one static mesh can appear many times in different sizes. Scale applies before rotation: a
    // piece tipped about X still has its length in the Y scale.
    pieces_.push_back({mesh, 0, Matrix4x4::TRS(at, Quaternion::Euler(euler.x, euler.y, euler.z), scale), m});
  }
  // A box by its centre and size, turned about Y.
  void Block(Vector3 centre, Vector3 size, const std::shared_ptr<Material>& m, float yaw = 0.0f) {
    Add(Box(), centre, {0, yaw, 0}, size, m);
  }
  void Beam(Vector3 a, Vector3 b, float w, float h, const std::shared_ptr<Material>& m) {
    pieces_.push_back(BeamBetween(a, b, w, h, m));
  }
  // Pieces are not cleared here, so each look needs its own Kit; adding more and calling Done
  // again would repeat the earlier pieces. Bounds are recomputed after the merge because the new
  // mesh spans all the pieces.
  SceneryModel Done(const char* name) const {
    CombinedMesh c = CombineMeshes(pieces_);
    c.mesh->name = name;
    c.mesh->RecalculateBounds();
    return {c.mesh, c.materials};
  }

 private:
  std::vector<CombineInstance> pieces_;
};

// Darkens with k below 1 and brightens above it, capping each channel at 1 so that a pale colour
// cannot overshoot: 0.96 times 1.15 gives 1, not 1.104. Alpha is set to 1 whatever the input
// holds.
std::shared_ptr<Material> Shade(Color c, float k, const char* name) {
  return Paint({std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), 1}, name);
}

// Clothes, containers and hulls come in many colours whatever the group's colours are.
const Color kPalette[] = {{0.78f, 0.16f, 0.12f, 1}, {0.12f, 0.32f, 0.66f, 1}, {0.15f, 0.52f, 0.24f, 1},
                          {0.92f, 0.55f, 0.1f, 1},  {0.85f, 0.8f, 0.2f, 1},   {0.55f, 0.2f, 0.55f, 1},
                          {0.9f, 0.9f, 0.88f, 1},   {0.3f, 0.3f, 0.34f, 1}};

// --- mountains ---
std::vector<SceneryModel> Peaks(const PropPaint& p) {
  auto rock = Paint(p.Main, "Rock");
  auto rockDark = Shade(p.Main, 0.8f, "RockShadow");
  auto snow = Paint(p.Second, "Snow");
  // Each snow cap has the same number of sides and nearly the same slope as the cone under it
  // (58/62 against 160/170), so it follows the rock's facets. Change one cone and its cap must
  // change with it.
  static const std::shared_ptr<Mesh> body = ConeMesh(160.0f, 170.0f, 9);
  static const std::shared_ptr<Mesh> shoulder = ConeMesh(95.0f, 105.0f, 7);
  static const std::shared_ptr<Mesh> cap = ConeMesh(58.0f, 62.0f, 9);
  static const std::shared_ptr<Mesh> shoulderCap = ConeMesh(30.0f, 33.0f, 7);
  std::vector<SceneryModel> looks;
  for (int v = 0; v < 2; ++v) {
    Kit k;
    // Sunk into the ground so that no hillside shows under the base.
    k.Add(body, {0, -20, 0}, {0, v * 20.0f, 0}, {1, 1, 1}, v ? rockDark : rock);
    // Cones stand on their base, so this puts the cap's tip half a unit above the rock's: the base
    // is at 88.5 and the tip at 150.5, over a peak at 150. The extra 0.5 and the 1.01 widening
    // keep the snow just outside the rock. The yaw must equal the body's or the facets would
    // cross.
    k.Add(cap, {0, -20 + 170 - 62 + 0.5f, 0}, {0, v * 20.0f, 0}, {1.01f, 1, 1.01f}, snow);
    // The shoulder changes sides between the two looks, and the next line also swaps which rock
    // shade it gets, so it contrasts with the main peak.
    const float sx = v ? -95.0f : 100.0f;
    k.Add(shoulder, {sx, -15, 40}, {0, 10, 0}, {1, 1, 1}, v ? rock : rockDark);
    k.Add(shoulderCap, {sx, -15 + 105 - 33 + 0.5f, 40}, {0, 10, 0}, {1.01f, 1, 1.01f}, snow);
    looks.push_back(k.Done("Peak"));
  }
  return looks;
}

// --- trees and plants ---
std::vector<SceneryModel> Palms(const PropPaint& p) {
  auto trunk = Paint(p.Main, "PalmTrunk");
  std::vector<SceneryModel> looks;
  for (int v = 0; v < 3; ++v) {
    auto leaves = Shade(p.Second, 0.85f + 0.15f * v, "PalmLeaves");
    Kit k;
    const float lean = 0.5f + 0.4f * v;
    Vector3 prev{0, -0.4f, 0};
    Vector3 top{};
    for (int s = 1; s <= 3; ++s) {
      // The sideways offset grows with the square of s while the height grows evenly, which bends
      // the trunk. With lean 0.5 the joints are at x 0.125, 0.5 and 1.125 and heights 2.9, 5.8 and
      // 8.7. After the loop, top holds the crown, where the leaves start.
      top = {lean * s * s * 0.25f, s * 2.9f, 0};
      k.Beam(prev, top, 0.45f - 0.06f * s, 0.45f - 0.06f * s, trunk);
      prev = top;
    }
    for (int f = 0; f < 6; ++f) {
      // Six leaves stand 60 degrees apart, and each look turns the ring by another 17 degrees. A
      // leaf is two flat beams meeting at mid: it first rises 0.45 above the crown, then droops to
      // 1.1 below it.
      const float a = f * 60.0f + v * 17.0f;
      const float rad = a * Mathf::Deg2Rad;
      const Vector3 dir{std::cos(rad), 0, std::sin(rad)};
      const Vector3 mid = top + dir * 1.9f + Vector3{0, 0.45f, 0};
      const Vector3 tip = top + dir * 3.8f - Vector3{0, 1.1f, 0};
      k.Beam(top, mid, 0.9f, 0.08f, leaves);
      k.Beam(mid, tip, 0.7f, 0.08f, leaves);
    }
    looks.push_back(k.Done("Palm"));
  }
  return looks;
}

std::vector<SceneryModel> Pines(const PropPaint& p) {
  static const std::shared_ptr<Mesh> trunk = Primitives::Cylinder(0.3f, 3.0f, 6);
  static const std::shared_ptr<Mesh> lower = ConeMesh(2.6f, 6.5f, 8);
  static const std::shared_ptr<Mesh> upper = ConeMesh(1.8f, 5.5f, 8);
  auto bark = Paint(p.Main, "PineBark");
  std::vector<SceneryModel> looks;
  for (int v = 0; v < 3; ++v) {
    auto needles = Shade(p.Second, 0.8f + 0.15f * v, "PineNeedles");
    Kit k;
    // Cylinders are centred on their position, unlike cones, so this trunk runs from -0.5 to 2.5
    // and ends inside the lower cone, which starts at 2.
    k.Add(trunk, {0, 1.0f, 0}, {}, {1, 1, 1}, bark);
    k.Add(lower, {0, 2.0f, 0}, {}, {1, 1.0f + 0.1f * v, 1}, needles);
    // The upper cone's base must stay below the lower cone's tip or a gap would show. In the
    // tallest look the lower one spans 2 to 9.8 and the upper one 7 to 13.6.
    k.Add(upper, {0, 6.0f + 0.5f * v, 0}, {}, {1, 1.0f + 0.1f * v, 1}, needles);
    looks.push_back(k.Done("Pine"));
  }
  return looks;
}

// --- buildings ---
std::vector<SceneryModel> Temples(const PropPaint& p) {
  auto stone = Paint(p.Main, "TempleStone");
  auto trim = Paint(p.Second, "TempleTrim");
  auto dark = Paint({0.16f, 0.1f, 0.08f, 1}, "TempleDoor");
  auto flag = Paint({0.95f, 0.5f, 0.08f, 1}, "TempleFlag");
  static const std::shared_ptr<Mesh> spire = ConeMesh(4.2f, 13.0f, 4);
  static const std::shared_ptr<Mesh> spireSmall = ConeMesh(2.4f, 6.5f, 4);
  static const std::shared_ptr<Mesh> dome = Primitives::Sphere(1.0f, 5, 8);
  std::vector<SceneryModel> looks;
  for (int v = 0; v < 2; ++v) {
    Kit k;
    // The stack is built with small overlaps so that no seam opens: plinth -0.3 to 1.3, step 1.1
    // to 2.1, sanctum 2.1 to 7.1, and the spire from 7.0 to 20. Raising one part means raising
    // everything above it, up to the flag.
    k.Block({0, 0.5f, 0}, {16, 1.6f, 16}, trim);  // plinth
    k.Block({0, 1.6f, 0}, {14, 1.0f, 14}, stone);
    k.Block({0, 4.6f, 0}, {9, 5.0f, 9}, stone);      // sanctum
    k.Block({0, 2.7f, -5.5f}, {5, 3.4f, 3}, stone);  // porch
    k.Block({0, 4.6f, -5.5f}, {5.6f, 0.5f, 3.6f}, trim);
    // The porch front is at z -7, so this thin slab lies directly on its outer face. The temple
    // therefore faces -Z.
    k.Block({0, 2.6f, -7.05f}, {1.6f, 2.6f, 0.1f}, dark);
    k.Add(spire, {0, 7.0f, 0}, {0, 45, 0}, {1, 1, 1}, v ? trim : stone);
    // The flattened dome hides the spire's tip at height 20 and gives the pole a base to rise
    // from. The flag is offset by half its width so that its edge meets the pole.
    k.Add(dome, {0, 20.2f, 0}, {}, {0.9f, 0.7f, 0.9f}, trim);
    k.Beam({0, 20.5f, 0}, {0, 23.5f, 0}, 0.08f, 0.08f, dark);
    k.Block({0.6f, 23.0f, 0}, {1.2f, 0.7f, 0.05f}, flag);
    if (v == 1)
      for (float sx : {-5.5f, 5.5f}) {
        k.Block({sx, 3.4f, 5.0f}, {3.5f, 2.6f, 3.5f}, stone);
        k.Add(spireSmall, {sx, 4.7f, 5.0f}, {0, 45, 0}, {1, 1, 1}, trim);
      }
    looks.push_back(k.Done("Temple"));
  }
  return looks;
}

std::vector<SceneryModel> GrainElevators(const PropPaint& p) {
  auto concrete = Paint(p.Main, "ElevatorConcrete");
  auto roof = Paint(p.Second, "ElevatorRoof");
  auto dark = Paint({0.2f, 0.2f, 0.22f, 1}, "ElevatorOpenings");
  static const std::shared_ptr<Mesh> bin = Primitives::Cylinder(3.0f, 30.0f, 10);
  std::vector<SceneryModel> looks;
  for (int bins : {4, 6}) {
    Kit k;
    // Centres the row on the origin. Four bins land at x -8.7, -2.9, 2.9 and 8.7; the spacing of
    // 5.8 is less than the 6 unit diameter, so neighbours overlap and read as one wall.
    for (int i = 0; i < bins; ++i) k.Add(bin, {(i - (bins - 1) * 0.5f) * 5.8f, 14.5f, 0}, {}, {1, 1, 1}, concrete);
    const float len = bins * 5.8f;
    k.Block({0, 30.0f, 0}, {len, 1.2f, 6.4f}, concrete);           // gallery over the bins
    // The headhouse is 7 wide, so an offset of 3.5 past half the gallery makes it start exactly
    // where the gallery ends. It stands at the +X end only, which leaves the model longer on that
    // side of its origin.
    k.Block({len * 0.5f + 3.5f, 19.0f, 0}, {7, 38, 7}, concrete);  // headhouse
    k.Block({len * 0.5f + 3.5f, 39.0f, 0}, {8, 2.0f, 8}, roof);
    k.Block({len * 0.5f + 3.5f, 2.0f, -3.55f}, {3.5f, 4.0f, 0.1f}, dark);
    k.Block({len * 0.5f + 3.5f, 34.0f, -3.55f}, {4.0f, 1.2f, 0.1f}, dark);
    k.Block({0, 31.2f, 0}, {len, 1.2f, 4.0f}, roof);
    looks.push_back(k.Done("GrainElevator"));
  }
  return looks;
}

std::vector<SceneryModel> Towers(const PropPaint& p) {
  auto walls = Paint(p.Main, "TowerWalls");
  auto glass = Paint(p.Second, "TowerGlass");
  auto crown = Shade(p.Main, 0.7f, "TowerCrown");
  std::vector<SceneryModel> looks;
  const float heights[] = {48, 78, 112, 64};
  for (int v = 0; v < 4; ++v) {
    Kit k;
    const float h = heights[v];
    // The third look is the slim one and the second is the deepest; the other two share a 22 by 20
    // footprint and differ in height.
    const float w = v == 2 ? 18.0f : 22.0f, d = v == 1 ? 26.0f : 20.0f;
    // The walls run from 2 units below ground up to h. The window bands are 0.25 larger in width
    // and depth, so they stand out 0.125 on each face instead of lying in the wall's plane, where
    // the two surfaces would flicker.
    k.Block({0, h * 0.5f - 1.0f, 0}, {w, h + 2.0f, d}, walls);
    // One band of windows per few floors wraps all four faces.
    for (float y = 5.0f; y < h - 2.0f; y += 4.5f) k.Block({0, y, 0}, {w + 0.25f, 2.0f, d + 0.25f}, glass);
    // The tallest look gets a narrower upper storey from h to h + 12 and a mast sunk 3 units into
    // it, so its real top is h + 19, or 131. The others carry only a low block on the roof.
    if (v == 2) {
      k.Block({0, h + 6.0f, 0}, {w * 0.6f, 12.0f, d * 0.6f}, walls);
      k.Block({0, h + 14.0f, 0}, {0.6f, 10.0f, 0.6f}, crown);
    } else {
      k.Block({0, h + 1.0f, 0}, {w * 0.5f, 2.0f, d * 0.5f}, crown);
    }
    looks.push_back(k.Done("Tower"));
  }
  return looks;
}

std::vector<SceneryModel> Warehouses(const PropPaint& p) {
  auto walls = Paint(p.Main, "WarehouseWalls");
  auto roof = Paint(p.Second, "WarehouseRoof");
  auto doors = Paint({0.22f, 0.24f, 0.26f, 1}, "WarehouseDoors");
  std::vector<SceneryModel> looks;
  for (int v = 0; v < 2; ++v) {
    Kit k;
    const float len = v ? 48.0f : 36.0f;
    k.Block({0, 4.75f, 0}, {20, 10.5f, len}, walls);
    // The gable depends on the length of the look, so it is built here and not kept as a static
    // mesh. It starts at the wall tops, at 10, and overhangs by half a unit on each side and end.
    k.Add(GableRoofMesh(21, 3.5f, len + 1.0f), {0, 10.0f, 0}, {}, {1, 1, 1}, roof);
    // Doors are on the -X wall only. The 36 unit building gets three, at z -12, -2 and 8, and the
    // 48 unit one gets four; the upper limit keeps the last door off the corner.
    for (float z = -len * 0.5f + 6.0f; z < len * 0.5f - 3.0f; z += 10.0f)
      k.Block({-10.05f, 2.8f, z}, {0.1f, 5.6f, 5.0f}, doors);
    looks.push_back(k.Done("Warehouse"));
  }
  return looks;
}

std::vector<SceneryModel> Huts(const PropPaint& p) {
  std::vector<SceneryModel> looks;
  auto door = Paint({0.2f, 0.14f, 0.1f, 1}, "HutDoor");
  auto roof = Paint(p.Second, "HutRoof");
  for (int v = 0; v < 4; ++v) {
    // The first hut takes the group's colour and the rest come from the palette: v of 1, 2 and 3
    // gives entries 3, 0 and 3. Taking the remainder by 6 leaves out the palette's last two
    // entries, the near white and the dark grey.
    auto walls = Paint(v == 0 ? p.Main : kPalette[(v * 3) % 6], "HutWalls");
    Kit k;
    // Width grows with every look, while depth and height alternate between two values, from 6 by
    // 5 by 3.2 to 9 by 7 by 4. Walls, roof and door all derive from these three numbers.
    const float w = 6.0f + v, d = 5.0f + (v % 2) * 2.0f, h = 3.2f + (v % 2) * 0.8f;
    k.Block({0, h * 0.5f - 0.25f, 0}, {w, h + 0.5f, d}, walls);
    k.Block({0, h + 0.15f, 0}, {w + 0.6f, 0.3f, d + 0.6f}, roof);
    k.Block({0, 1.0f, -d * 0.5f - 0.04f}, {1.0f, 2.0f, 0.1f}, door);
    looks.push_back(k.Done("Hut"));
  }
  return looks;
}

std::vector<SceneryModel> Pavilions(const PropPaint& p) {
  auto walls = Paint(p.Main, "StationHallWalls");
  auto trim = Paint(p.Second, "StationHallTrim");
  auto arch = Paint({0.25f, 0.16f, 0.1f, 1}, "StationHallArches");
  static const std::shared_ptr<Mesh> dome = Primitives::Sphere(1.0f, 5, 10);
  Kit k;
  k.Block({0, 3.75f, 0}, {10, 8.0f, 40}, walls);
  k.Block({0, 7.9f, 0}, {10.8f, 0.5f, 40.8f}, trim);
  // Nine arches along the -X face. Steps of 4 are exact in floating point, so the inclusive limit
  // does reach 16; a step such as 0.1 could miss the last one.
  for (float z = -16.0f; z <= 16.0f; z += 4.0f) k.Block({-5.05f, 2.2f, z}, {0.1f, 3.4f, 2.2f}, arch);
  for (float z : {-16.0f, 0.0f, 16.0f}) {
    k.Block({0, 9.0f, z}, {4, 2.0f, 4}, trim);
    k.Add(dome, {0, 10.2f, z}, {}, {2.2f, 2.0f, 2.2f}, walls);
  }
  return {k.Done("StationHall")};
}

// --- the harbour ---
std::vector<SceneryModel> Cranes(const PropPaint& p) {
  auto steel = Paint(p.Main, "CraneSteel");
  auto house = Paint(p.Second, "CraneHouse");
  Kit k;
  // A gantry on four legs straddling the quay, its boom reaching out over the water (-X).
  for (float x : {-8.0f, 8.0f})
    for (float z : {-6.0f, 6.0f}) k.Beam({x, -0.5f, z}, {x, 30.0f, z}, 1.2f, 1.2f, steel);
  // These beams run along Z across the leg tops, joining the front and back legs of each side. The
  // next loop ties the two sides together with a level beam and a diagonal brace.
  for (float x : {-8.0f, 8.0f}) k.Beam({x, 29.5f, -6.6f}, {x, 29.5f, 6.6f}, 1.4f, 1.6f, steel);
  for (float z : {-6.0f, 6.0f}) {
    k.Beam({-8, 12.0f, z}, {8, 12.0f, z}, 0.9f, 0.9f, steel);
    k.Beam({-8, 13.0f, z}, {8, 28.0f, z}, 0.5f, 0.5f, steel);
  }
  // The boom reaches 48 units towards -X but only 22 the other way, so the prop must be placed
  // with its -X side to the water.
  k.Beam({-48, 31.5f, 0}, {22, 31.5f, 0}, 2.2f, 2.0f, steel);  // boom and back reach
  k.Beam({0, 31.0f, 0}, {0, 44.0f, 0}, 1.4f, 1.4f, steel);     // A-frame mast
  // The two thin stays run from the mast's tip down to height 32.5, the boom's upper surface, so
  // moving the boom means moving their ends.
  k.Beam({0, 44.0f, 0}, {-46, 32.5f, 0}, 0.35f, 0.35f, steel);
  k.Beam({0, 44.0f, 0}, {20, 32.5f, 0}, 0.35f, 0.35f, steel);
  k.Block({4, 29.0f, 0}, {6, 3.5f, 4}, house);
  k.Block({20, 33.5f, 0}, {5, 3.0f, 6}, house);
  k.Block({-30, 28.5f, 0}, {3, 2.5f, 3}, house);  // trolley
  return {k.Done("ContainerCrane")};
}

// The group's paint is ignored and the colours come from the first six palette entries.
std::vector<SceneryModel> Containers(const PropPaint&) {
  std::vector<std::shared_ptr<Material>> boxes;
  for (int i = 0; i < 6; ++i) boxes.push_back(Paint(kPalette[i], "Container"));
  std::vector<SceneryModel> looks;
  for (int v = 0; v < 3; ++v) {
    Kit k;
    int n = 0;
    // Stack heights follow (row + col + v) % 3, giving one to three tiers. Each look has 12
    // containers, arranged differently. Stepping the colour by 5 through six materials visits all
    // six before repeating, and adding v shifts the sequence per look. Pitches of 12.4, 2.6 and
    // 2.6 leave narrow gaps between boxes of 12 by 2.5 by 2.4.
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 2; ++col)
        for (int tier = 0; tier < 1 + (row + col + v) % 3; ++tier)
          k.Block({col * 12.4f - 6.2f, 1.3f + tier * 2.6f, row * 2.6f - 2.6f}, {12.0f, 2.5f, 2.4f},
                  boxes[(n++ * 5 + v) % boxes.size()]);
    looks.push_back(k.Done("Containers"));
  }
  return looks;
}

std::vector<SceneryModel> Ships(const PropPaint& p) {
  auto hull = Paint(p.Main, "Hull");
  auto deck = Paint(p.Second, "ShipDeck");
  auto white = Paint({0.92f, 0.92f, 0.9f, 1}, "Superstructure");
  auto funnel = Paint({0.85f, 0.35f, 0.1f, 1}, "Funnel");
  auto windows = Paint({0.12f, 0.14f, 0.18f, 1}, "ShipWindows");
  std::vector<std::shared_ptr<Material>> boxes;
  for (int i = 0; i < 6; ++i) boxes.push_back(Paint(kPalette[i], "Container"));
  static const std::shared_ptr<Mesh> bow = GableRoofMesh(14.0f, 12.0f, 8.0f);
  std::vector<SceneryModel> looks;
  for (int v = 0; v < 2; ++v) {
    Kit k;
    const float len = v ? 110.0f : 80.0f;
    // The hull stands 3 units deep in the water; the bow is a wedge pointing +Z.
    k.Block({0, 1.5f, 0}, {14, 9, len}, hull);
    k.Add(bow, {0, 6.0f, len * 0.5f}, {-90, 0, 0}, {1, 1, 1}, hull);
    // A thin skin on the hull's flat top, from 6.0 to 6.1. It is slightly narrower and shorter
    // than the hull, which leaves a rim of hull colour showing.
    k.Block({0, 6.05f, 0}, {13.4f, 0.1f, len - 1.0f}, deck);
    k.Block({0, 11.0f, -len * 0.5f + 8.0f}, {12, 10, 9}, white);
    k.Block({0, 13.0f, -len * 0.5f + 3.45f}, {11, 1.2f, 0.1f}, windows);
    k.Block({0, 17.5f, -len * 0.5f + 6.0f}, {3, 5, 3}, funnel);
    if (v) {
      int n = 0;
      // Seven bays fit between z -39 and the limit of 45, each two tiers high and three wide, 42
      // containers in all. The lowest start at 6.15, just clear of the deck. Six boxes per bay
      // match the six colours, so each bay shows every colour once.
      for (float z = -len * 0.5f + 16.0f; z < len * 0.5f - 10.0f; z += 12.6f)
        for (int t = 0; t < 2; ++t)
          for (float x : {-4.0f, 0.0f, 4.0f})
            k.Block({x, 7.4f + t * 2.6f, z}, {3.8f, 2.5f, 12.2f}, boxes[(n++ * 7) % boxes.size()]);
    } else {
      k.Block({0, 8.0f, len * 0.15f}, {10, 4, len * 0.35f}, deck);  // hatch covers
      k.Beam({0, 6, len * 0.1f}, {0, 20, len * 0.1f}, 0.6f, 0.6f, white);
    }
    looks.push_back(k.Done("Ship"));
  }
  return looks;
}

// --- people and station furniture ---
std::vector<SceneryModel> Crowds(const PropPaint& p) {
  static const std::shared_ptr<Mesh> body = Primitives::Cylinder(0.26f, 1.15f, 6);
  static const std::shared_ptr<Mesh> head = Primitives::Sphere(0.16f, 4, 6);
  auto skin = Paint(p.Second, "Skin");
  std::vector<std::shared_ptr<Material>> clothes;
  for (const Color& c : kPalette) clothes.push_back(Paint(c, "Clothes"));
  std::vector<SceneryModel> looks;
  for (int v = 0; v < 3; ++v) {
    Kit k;
    // A fixed seed per look gives the same crowd on every run. The generator relies on unsigned
    // arithmetic wrapping at 32 bits, which is well defined; a signed type would not be.
    uint32_t s = 97u * (v + 1);
    for (int i = 0; i < 10; ++i) {
      s = s * 1103515245u + 12345u;
      // Maps a draw to x from -3.5 up to just under 3.5. In the first look the first draw yields
      // 687, so x is 0.687 * 7 - 3.5 = 1.309. The order of draws matters: an extra one would move
      // everybody after it.
      const float x = ((s >> 8) % 1000) / 1000.0f * 7.0f - 3.5f;
      s = s * 1103515245u + 12345u;
      const float z = ((s >> 8) % 1000) / 1000.0f * 2.4f - 1.2f;
      // Reuses the draw made for z, reading lower bits, and gives a height factor from 0.9 to
      // 1.08. Heads keep their size and only move, so at 1.08 the head still dips just into the
      // body; a larger factor would part them.
      const float h = 0.9f + ((s >> 4) % 7) * 0.03f;
      k.Add(body, {x, 0.58f * h, z}, {}, {1, h, 1}, clothes[(i + v * 3) % clothes.size()]);
      k.Add(head, {x, 1.3f * h, z}, {}, {1, 1, 1}, skin);
    }
    looks.push_back(k.Done("Crowd"));
  }
  return looks;
}

std::vector<SceneryModel> Signs(const PropPaint& p) {
  auto board = Paint(p.Main, "SignBoard");
  auto stripe = Paint(p.Second, "SignLettering");
  auto post = Paint({0.25f, 0.25f, 0.27f, 1}, "SignPost");
  Kit k;
  // The posts end at 2.6, inside the board, whose lower edge is at 2.45.
  for (float x : {-1.6f, 1.6f}) k.Beam({x, -0.2f, 0}, {x, 2.6f, 0}, 0.12f, 0.12f, post);
  k.Block({0, 2.9f, 0}, {4.2f, 0.9f, 0.12f}, board);
  // Deeper than the board by 0.04, so the stripe shows on both faces.
  k.Block({0, 2.9f, 0}, {3.2f, 0.25f, 0.16f}, stripe);
  return {k.Done("StationSign")};
}

std::vector<SceneryModel> Lamps(const PropPaint& p) {
  auto post = Paint(p.Main, "LampPost");
  auto light = Glow(p.Second, "LampLight");
  Kit k;
  k.Beam({0, -0.2f, 0}, {0, 5.0f, 0}, 0.15f, 0.15f, post);
  k.Beam({0, 5.0f, 0}, {1.1f, 5.2f, 0}, 0.12f, 0.12f, post);
  // Hung at the outer end of the arm, so the lit part is 1.1 units to the +X side of the post, and
  // the prop's yaw decides where it overhangs.
  k.Block({1.1f, 5.0f, 0}, {0.6f, 0.25f, 0.4f}, light);
  return {k.Done("Lamp")};
}

// --- desert, airport, Japan and the playroom ---
std::vector<SceneryModel> Saguaros(const PropPaint& p) {
  auto skin = Paint(p.Main, "Cactus");
  std::vector<SceneryModel> looks;
  for (int v = 0; v < 3; ++v) {
    Kit k;
    const float h = 6.0f + v * 1.5f;
    k.Beam({0, -0.3f, 0}, {0, h, 0}, 0.7f, 0.7f, skin);
    // Gives one arm for the first look and two for the others. The second arm starts 1.1 higher,
    // points the opposite way and is turned by 70 degrees, so the pair is not in one line.
    for (int a = 0; a < 1 + v % 2 + (v == 2); ++a) {
      const float side = a % 2 ? -1.0f : 1.0f, y = 2.2f + a * 1.1f;
      const Vector3 dir = Quaternion::Euler(0, a * 70.0f, 0) * Vector3{side, 0, 0};
      k.Beam({0, y, 0}, dir * 1.5f + Vector3{0, y, 0}, 0.5f, 0.5f, skin);
      // Starts 0.25, half the beam's thickness, below the level arm's centre line so that the
      // elbow has a filled corner.
      k.Beam(dir * 1.5f + Vector3{0, y - 0.25f, 0}, dir * 1.5f + Vector3{0, y + 2.4f, 0}, 0.5f, 0.5f, skin);
    }
    looks.push_back(k.Done("Saguaro"));
  }
  return looks;
}

std::vector<SceneryModel> Mesas(const PropPaint& p) {
  static const std::shared_ptr<Mesh> drum = Primitives::Cylinder(1.0f, 1.0f, 9);
  auto rock = Paint(p.Main, "MesaRock");
  auto band = Paint(p.Second, "MesaBand");
  std::vector<SceneryModel> looks;
  for (int v = 0; v < 2; ++v) {
    Kit k;
    const float r = v ? 60.0f : 90.0f, h = v ? 70.0f : 45.0f;
    // The drum has radius 1 and height 1, so the scale reads as radii and height. The three layers
    // stack by fractions of h: the base reaches from -20 to 0.6h, the band from there to 0.9h, and
    // the cap from 0.89h to 1.01h. Radii shrink going up, and X is wider than Z to give an oval
    // outline.
    k.Add(drum, {0, h * 0.3f - 10.0f, 0}, {0, v * 13.0f, 0}, {r * 1.15f, h * 0.6f + 20.0f, r}, rock);
    k.Add(drum, {0, h * 0.75f, 0}, {0, v * 13.0f, 0}, {r * 0.98f, h * 0.3f, r * 0.86f}, band);
    k.Add(drum, {0, h * 0.95f, 0}, {0, v * 13.0f, 0}, {r * 0.9f, h * 0.12f, r * 0.8f}, rock);
    looks.push_back(k.Done("Mesa"));
  }
  return looks;
}

std::vector<SceneryModel> Toriis(const PropPaint& p) {
  auto red = Paint(p.Main, "ToriiRed");
  auto black = Paint(p.Second, "ToriiTop");
  Kit k;
  // The gateway spans X, so a path through it runs along Z, with 4.65 units clear between the
  // posts. Each piece above overlaps the one below a little.
  for (float x : {-2.6f, 2.6f}) k.Beam({x, -0.3f, 0}, {x, 6.2f, 0}, 0.55f, 0.55f, red);
  k.Block({0, 5.2f, 0}, {7.4f, 0.45f, 0.45f}, red);
  k.Block({0, 6.4f, 0}, {8.6f, 0.6f, 0.8f}, red);
  k.Block({0, 6.85f, 0}, {9.2f, 0.35f, 1.0f}, black);
  return {k.Done("Torii")};
}

std::vector<SceneryModel> JapaneseHouses(const PropPaint& p) {
  auto walls = Paint(p.Main, "HouseWalls");
  auto tiles = Paint(p.Second, "RoofTiles");
  auto wood = Paint({0.35f, 0.25f, 0.18f, 1}, "HouseTimber");
  std::vector<SceneryModel> looks;
  for (int v = 0; v < 2; ++v) {
    Kit k;
    // The second look is the two-storey house, 9 by 10 and 5.8 high against 7 by 9 and 3.2. Only
    // that one gets the extra strip of tiles at half height, which marks the floor between
    // storeys.
    const float w = 7.0f + v * 2.0f, l = 9.0f + v, h = 3.2f + v * 2.6f;
    k.Block({0, h * 0.5f - 0.25f, 0}, {w, h + 0.5f, l}, walls);
    k.Block({0, 1.1f, -l * 0.5f - 0.05f}, {w * 0.8f, 0.25f, 0.1f}, wood);
    // Broad eaves of dark tiles, low pitched.
    k.Add(GableRoofMesh(w + 2.4f, 1.9f, l + 2.0f), {0, h, 0}, {}, {1, 1, 1}, tiles);
    if (v) k.Block({0, h * 0.5f, 0}, {w + 1.6f, 0.25f, l + 1.6f}, tiles);
    looks.push_back(k.Done("JapaneseHouse"));
  }
  return looks;
}

std::vector<SceneryModel> Aircraft(const PropPaint& p) {
  auto body = Paint(p.Main, "Fuselage");
  auto tail = Paint(p.Second, "Tail");
  auto glass = Paint({0.1f, 0.12f, 0.18f, 1}, "CockpitGlass");
  static const std::shared_ptr<Mesh> tube = Primitives::Cylinder(1.0f, 1.0f, 10);
  static const std::shared_ptr<Mesh> nose = ConeMesh(1.0f, 1.0f, 10);
  Kit k;
  // Nose towards +Z.
  k.Add(tube, {0, 4.0f, 0}, {90, 0, 0}, {2.0f, 34.0f, 2.0f}, body);
  // A turn of 90 degrees about X points a cone's tip to +Z and -90 points it to -Z. The cones sit
  // on the tube's ends at 17 and -17, so the body runs from -23 to 21.
  k.Add(nose, {0, 4.0f, 17.0f}, {90, 0, 0}, {2.0f, 4.0f, 2.0f}, body);
  // The tail cone is flatter than the tube and raised by 0.6, which keeps its top level with the
  // tube's at height 6 while the underside sweeps up.
  k.Add(nose, {0, 4.6f, -17.0f}, {-90, 0, 0}, {1.8f, 6.0f, 1.4f}, body);
  k.Block({0, 4.9f, 17.6f}, {2.6f, 0.6f, 1.2f}, glass);
  k.Block({0, 3.4f, 1.0f}, {34.0f, 0.5f, 5.0f}, body, 0);
  k.Block({0, 8.5f, -19.0f}, {0.4f, 7.0f, 4.0f}, tail);
  k.Block({0, 5.2f, -19.5f}, {12.0f, 0.35f, 2.8f}, tail);
  for (float x : {-7.0f, 7.0f}) k.Add(tube, {x, 2.4f, 3.0f}, {90, 0, 0}, {1.0f, 4.0f, 1.0f}, tail);
  for (float z : {-2.0f, 12.0f}) k.Beam({0, 0, z}, {0, 2.2f, z}, 0.3f, 0.3f, glass);
  return {k.Done("Aircraft")};
}

std::vector<SceneryModel> ControlTowers(const PropPaint& p) {
  static const std::shared_ptr<Mesh> shaft = Primitives::Cylinder(2.2f, 1.0f, 10);
  static const std::shared_ptr<Mesh> cab = Primitives::Cylinder(5.0f, 1.0f, 8);
  auto concrete = Paint(p.Main, "TowerConcrete");
  auto glass = Paint(p.Second, "TowerGlass");
  Kit k;
  // The parts meet end to end without overlap: shaft to 35, floor to 37, glass to 40, roof to
  // 40.8, then the mast. A change in one height has to be carried through the lines after it.
  k.Add(shaft, {0, 17.0f, 0}, {}, {1, 36.0f, 1}, concrete);
  k.Add(cab, {0, 36.0f, 0}, {}, {1, 2.0f, 1}, concrete);
  k.Add(cab, {0, 38.5f, 0}, {}, {1.05f, 3.0f, 1.05f}, glass);
  k.Add(cab, {0, 40.4f, 0}, {}, {1.15f, 0.8f, 1.15f}, concrete);
  k.Beam({0, 40.8f, 0}, {0, 46.0f, 0}, 0.2f, 0.2f, concrete);
  return {k.Done("ControlTower")};
}

std::vector<SceneryModel> Terminals(const PropPaint& p) {
  auto walls = Paint(p.Main, "TerminalWalls");
  auto glass = Paint(p.Second, "TerminalGlass");
  auto roof = Paint({0.75f, 0.77f, 0.8f, 1}, "TerminalRoof");
  Kit k;
  k.Block({0, 6.5f, 0}, {30, 14.0f, 110}, walls);
  k.Block({-15.1f, 7.0f, 0}, {0.3f, 8.0f, 104}, glass);
  k.Block({15.1f, 7.0f, 0}, {0.3f, 8.0f, 104}, glass);
  k.Block({0, 13.8f, 0}, {36, 0.8f, 116}, roof);
  // The bridges are 18 long and centred at x 24, so they begin at the wall at 15 and reach 33.
  // They exist on the +X side only, which is where aircraft should stand.
  for (float z : {-35.0f, 0.0f, 35.0f}) k.Block({24.0f, 5.0f, z}, {18.0f, 3.0f, 3.5f}, walls);  // air bridges
  return {k.Done("Terminal")};
}

std::vector<SceneryModel> ToyBlocks(const PropPaint&) {
  std::vector<std::shared_ptr<Material>> colours;
  for (int i = 0; i < 6; ++i) colours.push_back(Paint(kPalette[i], "ToyBlock"));
  std::vector<SceneryModel> looks;
  for (int v = 0; v < 3; ++v) {
    Kit k;
    int n = 0;
    // Builds a pyramid with one block fewer in each row, three rows for the first and third looks
    // and two for the second. Each row is centred again, at x -3.2, 0, 3.2 and then -1.6, 1.6. The
    // count n runs on across rows and drives both the colour and the yaw, which goes 0, 17, 4, 21,
    // 8, 25 degrees for an untidy pile.
    for (int row = 0; row < 3 - v % 2; ++row)
      for (int i = 0; i < 3 - row; ++i, ++n)
        k.Block({(i - (2 - row) * 0.5f) * 3.2f, 1.5f + row * 3.0f, 0}, {3.0f, 3.0f, 3.0f},
                colours[(n + v) % colours.size()], static_cast<float>((n * 17) % 30));
    looks.push_back(k.Done("ToyBlocks"));
  }
  return looks;
}

// Ties a kind name to its maker. All makers share one signature, even those that ignore the paint,
// so that they fit this pointer.
struct LookMaker {
  const char* kind;
  std::vector<SceneryModel> (*make)(const PropPaint&);
};

// A new prop needs an entry here and one in PointPropKinds under exactly the same name. Listed
// only there, it would be drawn as the plain fallback block; listed only here, FindPointPropKind
// would not find it.
const LookMaker kMakers[] = {
    {"peak", Peaks},
    {"palm", Palms},
    {"pine", Pines},
    {"temple", Temples},
    {"grainElevator", GrainElevators},
    {"tower", Towers},
    {"warehouse", Warehouses},
    {"hut", Huts},
    {"stationHall", Pavilions},
    {"crane", Cranes},
    {"containers", Containers},
    {"ship", Ships},
    {"crowd", Crowds},
    {"sign", Signs},
    {"lamp", Lamps},
    {"saguaro", Saguaros},
    {"mesa", Mesas},
    {"torii", Toriis},
    {"japaneseHouse", JapaneseHouses},
    {"aircraft", Aircraft},
    {"controlTower", ControlTowers},
    {"terminal", Terminals},
    {"toyBlocks", ToyBlocks},
};

}  // namespace

// The list is built on the first call and lives until the program ends, so references and pointers
// to its entries stay valid. Entries are filled by position, so the order of values must follow
// the fields of PointPropKind.
const std::vector<PointPropKind>& PointPropKinds() {
  static const std::vector<PointPropKind> kinds = {
      {"peak", 150.0f, false, false, {0.42f, 0.4f, 0.42f, 1}, {0.96f, 0.97f, 1.0f, 1}},
      {"palm", 2.0f, true, false, {0.45f, 0.34f, 0.22f, 1}, {0.22f, 0.5f, 0.18f, 1}},
      {"pine", 2.2f, true, false, {0.35f, 0.24f, 0.15f, 1}, {0.13f, 0.3f, 0.16f, 1}},
      {"temple", 9.0f, false, false, {0.9f, 0.82f, 0.66f, 1}, {0.85f, 0.35f, 0.12f, 1}},
      {"grainElevator", 20.0f, false, false, {0.8f, 0.78f, 0.72f, 1}, {0.45f, 0.46f, 0.5f, 1}},
      {"tower", 16.0f, false, false, {0.62f, 0.64f, 0.68f, 1}, {0.2f, 0.3f, 0.42f, 1}},
      {"warehouse", 24.0f, false, false, {0.6f, 0.52f, 0.42f, 1}, {0.35f, 0.38f, 0.42f, 1}},
      {"hut", 5.0f, false, false, {0.88f, 0.75f, 0.5f, 1}, {0.55f, 0.45f, 0.35f, 1}},
      {"stationHall", 12.0f, false, false, {0.88f, 0.3f, 0.25f, 1}, {0.98f, 0.85f, 0.3f, 1}},
      {"crane", 24.0f, false, false, {0.8f, 0.2f, 0.12f, 1}, {0.9f, 0.88f, 0.8f, 1}},
      {"containers", 8.0f, false, false, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}},
      {"ship", 30.0f, false, false, {0.18f, 0.22f, 0.35f, 1}, {0.55f, 0.2f, 0.15f, 1}},
      {"crowd", 1.3f, false, true, {0.5f, 0.5f, 0.5f, 1}, {0.78f, 0.6f, 0.45f, 1}},
      {"sign", 0.4f, false, true, {0.1f, 0.2f, 0.55f, 1}, {0.95f, 0.95f, 0.95f, 1}},
      {"lamp", 0.6f, false, true, {0.2f, 0.2f, 0.22f, 1}, {1.0f, 0.92f, 0.7f, 1}},
      {"saguaro", 1.8f, true, false, {0.3f, 0.48f, 0.25f, 1}, {0.3f, 0.48f, 0.25f, 1}},
      {"mesa", 90.0f, false, false, {0.66f, 0.36f, 0.22f, 1}, {0.78f, 0.52f, 0.34f, 1}},
      {"torii", 4.5f, false, false, {0.85f, 0.2f, 0.12f, 1}, {0.12f, 0.1f, 0.1f, 1}},
      {"japaneseHouse", 6.5f, false, false, {0.9f, 0.87f, 0.8f, 1}, {0.24f, 0.27f, 0.32f, 1}},
      {"aircraft", 18.0f, false, false, {0.94f, 0.95f, 0.96f, 1}, {0.15f, 0.3f, 0.65f, 1}},
      {"controlTower", 6.0f, false, false, {0.8f, 0.8f, 0.78f, 1}, {0.2f, 0.35f, 0.45f, 1}},
      {"terminal", 45.0f, false, false, {0.82f, 0.82f, 0.8f, 1}, {0.3f, 0.45f, 0.6f, 1}},
      {"toyBlocks", 5.0f, false, false, {0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.5f, 0.9f, 1}},
  };
  return kinds;
}

// A linear, case-sensitive search. The result points into the static list, so the caller must not
// free it, and it is null for an unknown name.
const PointPropKind* FindPointPropKind(const std::string& name) {
  for (const PointPropKind& k : PointPropKinds())
    if (name == k.Name) return &k;
  return nullptr;
}

// Runs the maker afresh on each call and keeps no result, so a caller placing many props of one
// kind should hold on to the returned looks. The list is never empty, because an unknown kind
// still gives one look.
std::vector<SceneryModel> PointPropLooks(const std::string& kind, const PropPaint& paint) {
  for (const LookMaker& m : kMakers)
    if (kind == m.kind) return m.make(paint);
  // Unknown kinds never pass the level check; a plain block keeps the build going regardless.
  Kit k;
  k.Block({0, 1, 0}, {2, 2, 2}, Paint(paint.Main, "Prop"));
  return {k.Done("Prop")};
}

}  // namespace fp::content

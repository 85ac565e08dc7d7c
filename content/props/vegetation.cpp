/*
 * Grows low-poly plants in code and works out where the plants of a group stand. VegetationLook
 * finds a species in kSpecies, has its grow function fill a Grower with tinted pieces, merges them
 * into one mesh and keeps the result for later calls. LayOutVegetation reads a group's JSON and
 * returns positions with yaw, scale, variant and species, where species is an index into the
 * group's own "species" array and not into kSpecies. One random stream seeded by the group feeds
 * the whole layout, so adding, dropping or moving a draw changes every plant after it.
 */
#include "content/props/vegetation.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "platform/math/random.h"
#include "platform/render/primitives.h"

namespace fp::content {

namespace {

using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Shapes: the near look smooth enough for the lineside, the far look a handful of facets in the
// same sizes and places, so that nothing jumps where the look changes.

struct Shapes {
  // Unit-sized, so that one mesh of each serves every trunk, crown and cone; the size comes from
  // the scale given to Grower::Add.
  std::shared_ptr<Mesh> trunk, crown, cone;
};

// Both sets are built once, on first use, and the references stay good for the life of the
// program.
const Shapes& ShapesFor(bool far) {
  static const Shapes near{Primitives::Cylinder(1.0f, 1.0f, 5), Primitives::Sphere(1.0f, 4, 7),
                           ConeMesh(1.0f, 1.0f, 7)};
  static const Shapes distant{Primitives::Cylinder(1.0f, 1.0f, 3), Primitives::Sphere(1.0f, 3, 5),
                              ConeMesh(1.0f, 1.0f, 4)};
  return far ? distant : near;
}

// Every plant's colour rides on its vertex colours and all share one white material: a wood of
// three species is then one draw a cell, not nine.
const std::shared_ptr<Material>& PlantPaint() {
  // Kept in a static so that every piece carries the same material pointer; white leaves the
  // vertex colours to decide the look.
  static const std::shared_ptr<Material> paint = Paint(Color::white(), "Vegetation");
  return paint;
}

// One species' pieces for one variant.
struct Grower {
  // In the plant's own space: the root is at the origin, y = 0 is the ground and +y is up.
  std::vector<CombineInstance> pieces;
  bool far = false;
  // Multiplies the colours given to Crown and Cone. Trunk, Dot and Beam use theirs unchanged, so
  // palm fronds and grass blades keep one green across the variants.
  float shade = 1.0f;  // of the leaves, 0..1

  void Add(const std::shared_ptr<const Mesh>& mesh, Vector3 at, float yaw, Vector3 scale, Color c) {
    pieces.push_back(Placed(Tinted(mesh, c), at, yaw, scale, PlantPaint()));
  }
  // Height is what shows above the foot. For height 3 the centre lands at 1.1 and the length is
  // 3.8, so the trunk runs from -0.8 up to exactly 3.
  void Trunk(Vector3 foot, float radius, float height, Color c) {
    // Reaches a little below the ground so that trees on a slope do not float.
    Add(ShapesFor(far).trunk, foot + Vector3{0, height * 0.5f - 0.4f, 0}, 0, {radius, height + 0.8f, radius}, c);
  }
  // The radii are half-sizes measured from the centre: a centre at y 5 with a y radius of 2.5
  // fills 2.5 to 7.5.
  void Crown(Vector3 centre, Vector3 radii, Color c, float yaw = 0.0f) {
    Add(ShapesFor(far).crown, centre, yaw, radii, c * shade);
  }
  // A small ball of fruit, blossom or flower: always of few facets.
  void Dot(Vector3 centre, float radius, Color c) { Add(ShapesFor(true).crown, centre, 0, Vector3::one() * radius, c); }
  void Cone(Vector3 base, float radius, float height, Color c) {
    Add(ShapesFor(far).cone, base, 0, {radius, height, radius}, c * shade);
  }
  // BeamBetween returns a piece already set in place, so only its mesh is swapped for a tinted
  // one. Beams look the same near and far; a species saves on them by adding fewer.
  void Beam(Vector3 a, Vector3 b, float w, float h, Color c) {
    CombineInstance piece = BeamBetween(a, b, w, h, PlantPaint());
    piece.mesh = Tinted(piece.mesh, c);
    pieces.push_back(std::move(piece));
  }
};

struct Paints {
  Color wood, leaves, accent;
};

// ---------------------------------------------------------------------------------------------
// The species. Each grows variant v (0 .. Looks-1) into g; sizes are metres-ish world units.

using GrowFn = void (*)(Grower& g, const Paints& p, int v);

void Oak(Grower& g, const Paints& p, int v) {
  const float h = 2.6f + 0.4f * v;
  // Ends at h + 1, well above the crown's underside at h - 0.1, so no gap opens between the two.
  // The other trunked trees overlap in the same way.
  g.Trunk({}, 0.32f, h + 1.0f, p.wood);
  g.Crown({0, h + 2.4f, 0}, {3.1f + 0.3f * v, 2.5f, 3.0f}, p.leaves);
  // Only the last variant has this second lump. With v = 2 it sits at x = -0.3 and tops out 0.3
  // above the main crown, so the outline hardly changes when the far look leaves it out.
  if (!g.far && v == 2) g.Crown({1.3f - v * 0.8f, h + 3.6f, 0.8f}, {1.9f, 1.6f, 1.9f}, p.leaves);
}

void Birch(Grower& g, const Paints& p, int v) {
  const float h = 4.2f + 0.8f * v;
  g.Trunk({}, 0.17f, h + 2.5f, p.wood);
  g.Crown({0, h + 1.6f, 0}, {1.5f, 2.6f + 0.3f * v, 1.5f}, p.leaves);
}

void Spruce(Grower& g, const Paints& p, int v) {
  // Scales heights and widths together. The cones overlap, spanning 1.2 to 5.6, 3.6 to 7.4 and 5.8
  // to 8.8 times s, so no bare trunk shows between them.
  const float s = 1.0f + 0.15f * v;
  g.Trunk({}, 0.22f, 2.0f * s, p.wood);
  g.Cone({0, 1.2f * s, 0}, 2.4f * s, 4.4f * s, p.leaves);
  g.Cone({0, 3.6f * s, 0}, 1.8f * s, 3.8f * s, p.leaves);
  if (!g.far) g.Cone({0, 5.8f * s, 0}, 1.1f * s, 3.0f * s, p.leaves);
}

void Pine(Grower& g, const Paints& p, int v) {
  const float h = 5.0f + 1.2f * v;
  g.Trunk({}, 0.24f, h + 1.0f, p.wood);
  g.Crown({0, h + 1.4f, 0}, {2.2f, 1.5f, 2.0f}, p.leaves);
  g.Cone({0, h + 1.2f, 0}, 1.5f, 2.6f, p.leaves);
}

void Cedar(Grower& g, const Paints& p, int v) {
  const float s = 1.0f + 0.2f * v;
  g.Trunk({}, 0.3f, 3.0f * s, p.wood);
  g.Cone({0, 1.8f * s, 0}, 1.9f * s, 9.0f * s, p.leaves);
}

void Poplar(Grower& g, const Paints& p, int v) {
  // For v = 0 the crown spans 1.3 to 7.9, so the trunk stays short at 2.5 and ends inside it.
  const float h = 6.0f + 1.2f * v;
  g.Trunk({}, 0.22f, 2.5f, p.wood);
  g.Crown({0, 1.6f + h * 0.5f, 0}, {1.2f, h * 0.55f, 1.2f}, p.leaves);
}

void Cypress(Grower& g, const Paints& p, int v) {
  const float h = 7.0f + 1.5f * v;
  g.Trunk({}, 0.2f, 1.2f, p.wood);
  // Centre and radius are both half of h, so the crown runs from the ground to h and the trunk
  // shows only where it narrows at the foot.
  g.Crown({0, h * 0.5f, 0}, {0.95f, h * 0.5f, 0.95f}, p.leaves);
}

// Orchard and garden trees: a short trunk, a low wide crown and, near, some fruit or blossom.
void FruitTree(Grower& g, const Paints& p, int v, float width, float fruit) {
  const float h = 1.3f + 0.2f * v;
  g.Trunk({}, 0.18f, h + 0.6f, p.wood);
  g.Crown({0, h + 1.3f, 0}, {width, 1.5f, width * 0.95f}, p.leaves);
  if (g.far || fruit <= 0.0f) return;
  for (int i = 0; i < 7; ++i) {
    // Seven fruits 51 degrees apart go most of the way round; 23 degrees a variant keeps the
    // variants from matching. The 0.92 and 0.88 hold them close to the crown's surface, where they
    // are not buried.
    const float a = (i * 51.0f + v * 23.0f) * Mathf::Deg2Rad;
    const Vector3 at{std::cos(a) * width * 0.92f, h + 0.9f + (i % 3) * 0.45f, std::sin(a) * width * 0.88f};
    g.Dot(at, fruit, p.accent);
  }
}
void Apple(Grower& g, const Paints& p, int v) { FruitTree(g, p, v, 2.1f, 0.16f); }
void Orange(Grower& g, const Paints& p, int v) { FruitTree(g, p, v, 1.8f, 0.15f); }
void Cherry(Grower& g, const Paints& p, int v) {
  // In blossom: the crown itself is the accent colour, a few leaves showing through.
  const float h = 1.8f + 0.3f * v;
  g.Trunk({}, 0.2f, h + 0.8f, p.wood);
  g.Crown({0, h + 1.5f, 0}, {2.4f, 1.6f, 2.3f}, p.accent);
  if (!g.far) g.Crown({0.6f, h + 1.1f, -0.4f}, {1.6f, 1.0f, 1.5f}, p.leaves);
}

void Mango(Grower& g, const Paints& p, int v) {
  const float h = 2.0f + 0.3f * v;
  g.Trunk({}, 0.35f, h + 1.0f, p.wood);
  g.Crown({0, h + 2.5f, 0}, {3.4f, 2.8f, 3.3f}, p.leaves);
}

void Mesquite(Grower& g, const Paints& p, int v) {
  const float h = 1.2f + 0.2f * v;
  // Trunk can only stand upright, so the leaning stems are beams. The first starts below the
  // ground, the second at 0.4 up, close to the first, which reads as a fork.
  g.Beam({0, -0.3f, 0}, {0.6f, h + 0.8f, 0.2f}, 0.22f, 0.22f, p.wood);
  g.Beam({0, 0.4f, 0}, {-0.8f, h + 0.5f, -0.3f}, 0.18f, 0.18f, p.wood);
  g.Crown({0, h + 1.2f, 0}, {2.3f, 0.9f, 2.1f}, p.leaves);
}

void Palm(Grower& g, const Paints& p, int v, float lean, int fronds, float reach) {
  Vector3 prev{0, -0.4f, 0}, top{};
  // One segment far away still ends at the same top as three, because k reaches 1 in both cases,
  // so the fronds do not move when the look changes.
  const int segments = g.far ? 1 : 3;
  const float height = 8.0f + 1.2f * v;
  for (int s = 1; s <= segments; ++s) {
    const float k = static_cast<float>(s) / segments;
    // The square of k bends the stem more the higher it goes. With lean 1 and v = 0 the x offsets
    // are 0.22, 0.89 and 2.0 at heights 2.67, 5.33 and 8; lean 0 gives a straight stem.
    top = {lean * k * k * (2.0f + v), height * k, 0};
    g.Beam(prev, top, 0.42f - 0.1f * k, 0.42f - 0.1f * k, p.wood);
    prev = top;
  }
  const int n = g.far ? 4 : fronds;
  for (int f = 0; f < n; ++f) {
    // Multiplying by 360.0f first keeps the division in floats; f / n on its own would be 0 for
    // every frond.
    const float a = (360.0f * f / n + v * 17.0f) * Mathf::Deg2Rad;
    const Vector3 dir{std::cos(a), 0, std::sin(a)};
    const Vector3 mid = top + dir * (reach * 0.5f) + Vector3{0, 0.4f, 0};
    const Vector3 tip = top + dir * reach - Vector3{0, 1.2f, 0};
    // Far fronds go straight to the tip and are wider, 1.0 against 0.9 and 0.65, which makes up in
    // part for there being only four. Near ones rise 0.4 to the middle, then droop.
    if (g.far) {
      g.Beam(top, tip, 1.0f, 0.1f, p.leaves);
      continue;
    }
    g.Beam(top, mid, 0.9f, 0.08f, p.leaves);
    g.Beam(mid, tip, 0.65f, 0.08f, p.leaves);
  }
}
void CoconutPalm(Grower& g, const Paints& p, int v) { Palm(g, p, v, 1.0f, 7, 3.9f); }
void DatePalm(Grower& g, const Paints& p, int v) { Palm(g, p, v, 0.0f, 9, 3.2f); }

void Saguaro(Grower& g, const Paints& p, int v) {
  const float h = 5.5f + 1.4f * v;
  g.Beam({0, -0.3f, 0}, {0, h, 0}, 0.7f, 0.7f, p.leaves);
  // Variants 0, 1 and 2 have one, two and three arms. The far look keeps arm 0, which stands in
  // the same place as in the near one.
  const int arms = g.far ? 1 : 1 + v % 3;
  for (int a = 0; a < arms; ++a) {
    const float side = a % 2 ? -1.0f : 1.0f, y = 2.0f + a * 1.0f;
    const Vector3 dir = Quaternion::Euler(0, a * 70.0f, 0) * Vector3{side, 0, 0};
    g.Beam({0, y, 0}, dir * 1.4f + Vector3{0, y, 0}, 0.5f, 0.5f, p.leaves);
    // Starts 0.25 lower than the level part, half its thickness, so the elbow is filled and shows
    // no notch.
    g.Beam(dir * 1.4f + Vector3{0, y - 0.25f, 0}, dir * 1.4f + Vector3{0, y + 2.2f, 0}, 0.5f, 0.5f, p.leaves);
  }
}

void PricklyPear(Grower& g, const Paints& p, int v) {
  // The far look keeps the first two pads, which have the same places as near: one in the middle
  // and one on the ring 0.55 out.
  const int pads = g.far ? 2 : 5 + v;
  for (int i = 0; i < pads; ++i) {
    const float a = (i * 73.0f + v * 31.0f) * Mathf::Deg2Rad;
    const float r = i == 0 ? 0.0f : 0.55f;
    const Vector3 at{std::cos(a) * r, 0.45f + (i % 3) * 0.5f, std::sin(a) * r};
    g.Crown(at, {0.5f, 0.55f, 0.14f}, p.leaves, i * 47.0f);
  }
  if (!g.far) g.Dot({0.1f, 1.55f, 0}, 0.12f, p.accent);
}

void BarrelCactus(Grower& g, const Paints& p, int v) {
  const int barrels = g.far ? 1 : 2 + v % 2;
  for (int i = 0; i < barrels; ++i) {
    const float a = (i * 120.0f + v * 40.0f) * Mathf::Deg2Rad;
    // The first barrel is full size in the middle and is the one kept far away; the others are 0.7
    // of the size and 0.7 out. Each has its lowest quarter below ground.
    const float r = i == 0 ? 0.0f : 0.7f, s = i == 0 ? 1.0f : 0.7f;
    g.Crown({std::cos(a) * r, 0.35f * s, std::sin(a) * r}, {0.5f * s, 0.7f * s, 0.5f * s}, p.leaves);
  }
}

void Bush(Grower& g, const Paints& p, int v) {
  g.Crown({0, 0.7f, 0}, {1.5f, 1.2f, 1.3f}, p.leaves, v * 40.0f);
  if (!g.far) g.Crown({0.9f - v * 0.6f, 0.55f, 0.4f}, {1.0f, 0.9f, 1.0f}, p.leaves);
}

void Bamboo(Grower& g, const Paints& p, int v) {
  const int canes = g.far ? 2 : 6;
  for (int i = 0; i < canes; ++i) {
    const float a = (i * 60.0f + v * 25.0f) * Mathf::Deg2Rad;
    const Vector3 foot{std::cos(a) * 0.6f, -0.3f, std::sin(a) * 0.6f};
    // Scaling the foot by 2.2 spreads the canes from 0.6 to 1.32 out, and takes its y from -0.3 to
    // -0.66 as well, so for v = 0 the tops are at 6.34 to 8.34.
    g.Beam(foot, foot * 2.2f + Vector3{0, 7.0f + (i % 3) + v, 0}, 0.12f, 0.12f, p.wood);
  }
  g.Crown({0, 6.5f + v, 0}, {1.8f, 2.4f, 1.8f}, p.leaves);
}

void Lollipop(Grower& g, const Paints& p, int v) {
  g.Trunk({}, 0.2f, 3.5f + 0.5f * v, p.wood);
  // Only variant 1 is odd, so one look in three takes the accent colour.
  g.Crown({0, 5.0f + 0.5f * v, 0}, {2.2f, 2.2f, 2.2f}, v % 2 ? p.accent : p.leaves);
}

// A tuft of blades leaning out from one root; flowers add a few bright heads.
void Tuft(Grower& g, const Paints& p, int v, bool flowers) {
  // Does not look at g.far: both looks of a tuft have the same blades.
  const int blades = 5 + v;
  for (int i = 0; i < blades; ++i) {
    // Steps of 137.5 degrees, the golden angle, put each new blade into a gap left by earlier
    // ones, whatever the count.
    const float a = (i * 137.5f + v * 20.0f) * Mathf::Deg2Rad;
    const float lean = 0.25f + 0.1f * (i % 3);
    const Vector3 tip{std::cos(a) * lean, 0.45f + 0.12f * (i % 4), std::sin(a) * lean};
    g.Beam({0, -0.05f, 0}, tip, 0.07f, 0.03f, p.leaves);
    if (flowers && i % 2 == 0) g.Dot(tip, 0.07f, p.accent);
  }
}
void Grass(Grower& g, const Paints& p, int v) { Tuft(g, p, v, false); }
void Flowers(Grower& g, const Paints& p, int v) { Tuft(g, p, v, true); }

// Ties a species' public data to the function that grows it and its colours. Rows may share a
// function: grass and dryGrass differ only in name and leaf colour.
struct SpeciesRow {
  VegetationSpecies Species;
  GrowFn Grow;
  Color Wood, Leaves, Accent;
};

// The first row is what VegetationLook falls back on. An empty colour marks a slot the row's grow
// function does not read, so fill it before using it there. Keep the 23 in step with the rows: too
// many do not compile, too few leave a blank row with no grow function.
const std::array<SpeciesRow, 23> kSpecies = {{
    {{"oak", 2.6f, 3}, Oak, {0.36f, 0.28f, 0.2f, 1}, {0.22f, 0.4f, 0.16f, 1}, {}},
    {{"birch", 1.4f, 3}, Birch, {0.88f, 0.87f, 0.82f, 1}, {0.45f, 0.62f, 0.25f, 1}, {}},
    {{"spruce", 2.0f, 3}, Spruce, {0.3f, 0.22f, 0.15f, 1}, {0.12f, 0.28f, 0.16f, 1}, {}},
    {{"pine", 2.0f, 3}, Pine, {0.45f, 0.3f, 0.2f, 1}, {0.18f, 0.34f, 0.18f, 1}, {}},
    {{"cedar", 1.8f, 3}, Cedar, {0.4f, 0.26f, 0.18f, 1}, {0.14f, 0.3f, 0.17f, 1}, {}},
    {{"poplar", 1.2f, 3}, Poplar, {0.38f, 0.32f, 0.24f, 1}, {0.28f, 0.46f, 0.2f, 1}, {}},
    {{"cypress", 1.0f, 3}, Cypress, {0.35f, 0.27f, 0.2f, 1}, {0.12f, 0.26f, 0.14f, 1}, {}},
    {{"apple", 2.0f, 3}, Apple, {0.38f, 0.3f, 0.22f, 1}, {0.3f, 0.5f, 0.2f, 1}, {0.8f, 0.12f, 0.1f, 1}},
    {{"orange", 1.8f, 3}, Orange, {0.36f, 0.28f, 0.2f, 1}, {0.16f, 0.38f, 0.14f, 1}, {0.98f, 0.55f, 0.08f, 1}},
    {{"cherry", 2.2f, 3}, Cherry, {0.3f, 0.2f, 0.18f, 1}, {0.3f, 0.48f, 0.22f, 1}, {0.97f, 0.75f, 0.82f, 1}},
    {{"mango", 3.0f, 3}, Mango, {0.32f, 0.24f, 0.16f, 1}, {0.13f, 0.33f, 0.11f, 1}, {}},
    {{"mesquite", 2.0f, 3}, Mesquite, {0.35f, 0.27f, 0.2f, 1}, {0.45f, 0.5f, 0.3f, 1}, {}},
    {{"coconutPalm", 2.0f, 3}, CoconutPalm, {0.5f, 0.4f, 0.28f, 1}, {0.24f, 0.5f, 0.18f, 1}, {}},
    {{"datePalm", 2.0f, 3}, DatePalm, {0.45f, 0.35f, 0.24f, 1}, {0.32f, 0.48f, 0.24f, 1}, {}},
    {{"saguaro", 1.6f, 3}, Saguaro, {}, {0.3f, 0.48f, 0.25f, 1}, {}},
    {{"pricklyPear", 1.0f, 3}, PricklyPear, {}, {0.42f, 0.55f, 0.3f, 1}, {0.9f, 0.75f, 0.2f, 1}},
    {{"barrelCactus", 0.8f, 3}, BarrelCactus, {}, {0.35f, 0.5f, 0.28f, 1}, {}},
    {{"bush", 1.2f, 3}, Bush, {}, {0.2f, 0.38f, 0.15f, 1}, {}},
    {{"bamboo", 1.4f, 3}, Bamboo, {0.5f, 0.6f, 0.3f, 1}, {0.35f, 0.55f, 0.25f, 1}, {}},
    {{"lollipop", 2.2f, 3}, Lollipop, {0.96f, 0.96f, 0.96f, 1}, {0.95f, 0.4f, 0.7f, 1}, {0.45f, 0.75f, 0.98f, 1}},
    {{"grass", 0.3f, 3}, Grass, {}, {0.36f, 0.5f, 0.2f, 1}, {}},
    {{"flowers", 0.3f, 3}, Flowers, {}, {0.32f, 0.48f, 0.2f, 1}, {0.95f, 0.9f, 0.3f, 1}},
    {{"dryGrass", 0.3f, 3}, Grass, {}, {0.72f, 0.62f, 0.38f, 1}, {}},
}};

// The match is exact, capitals included. The pointer is into a constant table and stays good.
const SpeciesRow* RowOf(const std::string& name) {
  for (const SpeciesRow& r : kSpecies)
    if (name == r.Species.Name) return &r;
  return nullptr;
}

// The three shades of the variants.
constexpr float kShades[] = {0.84f, 0.93f, 1.0f};

// One row per quality level: tufts cost a great many small triangles, so only the levels that
// spend on looks grow them, and only near the camera.
constexpr std::array<VegetationDetail, 5> kDetail = {{
    {false, 0.0f, 0.0f},  // Very Low
    {false, 0.0f, 0.0f},  // Low
    {false, 0.0f, 0.0f},  // Medium
    {true, 1.0f, 60.0f},  // High
    {true, 1.5f, 90.0f},  // Very High
}};

const char* const kKinds[] = {"wood", "grove", "stand", "hedgerow", "orchard", "verge"};

// The key is checked first because operator[] on a const json needs it to exist. A key holding
// text or null throws instead of giving the fallback.
float NumberOr(const json& g, const char* key, float fallback) {
  return g.contains(key) ? g[key].get<float>() : fallback;
}
Vector2 V2(const json& v) { return {v[0].get<float>(), v[1].get<float>()}; }

// Picks a species index by the group's weights (all equal without any).
int PickSpecies(const json& g, Random& rng) {
  const size_t n = g["species"].size();
  if (!g.contains("weights")) return rng.Range(0, static_cast<int>(n));
  float total = 0.0f;
  for (const json& w : g["weights"]) total += w.get<float>();
  float r = rng.Range(0.0f, total);
  for (size_t i = 0; i < n; ++i) {
    r -= g["weights"][i].get<float>();
    if (r <= 0.0f) return static_cast<int>(i);
  }
  // Reached when rounding leaves a sliver of r after the last weight.
  return static_cast<int>(n - 1);
}

}  // namespace

const std::vector<VegetationSpecies>& VegetationSpeciesList() {
  static const std::vector<VegetationSpecies> list = [] {
    std::vector<VegetationSpecies> out;
    for (const SpeciesRow& r : kSpecies) out.push_back(r.Species);
    return out;
  }();
  return list;
}

// Returns null for an unknown name, unlike VegetationLook, so this is the one to check names with.
const VegetationSpecies* FindVegetationSpecies(const std::string& name) {
  const SpeciesRow* r = RowOf(name);
  return r ? &r->Species : nullptr;
}

// An unknown species gets the oak's look. The returned reference stays good as more looks are
// made, since a std::map does not move its entries on insertion.
const SceneryModel& VegetationLook(const std::string& species, int variant, bool far) {
  static std::map<std::tuple<std::string, int, bool>, SceneryModel> made;
  const SpeciesRow* row = RowOf(species);
  if (!row) row = &kSpecies[0];
  const int looks = row->Species.Looks;
  // Wraps any variant into range, negative ones too: with three looks, 4 becomes 1 and -1 becomes
  // 2, where a plain % would leave -1.
  variant = ((variant % looks) + looks) % looks;
  // Uses the row's name and the wrapped variant, not the arguments, so requests that come to the
  // same look share one mesh.
  const auto key = std::make_tuple(std::string(row->Species.Name), variant, far);
  if (auto it = made.find(key); it != made.end()) return it->second;
  Grower g;
  g.far = far;
  // Must be set before the species grows, as Crown and Cone multiply it in while adding pieces.
  g.shade = kShades[variant % 3];
  row->Grow(g, {row->Wood, row->Leaves, row->Accent}, variant);
  CombinedMesh c = CombineMeshes(g.pieces);
  c.mesh->name = std::string(row->Species.Name) + (far ? "Far" : "");
  c.mesh->RecalculateBounds();
  return made.emplace(key, SceneryModel{c.mesh, c.materials}).first->second;
}

bool IsVegetationKind(const std::string& kind) {
  for (const char* k : kKinds)
    if (kind == k) return true;
  return false;
}

// The same group gives the same plants on each call. A kind without a branch here, such as
// "verge", yields an empty list.
std::vector<VegetationItem> LayOutVegetation(const json& g) {
  const std::string kind = g["kind"].get<std::string>();
  Random rng(static_cast<uint64_t>(NumberOr(g, "seed", 1.0f)));
  // An orchard narrows this range to three tenths about its middle at the end: the default 0.8 to
  // 1.25 becomes about 0.96 to 1.09.
  const float lo = NumberOr(g, "minScale", 0.8f), hi = NumberOr(g, "maxScale", 1.25f);
  std::vector<VegetationItem> out;
  auto add = [&](Vector2 at, int species) {
    VegetationItem item;
    item.At = at;
    item.Yaw = rng.Range(0.0f, 360.0f);
    item.Scale = rng.Range(lo, hi);
    item.Species = species;
    item.Variant = rng.Range(0, 3);
    out.push_back(item);
  };
  if (kind == "wood" || kind == "grove" || kind == "stand") {
    // Clumps round a few centres inside the area, the wood thinning out towards its edge; a
    // grove is looser and a stand looser still, with bare ground between its clumps.
    const Vector2 centre = V2(g["centre"]);
    const float radius = g["radius"].get<float>();
    const int count = g["count"].get<int>();
    // A share of the radius, reached twice over by the two summed draws. With radius 100 a plant
    // lies up to 90 from its clump's centre in a wood, 60 in a grove and 36 in a stand.
    const float spread = kind == "wood" ? 0.45f : kind == "grove" ? 0.3f : 0.18f;
    // 200 plants make 5 clumps in a wood and 16 in a grove or stand. The max keeps one clump for
    // small counts, where the division gives 0 and there would be no centre to pick.
    const int clumps = std::max(1, count / (kind == "wood" ? 40 : 12));
    std::vector<Vector2> centres;
    for (int i = 0; i < clumps; ++i) centres.push_back(centre + rng.insideUnitCircle() * (radius * 0.7f));
    for (int i = 0; i < count; ++i) {
      const Vector2 c = centres[static_cast<size_t>(rng.Range(0, clumps))];
      // Two uniform draws summed lean towards the clump's middle.
      const Vector2 off = (rng.insideUnitCircle() + rng.insideUnitCircle()) * (radius * spread);
      const Vector2 at = c + off;
      // Plants outside the circle are dropped and not drawn again, so count is an upper limit.
      // This is also what thins the edge.
      if ((at - centre).magnitude() > radius) continue;
      add(at, PickSpecies(g, rng));
    }
  } else if (kind == "hedgerow") {
    // The hedge every `spacing`; now and then one of the other species grows up out of it.
    const float spacing = NumberOr(g, "spacing", 2.5f);
    const json& pts = g["points"];
    const int species = static_cast<int>(g["species"].size());
    for (size_t i = 1; i < pts.size(); ++i) {
      const Vector2 a = V2(pts[i - 1]), b = V2(pts[i]);
      const float length = (b - a).magnitude();
      // Two equal points give length 0 and the loop below plants nothing; the fixed direction only
      // avoids dividing by zero.
      const Vector2 dir = length > 0.0f ? (b - a) / length : Vector2{1, 0};
      const Vector2 across{-dir.y, dir.x};
      // Starts again at 0 on each stretch, so a plant stands at each corner. The default 2.5 gives
      // steps of 2 to 3. Spacing must be above 0, or d never reaches the end.
      for (float d = 0.0f; d < length; d += spacing * rng.Range(0.8f, 1.2f)) {
        // The first species is the hedge itself and the rest are the ones that grow out of it.
        // With a single species the draw is skipped, so adding a second one reshuffles the whole
        // hedge.
        const bool standard = species > 1 && rng.value() < 0.14f;
        add(a + dir * d + across * rng.Range(-0.6f, 0.6f), standard ? 1 + rng.Range(0, species - 1) : 0);
      }
    }
  } else if (kind == "orchard") {
    // Rows along `yaw` over the rectangle, a tree in each place but for the odd gap.
    const Vector2 a = V2(g["min"]), b = V2(g["max"]);
    const float spacing = NumberOr(g, "spacing", 8.0f);
    const float yaw = NumberOr(g, "yaw", 0.0f) * Mathf::Deg2Rad;
    // At yaw 0 rows run along the second coordinate, (0, 1), and are spaced along the first, (1,
    // 0).
    const Vector2 along{std::sin(yaw), std::cos(yaw)}, across{along.y, -along.x};
    const Vector2 mid = (a + b) * 0.5f;
    // Half the diagonal, so the turned grid covers the rectangle at any yaw. A 30 by 40 field
    // gives 25, and with spacing 8 that is 7 by 7 places from -25 to 23.
    const float reach = (b - a).magnitude() * 0.5f;
    for (float u = -reach; u <= reach; u += spacing)
      for (float w = -reach; w <= reach; w += spacing) {
        const Vector2 at = mid + along * u + across * w + Vector2{rng.Range(-0.4f, 0.4f), rng.Range(-0.4f, 0.4f)};
        const bool gap = rng.value() < 0.05f;
        // Trims the grid's overhang after the jitter, so no tree ends up outside. Each coordinate
        // of "min" must be below that of "max", or nothing is planted.
        if (gap || at.x < a.x || at.x > b.x || at.y < a.y || at.y > b.y) continue;
        add(at, PickSpecies(g, rng));
      }
    // Orchard trees are pruned to one size.
    for (VegetationItem& item : out) item.Scale = 0.5f * (lo + hi) + (item.Scale - 0.5f * (lo + hi)) * 0.3f;
  }
  return out;
}

json VegetationState(World& world) {
  json groups = json::array();
  for (VegetationGroup* g : world.FindObjectsOfType<VegetationGroup>(true)) {
    json grown = json::object();
    // Adds up by name, since a group may list a species twice: oak with 5 and oak with 7 report
    // 12. Grown must run parallel to Species.
    for (size_t i = 0; i < g->Species.size(); ++i) grown[g->Species[i]] = grown.value(g->Species[i], 0) + g->Grown[i];
    groups.push_back({{"Name", g->gameObject()->name}, {"Kind", g->Kind}, {"Grown", grown}});
  }
  // A world without vegetation reports JSON null, not an empty list.
  if (groups.empty()) return nullptr;
  return {{"Groups", groups}};
}

const VegetationDetail& VegetationDetailAt(int qualityLevel) {
  // Levels off either end take the nearest row: -1 reads as Very Low and 9 as Very High. Clamping
  // comes before the cast, which would turn -1 into a huge index.
  return kDetail[static_cast<size_t>(std::clamp(qualityLevel, 0, static_cast<int>(kDetail.size()) - 1))];
}

}  // namespace fp::content

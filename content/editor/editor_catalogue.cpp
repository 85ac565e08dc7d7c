/*
 * Turns a table of simple shapes into the objects a player can place on a track. A row's shapes
 * are coloured through their vertices and merged into a near and a far mesh, kept by row index;
 * the catalogue then offers a name and a factory per row, and the factory wraps those shared
 * meshes in a new object with its collider and behaviours. The row index ties it together: it keys
 * the model cache, is captured by the factory and ends up as the object's ItemID. The track marker
 * is made here too, from the same shapes but with its own model and paints.
 */
#include "content/editor/editor_catalogue.h"

#include <map>
#include <memory>

#include "content/levels/scenery_meshes.h"
#include "game/editor/custom_environment.h"
#include "game/editor/modify_track.h"
#include "game/scenery/small_behaviours.h"
#include "platform/physics/collider.h"
#include "platform/render/effects.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"

namespace fp::content {

namespace {

enum class Prim { Box, Cylinder, Sphere, Cone, Roof };

// One shape of a model: where it sits (its base centre for cones), its size and colour.
struct Piece {
  Prim prim;
  // Boxes, cylinders and spheres are placed by their centre, so a box 4 high stands on the ground
  // at y = 2. A roof is placed by its eaves, so on that box it goes at y = 4.
  Vector3 position;
  // The round shapes have radius 0.5 and the cylinder and cone are 1 high, so the scale reads as
  // the finished size: a cylinder scaled {0.6, 3, 0.6} is 0.6 thick and 3 high.
  Vector3 scale;
  Color color;
};

// A catalogue row: how the object is carried and turned, its tag and its shapes, and whether it
// is kept at a person's size (ForceScale) in the custom environment.
struct Row {
  const char* name;
  // Non-zero for Logs, Barrel and Hay Bale, the same three rows that set rotateOnZ; the other rows
  // keep 0 and false.
  float heightOffset = 0.0f;
  bool rotateOnZ = false;
  const char* tag = "";
  std::vector<Piece> pieces;
  // Stands last with a default so that a row can end at its shapes; only Traveller and Walker set
  // it.
  bool personSize = false;
};

constexpr Color kWood{0.45f, 0.3f, 0.16f, 1}, kBark{0.38f, 0.27f, 0.16f, 1}, kLeaf{0.22f, 0.45f, 0.18f, 1},
    kFir{0.1f, 0.33f, 0.17f, 1}, kBirch{0.9f, 0.9f, 0.85f, 1}, kPale{0.5f, 0.68f, 0.3f, 1},
    kRedRoof{0.6f, 0.2f, 0.15f, 1}, kSlate{0.3f, 0.32f, 0.36f, 1}, kWhite{0.92f, 0.9f, 0.85f, 1},
    kStone{0.6f, 0.58f, 0.54f, 1}, kIron{0.18f, 0.2f, 0.22f, 1}, kRed{0.75f, 0.15f, 0.12f, 1},
    kBlue{0.2f, 0.3f, 0.7f, 1}, kYellow{0.9f, 0.8f, 0.2f, 1}, kSkin{0.9f, 0.72f, 0.58f, 1},
    kConcrete{0.7f, 0.7f, 0.68f, 1}, kHay{0.85f, 0.72f, 0.35f, 1}, kGreen{0.15f, 0.5f, 0.25f, 1},
    kDark{0.1f, 0.1f, 0.12f, 1};

// Short builders for the table below, one for each Prim value, with the arguments in the order
// position, scale, colour.
Piece B(Vector3 p, Vector3 s, Color c) { return {Prim::Box, p, s, c}; }
Piece C(Vector3 p, Vector3 s, Color c) { return {Prim::Cylinder, p, s, c}; }
Piece S(Vector3 p, Vector3 s, Color c) { return {Prim::Sphere, p, s, c}; }
Piece K(Vector3 p, Vector3 s, Color c) { return {Prim::Cone, p, s, c}; }
// A gabled roof on its eaves, ridge along Z.
Piece R(Vector3 p, Vector3 s, Color c) { return {Prim::Roof, p, s, c}; }

std::vector<Piece> Person(Color shirt) {
  return {C({0, 0.45f, 0}, {0.3f, 0.9f, 0.3f}, kDark), C({0, 1.25f, 0}, {0.42f, 0.7f, 0.42f}, shirt),
          S({0, 1.8f, 0}, {0.3f, 0.3f, 0.3f}, kSkin)};
}
// The walls reach from 0 to 4 and the roof overhangs them by 0.3 on each side. Door and windows
// are 0.1 thick and centred at z = -3.02, so they stand 0.07 proud of the wall face at -3; flush
// with it, the two surfaces would flicker against each other.
std::vector<Piece> House(Color walls, Color roof) {
  return {B({0, 2, 0}, {7, 4, 6}, walls), R({0, 4.0f, 0}, {7.6f, 2.4f, 6.6f}, roof),
          B({0, 1, -3.02f}, {1.1f, 2, 0.1f}, kWood), B({-2, 2.4f, -3.02f}, {1, 1, 0.1f}, kDark),
          B({2, 2.4f, -3.02f}, {1, 1, 0.1f}, kDark)};
}

// Built on the first call and kept for the whole run, so references to rows stay valid. A row's
// place in the list is its identity, both in the model cache and as ItemID: inserting one in the
// middle renumbers all that follow, while adding at the end leaves the existing numbers alone.
// Models with a front face -Z, as the house doors, the barn door, the signal's lamps and the
// windmill's sails show.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"Logs",
       0.4f,
       true,
       "",
       {C({0, 0.35f, 0}, {0.7f, 4, 0.7f}, kBark), C({0.75f, 0.35f, 0}, {0.7f, 4, 0.7f}, kBark)}},
      {"Oak", 0, false, "Tree", {C({0, 1.5f, 0}, {0.6f, 3, 0.6f}, kBark), S({0, 4.5f, 0}, {5, 4.4f, 5}, kLeaf)}},
      {"Fir",
       0,
       false,
       "Tree",
       {C({0, 0.8f, 0}, {0.45f, 1.6f, 0.45f}, kBark), K({0, 1.2f, 0}, {3.6f, 6.5f, 3.6f}, kFir)}},
      {"Tall Fir", 0, false, "Tree", {C({0, 1, 0}, {0.5f, 2, 0.5f}, kBark), K({0, 1.5f, 0}, {4, 10, 4}, kFir)}},
      {"Birch", 0, false, "Tree", {C({0, 2.5f, 0}, {0.35f, 5, 0.35f}, kBirch), S({0, 5.5f, 0}, {3, 4, 3}, kPale)}},
      {"Red Cottage", 0, false, "", House(kWhite, kRedRoof)},
      {"Blue Cottage", 0, false, "", House({0.55f, 0.65f, 0.85f, 1}, kSlate)},
      {"Farmhouse", 0, false, "", House({0.85f, 0.8f, 0.65f, 1}, kRedRoof)},
      {"Barn",
       0,
       false,
       "",
       {B({0, 3, 0}, {9, 6, 14}, kRed), R({0, 6, 0}, {9.6f, 3.5f, 14.6f}, kSlate),
        B({0, 2, -7.02f}, {4, 4, 0.1f}, kWhite)}},
      {"Barrel",
       0.5f,
       true,
       "",
       {C({0, 0.6f, 0}, {0.9f, 1.2f, 0.9f}, kWood), C({0, 0.6f, 0}, {0.95f, 0.1f, 0.95f}, kIron)}},
      {"Church",
       0,
       false,
       "",
       {B({0, 3, 0}, {8, 6, 14}, kStone), R({0, 6, 0}, {8.6f, 3.5f, 14.6f}, kSlate),
        B({0, 6, -8}, {3.5f, 12, 3.5f}, kStone), K({0, 12, -8}, {2.8f, 6, 2.8f}, kSlate)}},
      {"Station",
       0,
       false,
       "StationSpawnTrigger",
       {B({0, 0.45f, 0}, {4, 0.9f, 30}, kConcrete), B({0.8f, 2.2f, 0}, {2.4f, 2.6f, 8}, kWhite),
        B({0.6f, 3.6f, 0}, {3.4f, 0.3f, 9}, kRedRoof)}},
      {"Platform",
       0,
       false,
       "",
       {B({0, 0.45f, 0}, {4, 0.9f, 24}, kConcrete), B({-1.9f, 0.92f, 0}, {0.2f, 0.04f, 24}, kYellow)}},
      {"Fence",
       0,
       false,
       "",
       {B({-2, 0.6f, 0}, {0.15f, 1.2f, 0.15f}, kWood), B({2, 0.6f, 0}, {0.15f, 1.2f, 0.15f}, kWood),
        B({0, 0.9f, 0}, {4.2f, 0.12f, 0.06f}, kWood), B({0, 0.5f, 0}, {4.2f, 0.12f, 0.06f}, kWood)}},
      {"Signal",
       0,
       false,
       "",
       {C({0, 2.5f, 0}, {0.2f, 5, 0.2f}, kIron), B({0, 4.6f, -0.12f}, {0.5f, 1.2f, 0.2f}, kDark),
        S({0, 4.9f, -0.24f}, {0.25f, 0.25f, 0.1f}, kRed), S({0, 4.4f, -0.24f}, {0.25f, 0.25f, 0.1f}, kGreen)}},
      {"Lamp Post",
       0,
       false,
       "",
       {C({0, 2.5f, 0}, {0.16f, 5, 0.16f}, kIron), B({0.6f, 5, 0}, {1.3f, 0.1f, 0.1f}, kIron),
        B({1.2f, 4.8f, 0}, {0.35f, 0.3f, 0.35f}, kYellow)}},
      {"Bench",
       0,
       false,
       "",
       {B({0, 0.45f, 0}, {1.8f, 0.1f, 0.5f}, kWood), B({0, 0.8f, 0.22f}, {1.8f, 0.5f, 0.06f}, kWood),
        B({-0.8f, 0.22f, 0}, {0.08f, 0.45f, 0.45f}, kIron), B({0.8f, 0.22f, 0}, {0.08f, 0.45f, 0.45f}, kIron)}},
      {"Traveller", 0, false, "", Person(kRed), true},
      {"Walker", 0, false, "", Person(kBlue), true},
      {"Water Tower",
       0,
       false,
       "",
       {C({-1, 2.5f, -1}, {0.3f, 5, 0.3f}, kIron), C({1, 2.5f, -1}, {0.3f, 5, 0.3f}, kIron),
        C({-1, 2.5f, 1}, {0.3f, 5, 0.3f}, kIron), C({1, 2.5f, 1}, {0.3f, 5, 0.3f}, kIron),
        C({0, 6.2f, 0}, {3.4f, 2.5f, 3.4f}, kWood), K({0, 7.45f, 0}, {3.6f, 1, 3.6f}, kSlate)}},
      {"Bridge Pillar", 0, false, "", {B({0, 3, 0}, {2, 6, 2}, kStone), B({0, 6.2f, 0}, {2.6f, 0.4f, 2.6f}, kStone)}},
      {"Stone Wall", 0, false, "", {B({0, 0.5f, 0}, {6, 1, 0.6f}, kStone)}},
      {"Hedge", 0, false, "", {B({0, 0.7f, 0}, {6, 1.4f, 1.2f}, kLeaf)}},
      {"Bush",
       0,
       false,
       "",
       {S({0, 0.6f, 0}, {1.8f, 1.3f, 1.8f}, kLeaf), S({0.8f, 0.5f, 0.3f}, {1.2f, 1, 1.2f}, kPale)}},
      {"Rock",
       0,
       false,
       "",
       {S({0, 0.4f, 0}, {2.2f, 1.2f, 1.6f}, kStone), S({0.9f, 0.3f, 0.5f}, {1, 0.8f, 1}, kStone)}},
      {"Well",
       0,
       false,
       "",
       {C({0, 0.45f, 0}, {1.6f, 0.9f, 1.6f}, kStone), B({-0.7f, 1.4f, 0}, {0.1f, 1.6f, 0.1f}, kWood),
        B({0.7f, 1.4f, 0}, {0.1f, 1.6f, 0.1f}, kWood), K({0, 2.2f, 0}, {2, 0.8f, 2}, kRedRoof)}},
      {"Shed", 0, false, "", {B({0, 1.1f, 0}, {3, 2.2f, 2.5f}, kWood), B({0, 2.3f, 0}, {3.4f, 0.2f, 2.9f}, kSlate)}},
      {"Silo",
       0,
       false,
       "",
       {C({0, 5, 0}, {3.5f, 10, 3.5f}, {0.75f, 0.75f, 0.72f, 1}), S({0, 10, 0}, {3.5f, 2, 3.5f}, kIron)}},
      {"Windmill",
       0,
       false,
       "",
       {C({0, 4, 0}, {3.4f, 8, 3.4f}, kWhite), K({0, 8, 0}, {3.6f, 2.2f, 3.6f}, kSlate),
        B({0, 7.2f, -1.9f}, {0.4f, 8, 0.1f}, kWood), B({0, 7.2f, -1.9f}, {8, 0.4f, 0.1f}, kWood)}},
      {"Telegraph Pole",
       0,
       false,
       "",
       {C({0, 4, 0}, {0.25f, 8, 0.25f}, kWood), B({0, 7.6f, 0}, {1.8f, 0.12f, 0.12f}, kWood)}},
      {"Crates",
       0,
       false,
       "",
       {B({0, 0.5f, 0}, {1, 1, 1}, kWood), B({1.1f, 0.5f, 0.1f}, {1, 1, 1}, kWood),
        B({0.5f, 1.5f, 0}, {1, 1, 1}, kWood)}},
      {"Tractor",
       0,
       false,
       "",
       {B({0, 1, 0}, {1.6f, 1, 3}, kGreen), B({0, 1.9f, 0.6f}, {1.3f, 1, 1.2f}, kGreen),
        C({-0.95f, 0.7f, 0.8f}, {1.4f, 0.4f, 1.4f}, kDark), C({0.95f, 0.7f, 0.8f}, {1.4f, 0.4f, 1.4f}, kDark),
        C({-0.95f, 0.45f, -0.9f}, {0.9f, 0.3f, 0.9f}, kDark), C({0.95f, 0.45f, -0.9f}, {0.9f, 0.3f, 0.9f}, kDark)}},
      {"Car",
       0,
       false,
       "",
       {B({0, 0.6f, 0}, {1.8f, 0.7f, 4.2f}, kBlue), B({0, 1.2f, 0.2f}, {1.6f, 0.6f, 2.2f}, {0.4f, 0.55f, 0.7f, 1}),
        C({-0.9f, 0.35f, 1.3f}, {0.7f, 0.25f, 0.7f}, kDark), C({0.9f, 0.35f, 1.3f}, {0.7f, 0.25f, 0.7f}, kDark),
        C({-0.9f, 0.35f, -1.3f}, {0.7f, 0.25f, 0.7f}, kDark), C({0.9f, 0.35f, -1.3f}, {0.7f, 0.25f, 0.7f}, kDark)}},
      {"Tent", 0, false, "", {K({0, 0, 0}, {3, 2.4f, 3}, {0.9f, 0.55f, 0.2f, 1})}},
      {"Hay Bale", 0.7f, true, "", {C({0, 0.7f, 0}, {1.5f, 1.4f, 1.5f}, kHay)}},
      {"Flower Bed",
       0,
       false,
       "",
       {B({0, 0.15f, 0}, {3, 0.3f, 1.2f}, {0.35f, 0.25f, 0.15f, 1}), S({-0.9f, 0.4f, 0}, {0.5f, 0.4f, 0.5f}, kRed),
        S({0, 0.4f, 0}, {0.5f, 0.4f, 0.5f}, kYellow), S({0.9f, 0.4f, 0}, {0.5f, 0.4f, 0.5f}, {0.8f, 0.4f, 0.8f, 1})}},
  };
  return rows;
}

// A shape, smooth or (far) with a few facets: seen from beyond kFarDistance a placed object is a
// handful of pixels, and a smooth ball costs the software renderer four times the triangles.
std::shared_ptr<const Mesh> PrimMesh(Prim prim, bool far = false) {
  static const std::shared_ptr<const Mesh> box = Primitives::Box(), cylinder = Primitives::Cylinder(0.5f, 1.0f, 12),
                                           sphere = Primitives::Sphere(0.5f, 8, 12), cone = ConeMesh(0.5f, 1.0f, 12),
                                           roof = GableRoofMesh(1.0f, 1.0f, 1.0f);
  // Five sides instead of twelve, and three rings instead of eight for the sphere. Radius and
  // height match the smooth shapes, so the same position and scale fit both looks.
  static const std::shared_ptr<const Mesh> farCylinder = Primitives::Cylinder(0.5f, 1.0f, 5),
                                           farSphere = Primitives::Sphere(0.5f, 3, 5),
                                           farCone = ConeMesh(0.5f, 1.0f, 5);
  switch (prim) {
    case Prim::Cylinder:
      return far ? farCylinder : cylinder;
    case Prim::Sphere:
      return far ? farSphere : sphere;
    case Prim::Cone:
      return far ? farCone : cone;
    case Prim::Roof:
      // The roof and the box ignore `far`: they have few faces already, and a coarser version
      // would gain nothing.
      return roof;
    // Serves Prim::Box, but also catches a Prim value added without a case of its own, which would
    // then show up as a box.
    default:
      return box;
  }
}

// Beyond this a placed object (or its patch of merged objects) shows its faceted look.
constexpr float kFarDistance = 70.0f;

// The two looks of one row. The near one is also what the collider is fitted to, and the far one
// also casts the shadow.
struct CatalogueModel {
  SceneryModel near, far;
};

// A shape painted in one colour through its vertices.
std::shared_ptr<const Mesh> Coloured(const std::shared_ptr<const Mesh>& shape, Color color) {
  // Works on a copy because the shapes from PrimMesh are shared: colouring one in place would
  // repaint every model that uses it. The colour list must be as long as the vertex list, hence
  // the assign by vertex count.
  auto mesh = std::make_shared<Mesh>(*shape);
  mesh->colors.assign(mesh->vertices.size(), Color32(color));
  return mesh;
}

// Each row's model, near and far, made once and shared by every placed copy. Colours are in the
// vertices and one paint serves the whole catalogue: placed objects are drawn merged by patches of
// ground, and each patch is then a single draw however many colours its objects have.
const CatalogueModel& ModelOf(size_t index) {
  // A map keeps its elements where they are when others are added, so a reference returned earlier
  // stays good; a growing vector would not give that.
  static std::map<size_t, CatalogueModel> made;
  static const std::shared_ptr<Material> paint = Paint(Color::white(), "EditorPaint");
  auto it = made.find(index);
  if (it != made.end()) return it->second;
  std::vector<CombineInstance> parts, farParts;
  // Both looks are made from the same pieces at the same positions and scales, so an object does
  // not shift or change size when it swaps one for the other.
  for (const Piece& p : Rows()[index].pieces) {
    parts.push_back(Placed(Coloured(PrimMesh(p.prim), p.color), p.position, 0, p.scale, paint));
    farParts.push_back(Placed(Coloured(PrimMesh(p.prim, true), p.color), p.position, 0, p.scale, paint));
  }
  CombinedMesh c = CombineMeshes(parts), f = CombineMeshes(farParts);
  // The lookup above has shown the key to be absent, so emplace does insert, and its iterator
  // points at the new entry.
  return made.emplace(index, CatalogueModel{{c.mesh, c.materials}, {f.mesh, f.materials}}).first->second;
}

}  // namespace

// The model is merged on the first call and shared by all markers, while each marker gets its own
// object, outline, collider and mover. The name set here is the same for each one, so telling
// markers apart is left to the caller.
GameObject* MakeTrackMarker(World& world) {
  // A bright pin on a disc: it reads as a handle from far above and stands clear of the grey
  // rails and the green and sand grounds.
  static const SceneryModel model = [] {
    constexpr Color kOrange{1.0f, 0.42f, 0.05f, 1}, kPin{0.95f, 0.95f, 0.95f, 1};
    auto orange = Paint(kOrange, "TrackMarker"), white = Paint(kPin, "TrackMarkerPin");
    // From the ground up: an orange disc from 0 to 0.3, a smaller white one showing up to 0.41,
    // the pin from 0.3 to 2.7 and a ball from 2.15 to 3.65. The parts overlap slightly so that no
    // gap opens between them.
    CombinedMesh c = CombineMeshes({Placed(PrimMesh(Prim::Cylinder), {0, 0.15f, 0}, 0, {3.2f, 0.3f, 3.2f}, orange),
                                    Placed(PrimMesh(Prim::Cylinder), {0, 0.35f, 0}, 0, {2.0f, 0.12f, 2.0f}, white),
                                    Placed(PrimMesh(Prim::Cylinder), {0, 1.5f, 0}, 0, {0.35f, 2.4f, 0.35f}, white),
                                    Placed(PrimMesh(Prim::Sphere), {0, 2.9f, 0}, 0, {1.5f, 1.5f, 1.5f}, orange)});
    return SceneryModel{c.mesh, c.materials};
  }();
  GameObject* marker = world.CreateGameObject("TrackMarker");
  marker->AddComponent<MeshFilter>()->mesh = model.Shape;
  auto* renderer = marker->AddComponent<MeshRenderer>();
  renderer->materials = model.Materials;
  auto* outline = marker->AddComponent<Outline>();
  outline->outlineWidth = 0.2f;
  auto* collider = marker->AddComponent<SphereCollider>();
  // The sphere reaches from 0.5 below the ground to 3.5 above it and is 4 across, so a press near
  // the marker counts and need not hit the pin, which is only 0.35 wide.
  collider->center = {0, 1.5f, 0};
  collider->radius = 2.0f;
  auto* mover = marker->AddComponent<MoveTrackSegment>();
  mover->MyMeshRenderer = renderer;
  return marker;
}

// Entries stand in the same order as the rows and are made once, so the returned reference can be
// kept.
const std::vector<CatalogueEntry>& EditorCatalogue() {
  static const std::vector<CatalogueEntry> entries = [] {
    std::vector<CatalogueEntry> out;
    for (size_t i = 0; i < Rows().size(); ++i) {
      const Row& row = Rows()[i];
      // The result is dropped on purpose: the call fills the cache, so all meshes and the shared
      // paint exist when this function returns. The scene builder relies on that when it calls the
      // catalogue before building the level, and placing an object never has to wait for a merge.
      ModelOf(i);
      // Captures the index by value, since the loop variable is gone by the time the factory runs;
      // row and model are looked up again from their static stores.
      out.push_back({row.name, [i](World& world) {
                       const Row& r = Rows()[i];
                       GameObject* object = world.CreateGameObject(r.name);
                       // Tests the first character, so a row's tag may be empty but never null; an
                       // empty one leaves the object without a tag from here.
                       if (*r.tag) object->SetTag(r.tag);
                       const CatalogueModel& model = ModelOf(i);
                       object->AddComponent<MeshFilter>()->mesh = model.near.Shape;
                       auto* renderer = object->AddComponent<MeshRenderer>();
                       renderer->materials = model.near.Materials;
                       renderer->farMesh = model.far.Shape;
                       renderer->farMaterials = model.far.Materials;
                       renderer->farDistance = kFarDistance;
                       // The shadow uses the faceted shape at every distance, even while the
                       // smooth one is on view, which saves triangles where the difference hardly
                       // shows.
                       renderer->shadowMesh = model.far.Shape;
                       auto* offset = object->AddComponent<PositionOffset>();
                       offset->HeightOffset = r.heightOffset;
                       offset->RotateOnZ = r.rotateOnZ;
                       // Rimmed while carried; once placed, a press on it takes it up again.
                       auto* outline = object->AddComponent<Outline>();
                       outline->outlineWidth = 0.12f;
                       // One box round the whole near model, gaps included: a press between the
                       // legs of the Water Tower still counts as a press on it.
                       object->AddComponent<BoxCollider>()->FitTo(model.near.Shape->bounds);
                       // The figures are modelled two units high; ForceScale brings them to a
                       // person's 1.8 m at the game's scale (a unit is 1.67 m).
                       if (r.personSize) object->AddComponent<ForceScale>();
                       auto* handle = object->AddComponent<ModifyItem>();
                       // Must be the row index, because the editor's item and name lists are
                       // filled in this same order.
                       handle->ItemID = static_cast<int>(i);
                       // Starts switched off because a new object is being carried and is not yet
                       // there to be picked up; whatever sets it down has to enable it.
                       handle->SetEnabled(false);
                       return object;
                     }});
    }
    return out;
  }();
  return entries;
}

}  // namespace fp::content

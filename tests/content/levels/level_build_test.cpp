// The builder makes the objects, names and tags the game looks for, and says what it left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "content/levels/level_components.h"
#include "content/levels/level_scenes.h"
#include "content/levels/station_models.h"
#include "level_fixture.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderers.h"
#include "platform/terrain/terrain.h"

namespace fp::testing {
namespace {

using nlohmann::json;

// A round main line of radius about 50 with a siding off point B, a short station, trees.
json SmallLevel() {
  // The map is 200 units square and starts at -100, so world (0, 0) is its middle. The 65 samples
  // a side make 64 cells, a figure the tile test relies on. The siding begins exactly on point B,
  // where the junction joins the two lines, and leads away to (60, -40).
  return json::parse(R"({
    "name": "Small",
    "terrain": {"size": [200, 20, 200], "origin": [-100, -5, -100], "resolution": 65, "baseHeight": 8,
                "octaves": [{"scale": 40, "amplitude": 3}],
                "layers": [{"name": "Grass", "color": [0.3, 0.5, 0.2]}, {"name": "Ballast", "color": [0.5, 0.5, 0.5]}],
                "trackLayer": {"layer": "Ballast"}},
    "splines": [
      {"name": "MainSpline", "closed": true, "points": [
        {"name": "A", "position": [0, 0, 50]}, {"name": "B", "position": [50, 0, 0]},
        {"name": "C", "position": [0, 0, -50]}, {"name": "D", "position": [-50, 0, 0]}]},
      {"name": "Siding", "points": [
        {"name": "S0", "position": [50, 0, 0]}, {"name": "S1", "position": [52, 0, -20]}, {"name": "S2", "position": [60, 0, -40]}]}
    ],
    "junctions": [["MainSpline:B", "Siding:S0"]],
    "stations": [{"name": "Halt", "spline": "MainSpline", "distance": 30, "side": "left", "length": 10}],
    "bufferStops": [{"spline": "Siding", "end": "last"}],
    "sky": {"fog": {"start": 40, "end": 400}},
    "cameras": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -80], "lookAt": [0, 0, 0]}]
  })");
}

// Builds a level document in the test's world. Build records a failure and returns null when the
// text does not parse, so callers wrap it in ASSERT_TRUE to stop there.
class LevelBuildTest : public WorldTest {
 protected:
  GameObject* Build(const json& doc) {
    content::LevelLoadResult r = content::ParseLevel(doc.dump(), "Small.json");
    EXPECT_TRUE(r.ok()) << r.Error;
    if (!r.ok()) return nullptr;
    // The parsed data is moved out, so r.Level must not be read after this.
    return content::BuildLevel(world, std::make_shared<const content::LevelData>(std::move(*r.Level)));
  }
};

TEST_F(LevelBuildTest, MakesTheObjectsTheGameLooksFor) {
  ASSERT_TRUE(Build(SmallLevel()));
  Frames(1);

  GameObject* main = world.Find("MainSpline");
  ASSERT_TRUE(main);
  ASSERT_TRUE(main->GetComponent<Spline>());
  EXPECT_TRUE(main->GetComponent<Spline>()->closed());
  ASSERT_TRUE(main->GetComponent<MeshFilter>()->mesh);
  EXPECT_FALSE(main->GetComponent<MeshFilter>()->mesh->triangles.empty()) << "the track is not drawn";
  EXPECT_TRUE(main->GetComponent<MeshRenderer>()->sharedMaterial());

  Spline* siding = world.Find("Siding")->GetComponent<Spline>();
  ASSERT_TRUE(siding->controlPoints().front()->connection());
  EXPECT_TRUE(siding->controlPoints().front()->connection()->PointOn(main->GetComponent<Spline>()));

  GameObject* ground = world.Find("Terrain");
  ASSERT_TRUE(ground && ground->GetComponent<Terrain>() && ground->GetComponent<TerrainCollider>());
  ASSERT_TRUE(ground->GetComponent<MeshFilter>()->mesh);
  // Pointers are compared: the filter has to share the terrain's own mesh, not hold an equal copy.
  EXPECT_EQ(ground->GetComponent<MeshFilter>()->mesh.get(), ground->GetComponent<Terrain>()->mesh().get());

  GameObject* halt = world.Find("Halt");
  ASSERT_TRUE(halt);
  EXPECT_TRUE(halt->CompareTag("StationSpawnTrigger"));
  Transform* platform = halt->transform()->Find("Platform");
  ASSERT_TRUE(platform);
  EXPECT_TRUE(platform->gameObject()->GetComponent<BoxCollider>());

  // The buffer stop stands at the siding's end and faces back up the line.
  GameObject* stop = world.FindWithTag("BufferStop");
  ASSERT_TRUE(stop);
  EXPECT_TRUE(Near(stop->transform()->position(), siding->GetPointAtDistance(siding->length()), 1e-3f));
  // Opposite directions give -1; -0.9 allows about 25 degrees of error.
  EXPECT_LT(Vector3::Dot(stop->transform()->forward(), siding->GetTangentAtDistance(siding->length())), -0.9f);

  // The document has neither a light nor a skybox, only fog, so the sun here and the skybox below
  // are what the builder adds by itself.
  GameObject* sun = world.FindWithTag("SunLight");
  ASSERT_TRUE(sun && sun->GetComponent<Light>());
  EXPECT_EQ(sun->GetComponent<Light>()->type, LightType::Directional);
  ASSERT_TRUE(Camera::main());
  EXPECT_EQ(Camera::main()->gameObject()->tag(), "MainCamera");
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, 40.0f);
  EXPECT_TRUE(RenderSettings::skybox);

  GameObject* levelObject = world.Find("Level");
  ASSERT_TRUE(levelObject && levelObject->GetComponent<content::LevelInfo>());
  EXPECT_EQ(levelObject->GetComponent<content::LevelInfo>()->Data->Name, "Small");
}

TEST_F(LevelBuildTest, LeavesOutSceneryThatWouldStandOnTheTrack) {
  json doc = SmallLevel();
  doc["scenery"] = json::parse(R"([{"name": "Copse", "kind": "trees",
      "items": [{"position": [0, 49]}, {"position": [0, 0]}]}])");
  ASSERT_TRUE(Build(doc));
  const std::vector<GameObject*> trees = world.FindGameObjectsWithTag("Tree");
  ASSERT_EQ(trees.size(), 1u);
  EXPECT_TRUE(Near(trees[0]->transform()->position(), {0, trees[0]->transform()->position().y, 0}));
  // Standing on the ground, not at the origin's height.
  EXPECT_NEAR(trees[0]->transform()->position().y, world.Find("Terrain")->GetComponent<Terrain>()->GetHeight(0, 0),
              1e-3f);
  EXPECT_EQ(Log::Count("left out the Tree at (0, 49)"), 1u);
}

TEST_F(LevelBuildTest, ScatterKeepsItsDistanceFromEveryTrack) {
  json doc = SmallLevel();
  doc["scenery"] = json::parse(R"([{"kind": "trees", "clearance": 8,
      "scatter": {"seed": 4, "count": 80, "min": [-95, -95], "max": [95, 95]}}])");
  ASSERT_TRUE(Build(doc));
  TrackSamples track;
  track.Add(*world.Find("MainSpline")->GetComponent<Spline>(), 0.5f);
  track.Add(*world.Find("Siding")->GetComponent<Spline>(), 0.5f);
  const std::vector<GameObject*> trees = world.FindGameObjectsWithTag("Tree");
  // More than half of the 80 asked for must be left, so that the distance check is not made on a
  // nearly empty list.
  EXPECT_GT(trees.size(), 40u);
  for (GameObject* t : trees) EXPECT_GE(track.Nearest(t->transform()->position()), 8.0f);
}

TEST_F(LevelBuildTest, DrawsTheTrackAndGroundInPiecesThatCull) {
  ASSERT_TRUE(Build(SmallLevel()));
  Frames(1);
  // The track: its own renderer keeps the whole mesh for readers, the chunks draw it.
  GameObject* main = world.Find("MainSpline");
  ASSERT_TRUE(main);
  EXPECT_FALSE(main->GetComponent<MeshRenderer>()->enabled()) << "the whole track would be drawn twice";
  auto* feed = main->GetComponent<content::TrackMeshFeed>();
  ASSERT_TRUE(feed);
  // Short chunks and a short sleeper reach, so that the small loop has near and far chunks.
  main->GetComponent<TrackExtrusion>()->ChunkLength = 40.0f;
  main->GetComponent<TrackExtrusion>()->Rebuild();
  feed->SleeperDistance = 60.0f;
  Frames(1);
  const size_t whole = main->GetComponent<MeshFilter>()->mesh->triangles.size();
  ASSERT_GT(feed->chunkObjects().size(), 1u);
  size_t drawn = 0;
  std::vector<size_t> looks;  // triangles per chunk
  for (const Handle<GameObject>& h : feed->chunkObjects()) {
    ASSERT_TRUE(h);
    auto* r = h->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r && r->enabled() && r->sharedMaterial());
    EXPECT_EQ(r->sharedMaterial(), main->GetComponent<MeshRenderer>()->sharedMaterial());
    ASSERT_TRUE(h->GetComponent<MeshFilter>()->mesh);
    drawn += h->GetComponent<MeshFilter>()->mesh->triangles.size();
    looks.push_back(h->GetComponent<MeshFilter>()->mesh->triangles.size());
  }
  // The camera stands 80 units off a loop of radius 50: the near side keeps its sleepers, the
  // far side (over 100 units away) draws rails only, so fewer triangles than the whole.
  EXPECT_LT(drawn, whole);
  EXPECT_GT(drawn, whole / 4);

  // Moved next to the far side, the chunks there take their sleepers back.
  Camera::main()->transform()->SetPosition({0, 10, 60});
  Frames(1);
  // (The loop is symmetric: as many chunks are near as before, but not the same ones.)
  std::vector<size_t> nearFar;
  for (const Handle<GameObject>& h : feed->chunkObjects())
    nearFar.push_back(h->GetComponent<MeshFilter>()->mesh->triangles.size());
  EXPECT_NE(nearFar, looks);

  // The ground: tiles that together cover the terrain's mesh.
  GameObject* ground = world.Find("Terrain");
  EXPECT_FALSE(ground->GetComponent<MeshRenderer>()->enabled());
  auto* tiles = ground->GetComponent<content::TerrainMeshFeed>();
  ASSERT_TRUE(tiles);
  const Mesh& terrain = *ground->GetComponent<Terrain>()->mesh();
  const int cells = 64, across = (cells + tiles->TileCells - 1) / tiles->TileCells;
  ASSERT_EQ(tiles->tileObjects().size(), static_cast<size_t>(across * across));
  Bounds covered = ground->GetComponent<MeshRenderer>()->bounds();
  for (const Handle<GameObject>& h : tiles->tileObjects()) {
    auto* r = h->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r && r->enabled() && r->sharedMaterial());
    const Bounds b = r->bounds();
    EXPECT_LE(b.extents.x, covered.extents.x * static_cast<float>(tiles->TileCells) / cells + 1e-3f)
        << "a tile is a part of the ground, not all of it";
    // Skirts reach below the ground, nothing reaches above it.
    EXPECT_LE(b.max().y, covered.max().y + 1e-3f);
  }
  EXPECT_EQ(terrain.triangles.size(), static_cast<size_t>(cells * cells * 6));
}

// Ground of one wave of the given height every 10 units: the tile in the far corner is seen from
// above it (every sample) and from the middle of the map, well within the distance where tiles
// keep every sample unless drawing them coarser moves the ground by under a pixel.
class TerrainDetailTest : public LevelBuildTest {
 protected:
  // Triangles of the corner tile from above it and from the middle.
  std::pair<size_t, size_t> CornerTile(float amplitude) {
    json doc = SmallLevel();
    // The extra braces make an array holding one object; with a pair fewer it would become an
    // array of two name and value arrays.
    doc["terrain"]["octaves"] = json::array({{{"scale", 10}, {"amplitude", amplitude}}});
    // An empty pair is two zeros, which the ASSERT_GT in each test turns into a failure.
    if (!Build(doc)) return {};
    Frames(1);
    GameObject* ground = world.Find("Terrain");
    // The last tile is the one at the high x and z corner, where the camera goes next. Its object
    // is kept across frames, while the mesh is fetched again after each one.
    GameObject* corner = ground->GetComponent<content::TerrainMeshFeed>()->tileObjects().back().get();
    const Vector3 origin = ground->transform()->position();
    // The terrain starts at (-100, -5, -100), so this is (90, 20, 90) in the world, just inside
    // the far corner.
    Camera::main()->transform()->SetPosition(origin + Vector3{190, 25, 190});
    Frames(1);
    const size_t above = corner->GetComponent<MeshFilter>()->mesh->triangles.size();
    Camera::main()->transform()->SetPosition(origin + Vector3{100, 25, 100});
    Frames(1);
    return {above, corner->GetComponent<MeshFilter>()->mesh->triangles.size()};
  }
};

TEST_F(TerrainDetailTest, FlatGroundIsDrawnCoarserNearTheCamera) {
  const auto [above, fromMiddle] = CornerTile(0.0f);
  ASSERT_GT(above, 0u);
  EXPECT_LT(fromMiddle * 2, above) << "flat ground loses nothing drawn coarser";
}

TEST_F(TerrainDetailTest, HillsKeepEverySampleNearTheCamera) {
  const auto [above, fromMiddle] = CornerTile(12.0f);
  ASSERT_GT(above, 0u);
  // Leaving out samples of waves 12 units high would move the ground by more than a pixel, so the
  // distance must make no difference.
  EXPECT_EQ(fromMiddle, above);
}

TEST_F(LevelBuildTest, TerrainTilesFollowAChangeOfTheGround) {
  ASSERT_TRUE(Build(SmallLevel()));
  Frames(1);
  GameObject* ground = world.Find("Terrain");
  auto* tiles = ground->GetComponent<content::TerrainMeshFeed>();
  Terrain* terrain = ground->GetComponent<Terrain>();
  // The tile under the map's first corner, seen from nearby at full detail.
  Camera::main()->transform()->SetPosition(ground->transform()->position() + Vector3{2, 10, 2});
  Frames(1);
  GameObject* corner = tiles->tileObjects().front().get();
  GameObject* other = tiles->tileObjects().back().get();
  const uint64_t cornerVersion = corner->GetComponent<MeshFilter>()->mesh->version;
  const uint64_t otherVersion = other->GetComponent<MeshFilter>()->mesh->version;
  const float before = corner->GetComponent<MeshFilter>()->mesh->vertices[0].y;
  const std::vector<float> raised{1.0f};
  terrain->terrainData->SetHeights(0, 0, 1, 1, raised);
  Frames(1);
  const Mesh& tile = *corner->GetComponent<MeshFilter>()->mesh;
  EXPECT_GT(tile.version, cornerVersion);
  EXPECT_GT(tile.vertices[0].y, before + 1.0f);
  EXPECT_FLOAT_EQ(tile.vertices[0].y, terrain->mesh()->vertices[0].y);
  EXPECT_EQ(other->GetComponent<MeshFilter>()->mesh->version, otherVersion)
      << "an untouched tile is not uploaded again";
}

// The ground tells the renderer where it hides the sky: over the map's rectangle, no lower than
// its lowest sample, followed when the ground is dug deeper, and taken back when it goes.
TEST_F(LevelBuildTest, TheGroundOffersItsCoverToTheRenderer) {
  ASSERT_TRUE(Build(SmallLevel()));
  Frames(1);
  GameObject* ground = world.Find("Terrain");
  Terrain* terrain = ground->GetComponent<Terrain>();
  const Mesh& mesh = *terrain->mesh();
  float lowest = mesh.vertices[0].y;
  for (const Vector3& v : mesh.vertices) lowest = std::min(lowest, v.y);
  const Vector3 at = ground->transform()->position();
  ASSERT_TRUE(RenderSettings::groundCover);
  // This reference is used only up to the next frame, which may replace the cover; the later
  // checks read RenderSettings again.
  const GroundCover& cover = *RenderSettings::groundCover;
  // Mesh heights are relative to the ground object, so its position is added before they are
  // compared with the cover.
  EXPECT_NEAR(cover.minHeight, at.y + lowest, 1e-3f);
  EXPECT_NEAR(cover.minX, at.x + mesh.bounds.min().x, 0.1f);
  EXPECT_NEAR(cover.maxZ, at.z + mesh.bounds.max().z, 0.1f);
  const Vector3 middle = at + mesh.bounds.center;
  EXPECT_FLOAT_EQ(cover.heightAt(middle.x, middle.z), terrain->GetHeight(middle.x, middle.z));

  // A height of 0 is the bottom of the range, so the lowest point becomes the ground object's own
  // y, -5 in this level.
  const std::vector<float> dug{0.0f};
  terrain->terrainData->SetHeights(3, 3, 1, 1, dug);
  Frames(1);
  ASSERT_TRUE(RenderSettings::groundCover);
  EXPECT_NEAR(RenderSettings::groundCover->minHeight, at.y, 1e-3f) << "a hole dug to the bottom lowers the cover";

  // Switching off takes the cover back at once, without a frame; switching on is followed by a
  // frame that offers it again.
  ground->GetComponent<content::TerrainMeshFeed>()->SetEnabled(false);
  EXPECT_FALSE(RenderSettings::groundCover);
  ground->GetComponent<content::TerrainMeshFeed>()->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(RenderSettings::groundCover);
  // The ground is destroyed while the feed is enabled, so the cover has to go with the object. The
  // ground pointer is dead after this.
  world.DestroyImmediate(ground);
  EXPECT_FALSE(RenderSettings::groundCover);
}

TEST_F(LevelBuildTest, SceneryIsDrawnMergedByCellsAndKeepsOneObjectPerTree) {
  json doc = SmallLevel();
  doc["scenery"] = json::parse(R"([{"name": "Copse", "kind": "trees", "clearance": 8,
      "scatter": {"seed": 4, "count": 60, "min": [-95, -95], "max": [95, 95]}}])");
  ASSERT_TRUE(Build(doc));
  const std::vector<GameObject*> trees = world.FindGameObjectsWithTag("Tree");
  ASSERT_GT(trees.size(), 20u);
  for (GameObject* t : trees) EXPECT_FALSE(t->GetComponent<MeshRenderer>()) << "trees are drawn by their cell";
  GameObject* group = world.Find("Copse");
  ASSERT_TRUE(group);
  int cells = 0;
  size_t triangles = 0;
  for (Transform* child : group->transform()->children()) {
    auto* r = child->gameObject()->GetComponent<MeshRenderer>();
    if (!r) continue;
    ++cells;
    triangles += child->gameObject()->GetComponent<MeshFilter>()->mesh->triangles.size();
    // One sub-mesh per material: trunks and three shades of leaves.
    EXPECT_LE(r->materials.size(), 4u);
  }
  // The map of 200 units spans at most two cells each way.
  EXPECT_GE(cells, 1);
  EXPECT_LE(cells, 4);
  EXPECT_GT(triangles, trees.size() * 12) << "every tree's shape is in a merged mesh";
}

TEST_F(LevelBuildTest, SceneryCellsHaveACheaperFarLookOfTheSameMaterials) {
  json doc = SmallLevel();
  doc["scenery"] = json::parse(R"([{"name": "Copse", "kind": "trees", "clearance": 8,
      "scatter": {"seed": 4, "count": 60, "min": [-95, -95], "max": [95, 95]}}])");
  ASSERT_TRUE(Build(doc));
  int cells = 0;
  for (Transform* child : world.Find("Copse")->transform()->children()) {
    auto* r = child->gameObject()->GetComponent<MeshRenderer>();
    if (!r) continue;
    ++cells;
    const Mesh& near = *child->gameObject()->GetComponent<MeshFilter>()->mesh;
    ASSERT_GT(r->farDistance, 0.0f);
    ASSERT_TRUE(r->farMesh);
    EXPECT_EQ(r->farMaterials, r->materials) << "the same trees, the same colours";
    EXPECT_EQ(r->farMesh->subMeshCount(), near.subMeshCount());
    EXPECT_LT(r->farMesh->triangles.size() * 3, near.triangles.size()) << "far trees cost a third or less";
    // Every far triangle faces the way its normals point (back faces are culled).
    const Mesh& far = *r->farMesh;
    for (size_t t = 0; t < far.triangles.size(); t += 3) {
      const Vector3 a = far.vertices[far.triangles[t]], b = far.vertices[far.triangles[t + 1]],
                    c = far.vertices[far.triangles[t + 2]];
      const Vector3 face = Vector3::Cross(b - a, c - a);
      if (face.sqrMagnitude() < 1e-10f) continue;
      const Vector3 n =
          far.normals[far.triangles[t]] + far.normals[far.triangles[t + 1]] + far.normals[far.triangles[t + 2]];
      ASSERT_GT(Vector3::Dot(face, n), 0.0f) << "far triangle " << t / 3 << " is wound inside out";
    }
  }
  EXPECT_GE(cells, 1);
}

TEST_F(LevelBuildTest, WarnsOfAPlatformOnACurve) {
  json doc = SmallLevel();
  // On a loop of radius about 50, a platform of 60 units spans a bend of about 1.2 radians, near
  // 69 degrees; the usual 10 units bend by about 11. The level is still built, with a warning.
  doc["stations"][0]["length"] = 60;
  ASSERT_TRUE(Build(doc));
  EXPECT_EQ(Log::Count("station Halt stands on a curve"), 1u);
}

// Points the asset folder somewhere else for one test.
class AssetDirScope {
 public:
  // The old folder is copied in the initialiser, before the body changes it. The destructor puts
  // it back, also when an ASSERT leaves the test early.
  explicit AssetDirScope(const std::filesystem::path& dir) : old_(Paths::AssetDir()) { Paths::SetAssetDir(dir); }
  ~AssetDirScope() { Paths::SetAssetDir(old_); }

 private:
  std::filesystem::path old_;
};

TEST_F(LevelBuildTest, RegistersEveryShippedLevel) {
  AssetDirScope data(FOOTPLATE_SOURCE_DATA_DIR);
  InstallShippedFeatures();
  const std::vector<std::string> errors = content::RegisterLevelScenes(world);
  // Calling front() on an empty list would be undefined, but the message is evaluated only when
  // the check fails.
  EXPECT_TRUE(errors.empty()) << errors.front();
  for (const char* scene : content::kLevelScenes) EXPECT_TRUE(world.scenes().Has(scene)) << scene;
  ASSERT_TRUE(world.scenes().LoadSceneNow("BendySandBox"));
  EXPECT_TRUE(world.Find("MainSpline"));
  EXPECT_TRUE(world.FindWithTag("BufferStop"));
}

TEST_F(LevelBuildTest, ABadLevelFileIsReportedWhenReadAndOneThatIsNotJsonIsNotRegistered) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fp_levels_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "levels");
  for (const char* scene : content::kLevelScenes)
    std::filesystem::copy_file(ShippedLevel(scene), dir / "levels" / (std::string(scene) + ".json"),
                               std::filesystem::copy_options::overwrite_existing);
  InstallShippedFeatures();
  json bad = SmallLevel();
  bad["name"] = "EnglishCountry";
  bad["splines"][0]["points"][1]["position"] = json::array({1, 2});
  std::ofstream(dir / "levels" / "EnglishCountry.json") << bad.dump();
  {
    AssetDirScope data(dir);
    // Sound JSON under its own name passes the start's check; the full read finds the field.
    const std::vector<std::string> errors = content::RegisterLevelScenes(world);
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::string error;
    EXPECT_FALSE(content::ReadLevelInFull("EnglishCountry", &error));
    EXPECT_EQ(error, "EnglishCountry.json: splines[0].points[1].position: expected 3 numbers");
    ASSERT_EQ(content::LevelsThatFailedInFull().size(), 1u);
    EXPECT_EQ(content::LevelsThatFailedInFull()[0].first, "EnglishCountry");
    EXPECT_TRUE(content::ReadLevelInFull("BendySandBox"));
    // A file that is not JSON at all is left out at the start.
    std::ofstream(dir / "levels" / "EnglishCountry.json") << "{\"name\": \"EnglishCountry\", \"splines\": [";
    World fresh;
    const std::vector<std::string> again = content::RegisterLevelScenes(fresh);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].rfind("EnglishCountry.json: not valid JSON", 0), 0u) << again[0];
    EXPECT_FALSE(fresh.scenes().Has("EnglishCountry"));
    EXPECT_TRUE(fresh.scenes().Has("BendySandBox"));
  }
  std::filesystem::remove_all(dir);
}

TEST_F(LevelBuildTest, StationsCarryTheirNameBoardsAndFurniture) {
  // Table of names: what the boards letter and how many letter cells the face is wide.
  struct Case {
    const char* name;
    const char* lettered;
    int letters;
  };
  const Case cases[] = {{"Halt", "HALT", 4}, {"Ōmiya", "ŌMIYA", 5}, {"San Luis Obispo", "SAN LUIS OBISPO", 15}};
  for (const Case& c : cases) {
    json doc = SmallLevel();
    doc["stations"][0]["name"] = c.name;
    doc["stations"][0]["length"] = 60;
    doc["stations"][0]["distance"] = 20;
    content::LevelLoadResult r = content::ParseLevel(doc.dump(), "Small.json");
    ASSERT_TRUE(r.ok()) << r.Error;
    World own;  // a world a name
    own.MakeCurrent();
    ASSERT_TRUE(content::BuildLevel(own, std::make_shared<const content::LevelData>(std::move(*r.Level))));
    GameObject* station = own.Find(c.name);
    ASSERT_TRUE(station) << c.name;
    auto* dress = station->GetComponent<content::StationDress>();
    ASSERT_TRUE(dress) << c.name;
    EXPECT_EQ(dress->SignText, c.lettered);
    EXPECT_GE(dress->NameBoards, 3) << "boards at both ends and along the platform";
    EXPECT_GE(dress->Lamps, 2);
    EXPECT_GE(dress->Benches, 1);
    EXPECT_TRUE(dress->Shelter);
    std::shared_ptr<Texture2D> face;
    bool furniture = false;
    for (MeshRenderer* r : station->GetComponentsInChildren<MeshRenderer>()) {
      furniture = furniture || r->gameObject()->name == "Furniture";
      if (r->gameObject()->name == "NameBoards")
        for (const auto& m : r->materials)
          if (m->mainTexture) face = m->mainTexture;
    }
    ASSERT_TRUE(face) << "the boards show no lettering";
    // Six cells a letter (one of them the gap), four texels a cell, three cells of board each side.
    EXPECT_EQ(face->width(), ((c.letters * 6 - 1) + 6) * 4);
    // Painted capitals on the enamel: the middle row of the letters crosses paint and board alike.
    int paint = 0, board = 0;
    for (int x = 0; x < face->width(); ++x) (face->GetPixel(x, face->height() / 2 - 2).r > 200 ? paint : board)++;
    EXPECT_GT(paint, c.letters * 4) << c.name;
    EXPECT_GT(board, c.letters * 4) << c.name;
    EXPECT_TRUE(furniture) << "no lamps, benches or edge line drawn";
  }
  world.MakeCurrent();
}

}  // namespace
}  // namespace fp::testing

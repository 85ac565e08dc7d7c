#include <gtest/gtest.h>

#include <memory>

#include "platform/physics/physics.h"
#include "platform/terrain/terrain.h"
#include "tests/support/headless_world.h"

namespace fp::testing {
namespace {

class TerrainTest : public WorldTest {
 protected:
  TerrainTest() : physics(world.AddSubsystem<PhysicsWorld>(world)) {
    data = std::make_shared<TerrainData>(33, Vector3{64.0f, 20.0f, 96.0f});  // cells of 2 × 3
    go = Make("Ground");
    go->transform()->SetPosition(corner);
    terrain = go->AddComponent<Terrain>();
    terrain->terrainData = data;
    collider = go->AddComponent<TerrainCollider>();
  }
  // Some hills: a different height at every sample.
  void Hills() {
    std::vector<float> h(33 * 33);
    for (int z = 0; z < 33; ++z)
      for (int x = 0; x < 33; ++x) h[z * 33 + x] = 0.5f + 0.25f * std::sin(x * 0.7f) * std::cos(z * 0.45f);
    data->SetHeights(0, 0, 33, 33, h);
  }
  float RayHeight(float x, float z) {
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Vector3(x, 100, z), Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), collider);
    return hit.point.y;
  }

  const Vector3 corner{-10.0f, 5.0f, 20.0f};
  PhysicsWorld* physics;
  std::shared_ptr<TerrainData> data;
  GameObject* go;
  Terrain* terrain;
  TerrainCollider* collider;
};

TEST_F(TerrainTest, ColliderAndHeightQueryAgreeInsideEveryCellTriangle) {
  Hills();
  // Points on both sides of cell diagonals, where the two possible splits differ most.
  const float points[][2] = {{0.2f, 0.3f}, {0.8f, 0.7f}, {0.1f, 0.85f}, {0.9f, 0.15f}, {0.5f, 0.45f}};
  for (int cx : {3, 11, 20})
    for (int cz : {4, 17, 29})
      for (const auto& p : points) {
        const float x = corner.x + (cx + p[0]) * 2.0f, z = corner.z + (cz + p[1]) * 3.0f;
        EXPECT_NEAR(RayHeight(x, z), terrain->GetHeight(x, z), 2e-3f) << cx << "," << cz << " " << p[0] << "," << p[1];
      }
}

TEST_F(TerrainTest, WrittenHeightsReachTheColliderAtOnce) {
  const float x = corner.x + 30.0f, z = corner.z + 45.0f;  // sample (15, 15)
  EXPECT_NEAR(RayHeight(x, z), corner.y, 1e-3f);
  data->SetHeights(14, 14, 3, 3, std::vector<float>(9, 0.5f));
  EXPECT_NEAR(RayHeight(x, z), corner.y + 10.0f, 1e-3f);
  // A resized map moves in memory; the collider takes the new grid before the next cast.
  data->SetHeightmapResolution(65);
  EXPECT_NEAR(RayHeight(x, z), corner.y + 10.0f, 1e-2f);
  EXPECT_NEAR(RayHeight(corner.x + 1.0f, corner.z + 1.0f), corner.y, 1e-3f);
}

TEST_F(TerrainTest, ABoxRestsOnTheGroundAndWakesWhenTheGroundMovesAway) {
  data->SetHeights(0, 0, 33, 33, std::vector<float>(33 * 33, 0.5f));
  GameObject* box = Make("Crate");
  box->transform()->SetPosition({corner.x + 31.0f, corner.y + 20.0f, corner.z + 47.0f});
  box->AddComponent<BoxCollider>();
  box->AddComponent<Rigidbody>();
  RunFor(5.0, 0.02f);
  EXPECT_NEAR(box->transform()->position().y, corner.y + 10.5f, 0.005f);
  ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
  // Lowering the ground under a sleeping body must not leave it hanging in the air.
  data->SetHeights(0, 0, 33, 33, std::vector<float>(33 * 33, 0.0f));
  RunFor(3.0, 0.02f);
  EXPECT_NEAR(box->transform()->position().y, corner.y + 0.5f, 0.005f);
}

TEST_F(TerrainTest, MeshHasOneVertexPerSampleInLocalSpace) {
  Hills();
  const Mesh& m = *terrain->mesh();
  ASSERT_EQ(m.vertices.size(), 33u * 33u);
  ASSERT_EQ(m.triangles.size(), 32u * 32u * 6u);
  const int i = 7 * 33 + 12;
  EXPECT_TRUE(Near(m.vertices[i], {24.0f, data->GetHeight(12, 7), 21.0f}, 1e-4f));
  EXPECT_TRUE(Near(m.normals[i], data->SampleNormal(12, 7), 1e-5f));
  EXPECT_EQ(m.uv[i], Vector2(12.0f / 32.0f, 7.0f / 32.0f));
  // Triangles face up (clockwise seen from above), as the renderer culls.
  for (size_t t = 0; t < m.triangles.size(); t += 3 * 97) {
    const Vector3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
                  c = m.vertices[m.triangles[t + 2]];
    EXPECT_GT(Vector3::Cross(b - a, c - a).y, 0.0f);
  }
  EXPECT_NEAR(m.bounds.max().x, 64.0f, 1e-4f);
  EXPECT_NEAR(m.bounds.max().z, 96.0f, 1e-4f);
}

TEST_F(TerrainTest, ABlockWriteRedoesOnlyThatBlockAndMatchesAFreshBuild) {
  Hills();
  terrain->mesh();
  const uint64_t version = terrain->mesh()->version;
  data->SetHeights(4, 6, 5, 3, std::vector<float>(15, 0.9f));
  Frames(1);  // the terrain catches up before rendering
  EXPECT_EQ(terrain->lastRefreshVertices(), 15);
  EXPECT_GT(terrain->mesh()->version, version);

  GameObject* other = Make("Fresh");
  auto* fresh = other->AddComponent<Terrain>();
  fresh->terrainData = data;
  const Mesh& a = *terrain->mesh();
  const Mesh& b = *fresh->mesh();
  ASSERT_EQ(a.vertices.size(), b.vertices.size());
  for (size_t i = 0; i < a.vertices.size(); ++i) {
    ASSERT_EQ(a.vertices[i], b.vertices[i]) << i;
    ASSERT_EQ(a.normals[i], b.normals[i]) << i;
  }
  EXPECT_EQ(a.bounds.center, b.bounds.center);
  EXPECT_EQ(a.bounds.extents, b.bounds.extents);
}

TEST_F(TerrainTest, VertexColoursBlendTheLayers) {
  TerrainLayer red{.name = "Red", .color = Color(1, 0, 0)};
  TerrainLayer checker{.name = "Checker"};
  checker.texture = {Color32(0, 0, 255), Color32(0, 255, 0)};  // 2 × 1: blue, green
  checker.textureWidth = 2;
  checker.textureHeight = 1;
  checker.tileSize = {4.0f, 4.0f};
  data->SetAlphamapResolution(33);
  data->SetTerrainLayers({red, checker});
  auto color = [&](int x, int z) { return terrain->mesh()->colors[static_cast<size_t>(z) * 33 + x]; };
  EXPECT_EQ(color(5, 5), Color32(255, 0, 0));
  // Half and half at (0, 3): red + blue picture pixel (x = 0 in the first half of a tile).
  data->SetAlphamaps(0, 3, 2, 1, std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f});
  EXPECT_EQ(color(0, 3), Color32(128, 0, 128));
  // x = 1 is 2 units in: the second half of the tile, the green pixel.
  EXPECT_EQ(color(1, 3), Color32(128, 128, 0));
  EXPECT_EQ(color(5, 5), Color32(255, 0, 0));
}

TEST_F(TerrainTest, TheLayersWeightTheGroundDetailAndHollowsAreDarker) {
  const Color32 grassDetail(255, 40, 0, 0), rockDetail(0, 40, 255, 0);
  TerrainLayer grass{.name = "Grass", .color = Color(0.3f, 0.6f, 0.2f)};
  grass.detail = grassDetail;
  TerrainLayer rock{.name = "Rock", .color = Color(0.5f, 0.5f, 0.5f)};
  rock.detail = rockDetail;
  data->SetAlphamapResolution(33);
  data->SetTerrainLayers({grass, rock});
  // The last columns rock, the rest grass; a pit in the middle of the plain.
  std::vector<float> w(33 * 33 * 2);
  for (int z = 0; z < 33; ++z)
    for (int x = 0; x < 33; ++x) w[(static_cast<size_t>(z) * 33 + x) * 2 + (x >= 30 ? 1 : 0)] = 1.0f;
  data->SetAlphamaps(0, 0, 33, 33, w);
  std::vector<float> heights(33 * 33, 0.5f);
  for (int z = 14; z <= 18; ++z)
    for (int x = 14; x <= 18; ++x) heights[static_cast<size_t>(z) * 33 + x] = 0.2f;
  data->SetHeights(0, 0, 33, 33, heights);
  auto at = [](int x, int z) { return static_cast<size_t>(z) * 33 + x; };
  const Mesh& m = *terrain->mesh();
  ASSERT_EQ(m.detail.size(), m.vertices.size());
  EXPECT_EQ(m.detail[at(2, 2)], grassDetail);
  EXPECT_EQ(m.detail[at(32, 2)], rockDetail);
  // The plain keeps its colour; the pit's floor, which sees less of the sky, is darker.
  EXPECT_EQ(m.colors[at(4, 4)], Color32(grass.color));
  EXPECT_LT(m.colors[at(16, 16)].g, m.colors[at(4, 4)].g - 20);
  // Filling the pit brings the light back.
  data->SetHeights(0, 0, 33, 33, std::vector<float>(33 * 33, 0.5f));
  EXPECT_EQ(terrain->mesh()->colors[at(16, 16)], Color32(grass.color));
}

TEST_F(TerrainTest, HeightQueriesWithoutDataOrOffTheMap) {
  Hills();
  // Off the map the edge height holds.
  EXPECT_NEAR(terrain->GetHeight(corner.x - 50.0f, corner.z), corner.y + data->GetHeight(0, 0), 1e-4f);
  terrain->terrainData.reset();
  EXPECT_FLOAT_EQ(terrain->SampleHeight({3, 100, 3}), corner.y);
  EXPECT_TRUE(terrain->mesh()->vertices.empty());
}

}  // namespace
}  // namespace fp::testing

// Terrain costs: rewriting the heightmap and its mesh, a brush-sized block, and repainting
// the layer weights.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/terrain/terrain.h"
#include "platform/terrain/terrain_texturer.h"

namespace fp {
namespace {

std::vector<float> Hills(int res, float phase) {
  std::vector<float> h(static_cast<size_t>(res) * res);
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x)
      h[static_cast<size_t>(z) * res + x] = 0.5f + 0.4f * std::sin(x * 0.05f + phase) * std::cos(z * 0.03f);
  return h;
}

struct Ground {
  explicit Ground(int res) {
    Log::SetEcho(false);
    data = std::make_shared<TerrainData>(res, Vector3{1000, 200, 1000});
    data->SetAlphamapResolution(res);
    data->SetTerrainLayers({TerrainLayer{.name = "Grass", .color = Color(0.3f, 0.6f, 0.2f)},
                            TerrainLayer{.name = "Rock", .color = Color(0.5f, 0.5f, 0.5f)},
                            TerrainLayer{.name = "Snow", .color = Color(1, 1, 1)}});
    terrain = world.CreateGameObject("Terrain")->AddComponent<Terrain>();
    terrain->terrainData = data;
    terrain->mesh();
  }
  World world;
  std::shared_ptr<TerrainData> data;
  Terrain* terrain;
};

// Every height of a 257 × 257 map written, then the mesh (positions, normals, bounds) redone.
void BM_RewriteHeightmap257(benchmark::State& state) {
  Ground g(257);
  const std::vector<float> a = Hills(257, 0.0f), b = Hills(257, 1.0f);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    g.data->SetHeights(0, 0, 257, 257, flip ? a : b);
    g.terrain->Refresh();
    benchmark::DoNotOptimize(g.terrain->mesh()->vertices.data());
  }
}
BENCHMARK(BM_RewriteHeightmap257)->Unit(benchmark::kMillisecond);

// A 17 × 17 brush stroke on the same map: only the block is redone.
void BM_BrushBlock257(benchmark::State& state) {
  Ground g(257);
  g.data->SetHeights(0, 0, 257, 257, Hills(257, 0.0f));
  g.terrain->Refresh();
  std::vector<float> block(17 * 17, 0.7f);
  int x = 0;
  for (auto _ : state) {
    x = (x + 23) % 240;
    g.data->SetHeights(x, 120, 17, 17, block);
    g.terrain->Refresh();
  }
}
BENCHMARK(BM_BrushBlock257)->Unit(benchmark::kMicrosecond);

// All weights of a 513 × 513 alphamap repainted from a 513 × 513 heightmap by four rules
// (the mesh colours are not part of it).
void BM_Texture513(benchmark::State& state) {
  Ground g(513);
  g.data->SetHeights(0, 0, 513, 513, Hills(513, 0.5f));
  TerrainTexturer t;
  t.rules = {{.layer = 0, .maxHeight = 120.0f, .maxSlope = 30.0f, .blend = 10.0f, .slopeBlend = 5.0f},
             {.layer = 1, .minSlope = 30.0f, .slopeBlend = 5.0f},
             {.layer = 2, .minHeight = 130.0f, .maxSlope = 35.0f, .blend = 10.0f, .slopeBlend = 5.0f},
             {.layer = 1, .minHeight = 160.0f, .strength = 0.3f}};
  for (auto _ : state) t.Apply(*g.data);
}
BENCHMARK(BM_Texture513)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fp

// The preference store's costs: in-memory sets and gets, a save of a frame's worth of changed
// settings, the terrain painter's reset, and loading a big store at start.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace fp {
namespace {

// Joins text and numbers by appending (g++ 12 at -O3 warns falsely on "literal" + std::string).
template <typename... Parts>
std::string Key(const Parts&... parts) {
  std::string out;
  auto add = [&out](const auto& p) {
    if constexpr (std::is_arithmetic_v<std::decay_t<decltype(p)>>)
      out += std::to_string(p);
    else
      out += p;
  };
  (add(parts), ...);
  return out;
}

// A scratch folder for one benchmark, removed when it ends.
struct ScratchDir {
  explicit ScratchDir(const std::string& name)
      : path(std::filesystem::temp_directory_path() / Key("fp-prefs-bench-", ::getpid(), "-", name)) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// The 126 settings and totals the game may rewrite every frame.
std::vector<std::string> FrameKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < 126; ++i) keys.push_back(Key("ACDriven", i, "Engine"));
  return keys;
}

std::string TerrainKey(int r, int c) { return Key("TER1-", r, "-", c); }

void BM_SetInt(benchmark::State& state) {
  ScratchDir dir("setint");
  auto store = PrefStore::OpenFile(dir.path / "prefs.db");
  const auto keys = FrameKeys();
  std::int32_t v = 0;
  for (auto _ : state)
    for (const auto& k : keys) store->SetInt(k, ++v);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
  state.SetLabel("file-backed store, keys already dirty");
}
BENCHMARK(BM_SetInt);

void BM_GetInt(benchmark::State& state) {
  auto store = PrefStore::InMemory();
  const auto keys = FrameKeys();
  for (const auto& k : keys) store->SetInt(k, 1);
  std::int64_t sum = 0;
  for (auto _ : state)
    for (const auto& k : keys) sum += store->GetInt(k);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_GetInt);

void BM_SetString(benchmark::State& state) {
  ScratchDir dir("setstring");
  auto store = PrefStore::OpenFile(dir.path / "prefs.db");
  const auto keys = FrameKeys();
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    for (const auto& k : keys) store->SetString(k, flip ? "True" : "False");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_SetString);

void BM_GetString(benchmark::State& state) {
  auto store = PrefStore::InMemory();
  const auto keys = FrameKeys();
  for (const auto& k : keys) store->SetString(k, "Very High");
  std::size_t total = 0;
  for (auto _ : state)
    for (const auto& k : keys) total += store->GetString(k).size();
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_GetString);

void BM_GetFloatMissing(benchmark::State& state) {
  auto store = PrefStore::InMemory();
  for (int i = 0; i < 1000; ++i) store->SetFloat(Key("F", i), 1.0f);
  float sum = 0;
  for (auto _ : state) sum += store->GetFloat("DistanceTraveled", 0.5f);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_GetFloatMissing);

// A save after 126 string keys changed, in a store that already holds a few thousand keys.
void BM_Save126ChangedStrings(benchmark::State& state) {
  ScratchDir dir("save126");
  auto store = PrefStore::OpenFile(dir.path / "prefs.db");
  for (int i = 0; i < 5000; ++i) store->SetInt(Key("Other", i), i);
  const auto keys = FrameKeys();
  store->Save();
  int n = 0;
  for (auto _ : state) {
    ++n;
    for (const auto& k : keys) store->SetString(k, n % 2 ? "True" : "False");
    if (!store->Save()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_Save126ChangedStrings)->Unit(benchmark::kMillisecond);

// The terrain painter's reset: every height key of a 512 x 512 terrain deleted, then saved.
// The keys are built beforehand: making the strings is the caller's cost, not the store's.
void BM_DeleteTerrainKeysAndSave(benchmark::State& state) {
  ScratchDir dir("terrain");
  auto store = PrefStore::OpenFile(dir.path / "prefs.db");
  for (int i = 0; i < 200; ++i) store->SetString(Key("Setting", i), "x");
  std::vector<std::string> keys;
  for (int r = 0; r < 512; ++r)
    for (int c = 0; c < 512; ++c) keys.push_back(TerrainKey(r, c));
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t i = 0; i < keys.size(); ++i) store->SetFloat(keys[i], static_cast<float>(i) * 0.01f);
    store->Save();
    state.ResumeTiming();
    for (const auto& k : keys) store->DeleteKey(k);
    if (!store->Save()) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_DeleteTerrainKeysAndSave)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with each key built as the painter builds it, for comparison.
void BM_DeleteTerrainKeysAndSaveBuildingKeys(benchmark::State& state) {
  ScratchDir dir("terrainbuild");
  auto store = PrefStore::OpenFile(dir.path / "prefs.db");
  for (int i = 0; i < 200; ++i) store->SetString(Key("Setting", i), "x");
  for (auto _ : state) {
    state.PauseTiming();
    for (int r = 0; r < 512; ++r)
      for (int c = 0; c < 512; ++c) store->SetFloat(TerrainKey(r, c), static_cast<float>(r * c) * 0.01f);
    store->Save();
    state.ResumeTiming();
    for (int r = 0; r < 512; ++r)
      for (int c = 0; c < 512; ++c) store->DeleteKey(TerrainKey(r, c));
    if (!store->Save()) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * 262144);
}
BENCHMARK(BM_DeleteTerrainKeysAndSaveBuildingKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

// Loading a store of 300,000 keys, as the game does once at start.
void BM_Open300kKeys(benchmark::State& state) {
  ScratchDir dir("open");
  const auto file = dir.path / "prefs.db";
  {
    auto store = PrefStore::OpenFile(file);
    for (int r = 0; r < 512; ++r)
      for (int c = 0; c < 512; ++c) store->SetFloat(TerrainKey(r, c), static_cast<float>(r * c) * 0.01f);
    for (int i = 0; static_cast<int>(store->Count()) < 300000; ++i)
      store->SetString(Key("PlacedObjectsPosition", i, "-1"), "12.5,0.25,-300.125");
    store->Save();
  }
  for (auto _ : state) {
    auto store = PrefStore::OpenFile(file);
    if (store->Count() != 300000) state.SkipWithError("wrong key count");
    state.PauseTiming();
    store.reset();  // closing is not part of the start-up cost
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Open300kKeys)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fp

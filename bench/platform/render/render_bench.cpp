// Frames per second of a 500-object scene at 1280x720: shapes on a ground plane under a sun with
// shadows, fog and a sky gradient, seen by a camera circling the scene, one frame per iteration
// (gather, draw, present). Without a display the program runs itself again under xvfb-run with
// Mesa's software rasteriser on two threads, the figure the goal is set for.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_scale.h"
#include "platform/render/render.h"
#include "platform/render/sdl_window.h"
#include "platform/render/surface_textures.h"

namespace fp {
namespace {

constexpr int kObjects = 500;

void BuildScene(World& world, int objects) {
  RenderSettings::Reset();
  RenderSettings::skybox = SkyMaterial::MakeGradient({0.2f, 0.4f, 0.85f}, {0.8f, 0.88f, 0.95f}, {0.3f, 0.28f, 0.25f});
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.75f, 0.8f, 0.85f};
  RenderSettings::fogStartDistance = 30;
  RenderSettings::fogEndDistance = 160;

  std::vector<std::shared_ptr<Material>> materials;
  for (int i = 0; i < 12; ++i)
    materials.push_back(std::make_shared<Material>(Color(0.3f + 0.05f * i, 0.8f - 0.05f * i, 0.2f + 0.06f * (i % 5))));
  const std::shared_ptr<Mesh> meshes[] = {Primitives::Box({2, 2, 2}), Primitives::Cylinder(0.8f, 3, 16),
                                          Primitives::Sphere(1, 10, 16), Primitives::Box({6, 1.5f, 2})};
  auto place = [&](const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vector3 p) {
    GameObject* g = world.CreateGameObject(name);
    g->transform()->SetPosition(p);
    g->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
    return g;
  };
  if (objects > 0)
    place("Ground", Primitives::Plane(400, 400, 8), std::make_shared<Material>(Color(0.35f, 0.55f, 0.3f)), {});
  Random r(42);
  for (int i = 1; i < objects; ++i) {
    const Vector3 p{r.Range(-120.0f, 120.0f), 1.0f, r.Range(-120.0f, 120.0f)};
    GameObject* g = place("Thing", meshes[i % 4], materials[static_cast<size_t>(i) % materials.size()], p);
    g->transform()->SetEulerAngles({0, r.Range(0.0f, 360.0f), 0});
  }
  GameObject* sun = world.CreateGameObject("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  Light* l = sun->AddComponent<Light>();
  l->type = LightType::Directional;
  l->shadows = LightShadows::Soft;
  GameObject* cam = world.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->farClipPlane = 500;
}

void BM_Frame500Objects(benchmark::State& state) {
  WindowOptions o;
  o.vsync = false;
  std::string error;
  auto window = SdlWindow::Create(o, &error);
  if (!window) {
    state.SkipWithError(("no display: " + error).c_str());
    return;
  }
  {
    World world;
    auto backend = CreateGlRenderer(*window, &error);
    if (!backend) {
      state.SkipWithError(error.c_str());
      return;
    }
    const std::string device = backend->deviceName();
    auto* render = world.AddSubsystem<RenderSystem>(std::move(backend), window.get());
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    // The frame at the window's full size, as every figure here was measured.
    RenderScaleSettings::Set({false, 1.0f, false});
    BuildScene(world, static_cast<int>(state.range(1)));
    Transform* cam = Camera::main()->transform();
    float angle = 0;
    auto frame = [&] {
      window->PumpEvents();
      angle += 0.5f;
      const float a = angle * Mathf::Deg2Rad;
      cam->SetPosition({std::sin(a) * 60.0f, 12.0f, std::cos(a) * 60.0f});
      cam->LookAt({0, 0, 0});
      world.Step(1.0f / 60.0f);
    };
    for (int i = 0; i < 5; ++i) frame();  // uploads and shader warm-up
    // FOOTPLATE_BENCH_SHOT=DIR keeps a picture of each case, to check that speed cost no looks.
    if (const char* dir = std::getenv("FOOTPLATE_BENCH_SHOT")) {
      render->RequestScreenshot(std::filesystem::path(dir) / ("bench_q" + std::to_string(state.range(0)) + "_n" +
                                                              std::to_string(state.range(1)) + ".png"));
      frame();
    }
    for (auto _ : state) frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawn"] = render->stats().opaqueItems;
    state.SetLabel(device + ", quality " + QualitySettings::current().name);
  }
}
BENCHMARK(BM_Frame500Objects)
    ->ArgsProduct({{0, 2, 3, 4}, {kObjects}})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// Painting every surface's picture and the ground's detail, as a level that shows them all does
// once at load (before the renderer uploads and mipmaps them); the counter is what they take on
// the GPU with their mipmaps.
void BM_PaintEverySurface(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    std::vector<std::shared_ptr<Texture2D>> made;
    for (int s = 0; s < kSurfaceCount; ++s) made.push_back(PaintSurface(static_cast<Surface>(s)));
    made.push_back(PaintGroundDetail());
    for (const auto& t : made) bytes += static_cast<size_t>(t->width()) * t->height() * 4 * 4 / 3;
    benchmark::DoNotOptimize(made.data());
  }
  state.counters["textureMB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PaintEverySurface)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace fp

int main(int argc, char** argv) {
  // No display: run again inside a private X server, on the software rasteriser with two threads.
  if (!std::getenv("DISPLAY") && !std::getenv("FOOTPLATE_BENCH_REEXEC")) {
    // The marker survives the exec, so the second run never starts a third, even if it finds no
    // display either. The two settings below do not overwrite, so values given by the caller win.
    setenv("FOOTPLATE_BENCH_REEXEC", "1", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    char self[4096] = {};
    // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) std::snprintf(self, sizeof self, "%s", argv[0]);
    std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", self};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    // These pointers reach into the strings of args, which must stay unchanged until the exec;
    // execvp needs the closing null.
    std::vector<char*> cargs;
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    // On success this never returns. If it fails, the program carries on and the benchmark reports
    // the missing display as its error.
    execvp("xvfb-run", cargs.data());
    std::fprintf(stderr, "bench_render: no display and no xvfb-run; the frame benchmark is skipped\n");
  }
  fp::Log::SetEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

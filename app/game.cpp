#include "app/game.h"

#include <cmath>
#include <cstdio>

#include "content/scenes.h"
#include "platform/core/core.h"

namespace fp::app {

namespace {

// Headless runs step a fixed frame time as fast as the machine goes.
int RunHeadless(World& world, const Options& o) {
  long frames = 0;
  if (o.frames)
    frames = *o.frames;
  else if (o.seconds)
    frames = static_cast<long>(std::ceil(*o.seconds / o.frameTime - 1e-9));
  else
    frames = static_cast<long>(std::ceil(10.0 / o.frameTime));  // ten seconds of game by default
  const float dt = static_cast<float>(o.frameTime);
  for (long i = 0; i < frames; ++i) world.Step(dt);
  return 0;
}

}  // namespace

int RunGame(const Options& o) {
  if (!o.dataDir.empty()) Paths::SetUserDataDir(o.dataDir);
  if (Paths::AssetDir().empty()) {
    std::fprintf(stderr, "footplate: %s\n", Paths::AssetDirProblem().c_str());
    return 1;
  }

  World world;
  content::RegisterScenes(world);
  const std::string first = o.scene.empty() ? world.scenes().NameAt(0) : o.scene;
  if (!world.scenes().Has(first)) {
    std::fprintf(stderr, "footplate: --scene: unknown scene '%s'\n", first.c_str());
    return 2;
  }

  if (!o.headless) {
    // The window backend is not part of this build yet; say so and run the same game headless.
    std::fprintf(stderr, "footplate: no window backend in this build; running headless\n");
  }
  world.scenes().LoadSceneNow(first);
  return RunHeadless(world, o);
}

}  // namespace fp::app

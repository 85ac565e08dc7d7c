// Leaving the menu for a line through the chooser and the loader: how soon a loading picture
// shows after Start in the menu, and how long after the chooser's Start the line's first frame
// comes behind the loader's picture; and how long a line's menu picture takes to draw.
#include <benchmark/benchmark.h>

#include <chrono>

#include "tests/support/headless_game.h"
#include "content/install.h"
#include "content/levels/level_scenes.h"
#include "content/menu/line_picture.h"
#include "content/scenes.h"
#include "game/menu/menu3d.h"
#include "game/menu/scene_loading.h"
#include "game/train/train_chooser.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input_state.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/services/device.h"
#include "platform/ui/ui_system.h"

namespace fp {
namespace {

void BM_MenuToEnglishCountry(benchmark::State& state) {
  Device::SetNetworkReachable(false);
  {
    testing::HeadlessGame game;
    World& world = game.world;
    constexpr float kFrame = 1.0f / 60.0f;
    int framesToPicture = 0;
    for (auto _ : state) {
      state.PauseTiming();
      world.scenes().LoadSceneNow("Menu3d");
      for (int i = 0; i < 3; ++i) world.Step(kFrame);
      Menu3D* menu = world.FindObjectOfType<Menu3D>();
      state.ResumeTiming();
      menu->StartSelectedLevel();
      // Frames drawn after the press until one shows a loading picture: the menu's own, then
      // the loader's, which stays until the line is there.
      const Handle<Menu3D> pressed(menu);
      AdControllerScene* loader = AdControllerScene::Instance();
      framesToPicture = 0;
      for (bool shown = false; !shown && framesToPicture < 10;) {
        const Menu3D* m = pressed.get();
        shown = (m && m->LoadingBackground && m->LoadingBackground->activeSelf()) || loader->loadingShown();
        world.Step(kFrame);
        ++framesToPicture;
      }
      state.PauseTiming();
      // The chooser's first frame, then its Start button.
      while (world.scenes().activeSceneName() != "TrainChooser") world.Step(kFrame);
      world.Step(kFrame);
      TrainChooser* chooser = world.FindObjectOfType<TrainChooser>();
      state.ResumeTiming();
      chooser->LoadNextLevel();
      const auto pictureShown = std::chrono::steady_clock::now();
      world.Step(kFrame);  // the frame that shows the loader's picture
      if (!loader->loadingShown()) state.SkipWithError("the loading picture did not show");
      while (world.scenes().activeSceneName() != "EnglishCountry") world.Step(kFrame);
      world.Step(kFrame);  // the line's first frame
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - pictureShown).count());
    }
    state.counters["FramesToPicture"] = framesToPicture;
  }
}
BENCHMARK(BM_MenuToEnglishCountry)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Drawing a line's menu picture (640x360) from its level, the level already read: the wait a
// player has when paging to a line for the first time.
void BM_LinePicture(benchmark::State& state) {
  testing::HeadlessGame game;
  const char* scenes[] = {"EnglishCountry", "MountainTrail", "Desert"};
  const char* scene = scenes[state.range(0)];
  const std::shared_ptr<const content::LevelData> level = content::ReadLevelInFull(scene);
  if (!level) {
    state.SkipWithError("the level could not be read (FOOTPLATE_DATA names the data folder)");
    return;
  }
  const content::PictureTrain train = content::TrainForLine(scene);
  for (auto _ : state) benchmark::DoNotOptimize(content::LinePicture(*level, train, "Bench.Line", 640, 360));
  state.SetLabel(scene);
}
BENCHMARK(BM_LinePicture)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fp

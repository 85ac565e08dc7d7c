#include "app/game.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <memory>

#include <SDL.h>

#include "app/pointer_bridge.h"
#include "app/prefs_cli.h"
#include "app/state_dump.h"
#include "content/install.h"
#include "content/scenes.h"
#include "game/menu/helper_utilities.h"
#include "game/menu/settings.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input_script.h"
#include "platform/input/input_state.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render.h"
#include "platform/render/sdl_window.h"
#include "platform/input/sdl_feed.h"
#include "platform/services/device.h"
#include "platform/ui/imgui_painter.h"
#include "platform/ui/ui_system.h"

namespace fp::app {

namespace {

// How many frames a headless run lasts.
long HeadlessFrames(const Options& o, double scriptDuration) {
  if (o.frames) return *o.frames;
  // Long enough for the script (and a second after its last event), else ten seconds.
  const double seconds = o.seconds ? *o.seconds : (scriptDuration > 0 ? scriptDuration + 1.0 : 10.0);
  return static_cast<long>(std::ceil(seconds / o.frameTime - 1e-9));
}

}  // namespace

int RunGame(const Options& o) {
  if (!o.dataDir.empty()) Paths::SetUserDataDir(o.dataDir);

  // Every --set-pref is checked before anything is written, so a bad one changes nothing.
  for (const auto& sp : o.setPrefs)
    if (std::string e = CheckSetPref(sp.key, sp.type, sp.value); !e.empty()) {
      std::fprintf(stderr, "footplate: %s\n", e.c_str());
      return 2;
    }

  std::unique_ptr<PrefStore> store = PrefStore::OpenDefault();
  Prefs::Use(store.get());
  // The store saves on a clean exit; the facade must let go of it first.
  struct ReleaseStore {
    std::unique_ptr<PrefStore>& store;
    ~ReleaseStore() {
      Prefs::Use(nullptr);
      store.reset();
    }
  } releaseStore{store};

  if (!o.setPrefs.empty()) {
    for (const auto& sp : o.setPrefs) ApplySetPref(*store, sp.key, sp.type, sp.value);
    if (!store->Save()) {
      std::fprintf(stderr, "footplate: --set-pref: could not save: %s\n", store->Problem().c_str());
      return 1;
    }
  }
  if (o.printPrefs) return PrintPrefs(*store, stdout);
  // Only preferences were asked for: nothing else to run.
  if (!o.setPrefs.empty() && !o.headless && o.scene.empty() && !o.frames && !o.seconds && o.scriptFile.empty())
    return 0;

  if (Paths::AssetDir().empty()) {
    std::fprintf(stderr, "footplate: %s\n", Paths::AssetDirProblem().c_str());
    return 1;
  }

  InputScript script;
  if (!o.scriptFile.empty()) {
    std::string error;
    if (!LoadInputScript(o.scriptFile, script, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
  }

  // A window is needed to play, and to draw frames for --screenshot; a headless run with
  // screenshots draws into a hidden window.
  const bool wantGl = !o.headless || !o.screenshots.empty();
  std::unique_ptr<SdlWindow> window;
  if (wantGl) {
    WindowOptions wo;
    wo.hidden = o.headless;
    wo.vsync = !o.headless;
    std::string error;
    window = SdlWindow::Create(wo, &error);
    if (!window) {
      std::fprintf(stderr, "footplate: %s%s\n", o.headless ? "--screenshot needs a display: " : "cannot open a window: ",
                   error.c_str());
      return 2;
    }
    // With no display SDL falls back to drawing off screen: a player would see nothing at all.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
    if (invisible && !o.headless) {
      std::fprintf(stderr, "footplate: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                           "run with --headless\n");
      return 2;
    }
  }
  // Headless runs never reach for the network, whatever the machine's routes say.
  if (o.headless) Device::SetNetworkReachable(false);
  content::InstallGame();
  // The stored performance level picks the engine's quality level until the scene loader does
  // it per scene; a first start without one gets the middle level.
  if (const int level = HelperUtilities::QualityLevelOf(settings::PerformanceLevel("Medium")); level >= 0)
    QualitySettings::SetQualityLevel(level);

  // Declared before the world so that they outlive it: the world's renderer frees GL objects
  // and the painter draws into the window's context.
  std::unique_ptr<SdlInputFeed> feed;
  std::unique_ptr<ImGuiPainter> painter;
  World world;
  auto* input = world.AddSubsystem<InputSubsystem>();
  auto* ui = world.AddSubsystem<UiSystem>(world);
  world.AddSubsystem<PhysicsWorld>(world);
  auto* picker = world.AddSubsystem<PointerPicker>(world);
  world.AddSubsystem<PointerBridge>(world, input->state(), *picker, *ui);
  const double scriptDuration = script.Events.empty() ? 0.0 : script.Events.back().Time;
  if (!script.Events.empty()) world.AddSubsystem<InputScriptPlayer>(world, std::move(script), input->state(), ui);
  world.AddSubsystem<AudioSystem>(
      world, CreateAudioBackend(o.headless ? AudioBackendKind::Headless : AudioBackendKind::Auto));

  RenderSystem* render = nullptr;
  if (window) {
    std::string error;
    auto backend = CreateGlRenderer(*window, &error);
    if (!backend) {
      std::fprintf(stderr, "footplate: cannot draw: %s\n", error.c_str());
      return 2;
    }
    Device::SetGraphicsDeviceName(backend->deviceName());
    render = world.AddSubsystem<RenderSystem>(std::move(backend), window.get());
    painter = std::make_unique<ImGuiPainter>(*ui);
    if (painter->Init(error))
      render->AddOverlay(painter.get());
    else
      Log::Error("the interface cannot be drawn: " + error);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      Log::Warning(std::string("game controllers are not available: ") + SDL_GetError());
    feed = std::make_unique<SdlInputFeed>(input->state());
    SdlWindow* win = window.get();
    window->AddListener([&feed, win, render](const SDL_Event& e) {
      feed->Handle(e, {win->width(), win->height(), win->pixelRatio()});
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12 && !e.key.repeat)
        render->RequestScreenshot(NextScreenshotPath(Paths::UserDataDir() / "screenshots"),
                                  [](bool ok, const std::string& message) {
                                    if (ok)
                                      Log::Info("screenshot: " + message);
                                    else
                                      Log::Error("screenshot failed: " + message);
                                  });
    });
  } else {
    render = world.AddSubsystem<RenderSystem>();
  }

  content::RegisterScenes(world);
  const std::string first = o.scene.empty() ? world.scenes().NameAt(0) : o.scene;
  if (!world.scenes().Has(first)) {
    // Names the scenes there are, so that a mistyped name can be put right at once.
    std::string known;
    for (int i = 0; i < world.scenes().sceneCount(); ++i) known += (i ? ", " : "") + world.scenes().NameAt(i);
    std::fprintf(stderr, "footplate: --scene: unknown scene '%s'; the scenes are: %s\n", first.c_str(), known.c_str());
    return 2;
  }
  world.scenes().LoadSceneNow(first);

  // Screenshots in the order of their times; each is asked for before the frame that reaches it.
  std::vector<Options::Screenshot> shots = o.screenshots;
  std::stable_sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  size_t nextShot = 0;
  int status = 0;
  auto requestShots = [&](double frameEnd) {
    while (nextShot < shots.size() && shots[nextShot].time <= frameEnd + 1e-9) {
      const std::string file = shots[nextShot].file;
      render->RequestScreenshot(file, [&status, file](bool ok, const std::string& message) {
        if (!ok) {
          std::fprintf(stderr, "footplate: --screenshot %s: %s\n", file.c_str(), message.c_str());
          status = 1;
        }
      });
      ++nextShot;
    }
  };

  const long frames = HeadlessFrames(o, scriptDuration);
  if (o.headless) {
    const float dt = static_cast<float>(o.frameTime);
    for (long i = 0; i < frames && !Device::QuitRequested(); ++i) {
      requestShots(world.clock().time + dt);
      world.Step(dt);
    }
  } else {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // A window runs until it is closed, or as long as --frames, --seconds or the script ask.
    const bool limited = o.frames || o.seconds || scriptDuration > 0;
    const double endTime = o.seconds ? *o.seconds : scriptDuration + 1.0;
    for (long i = 0; !window->quitRequested() && !Device::QuitRequested(); ++i) {
      if (limited && (o.frames ? i >= *o.frames : world.clock().time >= endTime - 1e-9)) break;
      window->PumpEvents();
      const auto now = Clock::now();
      const float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      requestShots(world.clock().time + std::min(dt, world.clock().maximumDeltaTime));
      world.Step(dt);
      // A minimised window draws nothing; don't spin the processor meanwhile.
      if (window->minimized()) SDL_Delay(50);
    }
  }
  if (nextShot < shots.size()) {
    std::fprintf(stderr, "footplate: --screenshot at %.3f s: the run ended at %.3f s\n", shots[nextShot].time,
                 world.clock().time);
    status = 1;
  }

  if (!o.dumpStateFile.empty())
    if (std::string e = WriteStateDump(world, o.dumpStateFile); !e.empty()) {
      std::fprintf(stderr, "footplate: %s\n", e.c_str());
      status = 1;
    }
  if (render && painter) render->RemoveOverlay(painter.get());
  if (painter) painter->Shutdown();
  store->Save();
  return status;
}

}  // namespace fp::app

#include "app/game.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/pointer_bridge.h"
#include "app/prefs_cli.h"
#include "app/state_dump.h"
#include "content/scenes.h"
#include "game/consist/consist_seams.h"
#include "game/progress/train_hooks.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input_script.h"
#include "platform/input/input_state.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/services/device.h"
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

  if (!o.headless) {
    // The window backend is not part of this build yet; say so and run the same game headless.
    std::fprintf(stderr, "footplate: no window backend in this build; running headless\n");
  }
  // Headless runs never reach for the network, whatever the machine's routes say.
  Device::SetNetworkReachable(false);
  InstallAchievementHooks();
  InstallConsistSeams();

  World world;
  auto* input = world.AddSubsystem<InputSubsystem>();
  auto* ui = world.AddSubsystem<UiSystem>(world);
  world.AddSubsystem<PhysicsWorld>(world);
  auto* picker = world.AddSubsystem<PointerPicker>(world);
  world.AddSubsystem<PointerBridge>(world, input->state(), *picker, *ui);
  const double scriptDuration = script.Events.empty() ? 0.0 : script.Events.back().Time;
  if (!script.Events.empty()) world.AddSubsystem<InputScriptPlayer>(world, std::move(script), input->state(), ui);
  world.AddSubsystem<AudioSystem>(world, CreateAudioBackend(AudioBackendKind::Headless));

  content::RegisterScenes(world);
  const std::string first = o.scene.empty() ? world.scenes().NameAt(0) : o.scene;
  if (!world.scenes().Has(first)) {
    std::fprintf(stderr, "footplate: --scene: unknown scene '%s'\n", first.c_str());
    return 2;
  }
  world.scenes().LoadSceneNow(first);

  const long frames = HeadlessFrames(o, scriptDuration);
  const float dt = static_cast<float>(o.frameTime);
  for (long i = 0; i < frames && !Device::QuitRequested(); ++i) world.Step(dt);

  int status = 0;
  if (!o.dumpStateFile.empty())
    if (std::string e = WriteStateDump(world, o.dumpStateFile); !e.empty()) {
      std::fprintf(stderr, "footplate: %s\n", e.c_str());
      status = 1;
    }
  store->Save();
  return status;
}

}  // namespace fp::app

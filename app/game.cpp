#include "app/game.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

#include <SDL.h>

#include "app/pointer_bridge.h"
#include "app/prefs_cli.h"
#include "app/state_dump.h"
#include "app/track_share_cli.h"
#include "content/install.h"
#include "content/levels/level_scenes.h"
#include "content/scenes.h"
#include "game/consist/shunting_controller.h"
#include "game/menu/helper_utilities.h"
#include "game/menu/key_bindings.h"
#include "game/menu/settings.h"
#include "game/menu/volume_settings.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/core/state_sections.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input_recorder.h"
#include "platform/input/input_script.h"
#include "platform/input/input_state.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render.h"
#include "platform/render/sdl_window.h"
#include "platform/input/sdl_feed.h"
#include "platform/services/device.h"
#include "platform/ui/frame_monitor.h"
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

// Why the store could not save, in words.
std::string SaveProblem(const PrefStore& store) {
  if (!store.SaveError().empty()) return store.SaveError() + " (" + store.FilePath().string() + ")";
  if (!store.Problem().empty()) return store.Problem();
  return "the preferences have no file to go to";
}

// Saves, trying again for a while when another program holds the file or the disk is full:
// a command that stores preferences must not give up on the first busy moment.
bool SaveWithRetries(PrefStore& store) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  for (auto wait = std::chrono::milliseconds(100);; wait = std::min(wait * 2, std::chrono::milliseconds(1000))) {
    if (store.Save()) return true;
    if (!store.IsFileBacked() || std::chrono::steady_clock::now() + wait > until) return false;
    std::this_thread::sleep_for(wait);
  }
}

// Seconds on a steady clock, for committing preferences in real time whatever the game's time.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The player's language before the first frame, whichever scene the run starts in. Without a
// stored choice the language stays as the game starts (the menu's first start picks the
// device's language and stores it).
void UseStoredLanguage() {
  const std::string stored = Prefs::GetString(settings::kLang);
  if (stored.empty()) return;
  if (I18n::IsSupported(stored))
    I18n::SetLanguage(stored);
  else
    Log::Warning("the stored language \"" + stored + "\" is not one the game knows; keeping " + I18n::CurrentLanguage());
}

}  // namespace

int RunGame(const Options& o) {
  // A player's terminal stays quiet unless something is wrong; progress lines are for --verbose.
  Log::SetEchoLevel(o.verbose ? LogLevel::Info : LogLevel::Warning);
  if (!o.dataDir.empty()) Paths::SetUserDataDir(o.dataDir);

  // Every --set-pref is checked before anything is written, so a bad one changes nothing.
  for (const auto& sp : o.setPrefs)
    if (std::string e = CheckSetPref(sp.key, sp.type, sp.value); !e.empty()) {
      std::fprintf(stderr, "footplate: %s\n", e.c_str());
      return 2;
    }

  // Printing alone only reads: a damaged file is reported, never moved, a missing one not made.
  if (o.printPrefs && o.setPrefs.empty())
    return PrintPrefs(*PrefStore::ReadFile(Paths::UserDataDir() / PrefStore::FileName), stdout);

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
    if (!SaveWithRetries(*store)) {
      std::fprintf(stderr, "footplate: --set-pref: could not save: %s\n", SaveProblem(*store).c_str());
      return 1;
    }
  }
  if (o.printPrefs) return PrintPrefs(*store, stdout);
  if (o.exportTrack || o.importTrack) {
    if (Paths::AssetDir().empty()) {
      std::fprintf(stderr, "footplate: %s\n", Paths::AssetDirProblem().c_str());
      return 1;
    }
    content::InstallGame();  // the track files' features are read by the subsystems that draw them
    if (o.exportTrack) return ExportTrack(*store, o.exportTrack->track, o.exportTrack->file);
    return ImportTrack(*store, o.importTrack->track, o.importTrack->file, o.replace);
  }
  // Only preferences were asked for: nothing else to run.
  if (!o.setPrefs.empty() && !o.headless && o.scene.empty() && !o.frames && !o.seconds && o.scriptFile.empty())
    return 0;

  if (Paths::AssetDir().empty()) {
    std::fprintf(stderr, "footplate: %s\n", Paths::AssetDirProblem().c_str());
    return 1;
  }

  // A picture asked for into a folder that is not there is a typing slip, not a folder to make.
  for (const auto& shot : o.screenshots) {
    const std::filesystem::path folder = std::filesystem::path(shot.file).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
      std::fprintf(stderr, "footplate: --screenshot %s: the folder %s does not exist\n", shot.file.c_str(),
                   folder.string().c_str());
      return 2;
    }
  }

  InputScript script;
  if (!o.scriptFile.empty()) {
    std::string error;
    if (!LoadInputScript(o.scriptFile, script, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
  }
  const bool replay = std::any_of(script.Events.begin(), script.Events.end(),
                                  [](const ScriptEvent& e) { return e.Action == ScriptAction::Frame; });

  // A window is needed to play, and to draw frames for --screenshot; a headless run with
  // screenshots draws into a hidden window.
  const bool wantGl = !o.headless || !o.screenshots.empty();
  std::unique_ptr<SdlWindow> window;
  if (wantGl) {
    WindowOptions wo;
    wo.hidden = o.headless;
    wo.vsync = !o.headless;
    // F11 reaches the game through the input state like every key, so a script or a
    // controller mapping can press it too.
    wo.fullscreenKey = false;
#ifdef __ANDROID__
    wo.gles = true;  // a phone has no desktop GL
#else
    wo.gles = o.gles;
#endif
    if (o.screen) std::tie(wo.width, wo.height) = *o.screen;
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
  UseStoredLanguage();
  settings::ApplyVolumes();
  if (o.seed) {
    Random::Shared().Seed(*o.seed);
    ShuntingSetController::Seed = *o.seed;
  }
  // The stored performance level picks the engine's quality level until the scene loader does
  // it per scene; a first start without one gets the middle level.
  if (const int level = HelperUtilities::QualityLevelOf(settings::PerformanceLevel("Medium")); level >= 0)
    QualitySettings::SetQualityLevel(level);
  settings::ApplyRenderScale(o.headless || !o.screenshots.empty() || replay);

  // Declared before the world so that they outlive it: the world's renderer frees GL objects
  // and the painter draws into the window's context.
  std::unique_ptr<SdlInputFeed> feed;
  std::unique_ptr<ImGuiPainter> painter;
  World world;
  auto* input = world.AddSubsystem<InputSubsystem>();
  auto* ui = world.AddSubsystem<UiSystem>(world);
  auto* monitor = world.AddSubsystem<FrameMonitor>(world);
  monitor->togglePressed = [] { return bindings::KeyDown(bindings::Named("FrameCounter")); };
  FrameMonitor::RegisterStateSection();
  // The store as the run leaves it: what is still waiting to be written, and why.
  RegisterStateSection("prefs", [&store](World&) -> nlohmann::json {
    if (!store) return nullptr;
    return {{"file", store->FilePath().string()},
            {"unsavedChanges", store->UnsavedCount()},
            {"saveError", store->SaveError()},
            {"problem", store->Problem()},
            {"longestSaveMs", std::round(store->LongestSaveMs() * 100.0) / 100.0},
            {"saves", store->Commits()},
            {"keysSaved", store->KeysCommitted()}};
  });
  world.AddSubsystem<PhysicsWorld>(world);
  auto* picker = world.AddSubsystem<PointerPicker>(world);
  world.AddSubsystem<PointerBridge>(world, input->state(), *picker, *ui);
  const double scriptDuration = script.Events.empty() ? 0.0 : script.Events.back().Time;
  // A recording's frames: a replay steps exactly those, so that it ends where the recording did.
  std::vector<float> recordedFrames;
  for (const ScriptEvent& e : script.Events)
    if (e.Action == ScriptAction::Frame) recordedFrames.push_back(e.Value);
  if (!script.Events.empty()) world.AddSubsystem<InputScriptPlayer>(world, std::move(script), input->state(), ui);
  std::unique_ptr<AudioBackend> sound;
  if (!o.soundFile.empty()) {
    std::string error;
    sound = CreateOpenALRecorder(o.soundFile, error);
    if (!sound) {
      std::fprintf(stderr, "footplate: --record-sound: %s\n", error.c_str());
      return 2;
    }
  } else {
    sound = CreateAudioBackend(o.headless ? AudioBackendKind::Headless : AudioBackendKind::Auto);
  }
  world.AddSubsystem<AudioSystem>(world, std::move(sound));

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
    painter->SetFrameMonitor(monitor);
    monitor->SetContextVersion(window->contextVersion());
    if (painter->Init(error, window->gles() ? "#version 300 es" : "#version 330 core"))
      render->AddOverlay(painter.get());
    else
      Log::Error("the interface cannot be drawn: " + error);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      Log::Warning(std::string("game controllers are not available: ") + SDL_GetError());
    feed = std::make_unique<SdlInputFeed>(input->state());
    SdlWindow* win = window.get();
    window->AddListener([&feed, win](const SDL_Event& e) {
      feed->Handle(e, {win->width(), win->height(), win->pixelRatio()});
    });
    // A game in the background keeps quiet, as a phone's does when another app comes up.
    window->AddListener([](const SDL_Event& e) {
      if (e.type != SDL_WINDOWEVENT) return;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) AudioListener::unfocused = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) AudioListener::unfocused = false;
    });
  } else {
    if (o.screen) std::tie(Screen::width, Screen::height) = *o.screen;
    render = world.AddSubsystem<RenderSystem>();
  }
  // Headless runs draw only the frames a screenshot asks for: nobody sees the others.
  render->buildOnlyForRequests = o.headless;

  // Device facts from the command line win over the machine's (and the renderer's name).
  if (!o.deviceGpu.empty()) Device::SetGraphicsDeviceName(o.deviceGpu);
  if (o.deviceMemory) Device::SetSystemMemoryMB(*o.deviceMemory);
  if (o.network) Device::SetNetworkReachable(*o.network);
  struct StopClock {
    ~StopClock() { Device::SetRunningClock({}, {}); }
  } stopClock;
  if (LocalDateTime start; !o.clock.empty() && ParseDateTime(o.clock, start))
    Device::SetRunningClock(start, [&world] { return world.clock().runTime; });

  content::RegisterScenes(world);
  const std::string first = o.scene.empty() ? world.scenes().NameAt(0) : o.scene;
  // A level whose file could not be read (the reason is in the log above) is not in the game:
  // say so for each, so that nobody wonders why the menu's start brings them back.
  // The level asked for is read in full now (the others wait until they are shown or started).
  for (const char* level : content::kLevelScenes)
    if (!world.scenes().Has(level) || (level == first && !content::ReadLevelInFull(level)))
      Log::Error(std::string("the level ") + level + " could not be loaded (see above); it cannot be played in this run");
  if (!world.scenes().Has(first) || (content::IsLevelScene(first) && !content::ReadLevelInFull(first))) {
    std::string names;
    for (int i = 0; i < world.scenes().sceneCount(); ++i) names += (i ? ", " : "") + world.scenes().NameAt(i);
    std::fprintf(stderr, "footplate: --scene: unknown scene '%s'; the scenes are: %s\n", first.c_str(), names.c_str());
    return 2;
  }
  // From here on saves happen inside frames: one that finds the file locked gives up at once
  // and the commit is tried again on a later frame, so that no frame waits for another program.
  store->SetWaitForLocks(false);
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
        // A full disk can leave an empty file behind a write that reported success.
        std::error_code ec;
        if (ok && std::filesystem::file_size(file, ec) == 0 && !ec) {
          ok = false;
          std::fprintf(stderr, "footplate: --screenshot %s: nothing was written (is the disk full?)\n", file.c_str());
        } else if (!ok) {
          // The writer's reasons start with the file's name already.
          const bool named = message.rfind(file + ": ", 0) == 0;
          std::fprintf(stderr, "footplate: --screenshot %s%s%s\n", named ? "" : file.c_str(), named ? "" : ": ",
                       message.c_str());
        }
        if (!ok) status = 1;
      });
      ++nextShot;
    }
  };

  // The program's own keys, read from the input state after each frame: F12 keeps a picture of
  // the frame in the data folder, F11 switches the window between full screen and not (or the
  // keys the player bound to them).
  InputState& keys = input->state();
  auto pressed = [&](std::string_view action) {
    const std::vector<KeyCode>& bound = bindings::Keys(bindings::Named(action));
    return std::any_of(bound.begin(), bound.end(), [&](KeyCode k) { return keys.GetKeyDown(k); });
  };
  auto programKeys = [&] {
    if (pressed("Fullscreen") && window && !o.headless) window->ToggleFullscreen();
    if (pressed("Screenshot")) {
      if (!window) {
        Log::Warning("screenshot: a run without a display draws no frames");
        return;
      }
      render->RequestScreenshot(NextScreenshotPath(Paths::UserDataDir() / "screenshots"),
                                [](bool ok, const std::string& message) {
                                  if (ok)
                                    Log::Info("screenshot: " + message);
                                  else
                                    Log::Error("screenshot failed: " + message);
                                });
    }
  };

  std::unique_ptr<InputRecorder> recorder;
  if (!o.recordFile.empty()) {
    recorder = std::make_unique<InputRecorder>(
        o.recordFile, std::vector<std::string>{
                          "Footplate input recording of a run of the scene " + world.scenes().activeSceneName() + ".",
                          "Replay: footplate --headless --scene " + world.scenes().activeSceneName() +
                              " --script THIS_FILE, with the same stored preferences (a copy of the data folder)",
                          "and, where the run used them, the same --clock and --seed; the window was " +
                              std::to_string(Screen::width) + "x" + std::to_string(Screen::height) + " pixels."});
    if (!recorder->ok()) {
      std::fprintf(stderr, "footplate: --record: %s\n", recorder->problem().c_str());
      return 2;
    }
    recorder->Attach(input->state(), world.clock().runTime);
    if (auto* player = world.GetSubsystem<InputScriptPlayer>())
      player->SetUiObserver([&recorder](const ScriptEvent& e) { recorder->WriteUiAction(e); });
  }
  auto step = [&](float dt) {
    world.Step(dt);
    // The world takes at most its longest step; a replay given the same length does the same.
    if (recorder) recorder->EndFrame(world.clock().runTime, std::min(dt, world.clock().maximumDeltaTime));
    programKeys();
    store->CommitPending(SteadySeconds());
  };

  const long frames = recordedFrames.empty() || o.frames || o.seconds ? HeadlessFrames(o, scriptDuration)
                                                                       : static_cast<long>(recordedFrames.size());
  if (o.headless) {
    for (long i = 0; i < frames && !Device::QuitRequested(); ++i) {
      const float dt = static_cast<size_t>(i) < recordedFrames.size() ? recordedFrames[static_cast<size_t>(i)]
                                                                      : static_cast<float>(o.frameTime);
      requestShots(world.clock().runTime + dt);
      step(dt);
    }
  } else {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // A window runs until it is closed, or as long as --frames, --seconds or the script ask.
    const bool limited = o.frames || o.seconds || scriptDuration > 0;
    const double endTime = o.seconds ? *o.seconds : scriptDuration + 1.0;
    for (long i = 0; !window->quitRequested() && !Device::QuitRequested(); ++i) {
      if (limited && (o.frames ? i >= *o.frames : world.clock().runTime >= endTime - 1e-9)) break;
      window->PumpEvents();
      const auto now = Clock::now();
      // A benchmark steps every frame alike, so that each run draws the same pictures.
      const float dt = o.frameTimeGiven ? static_cast<float>(o.frameTime) : std::chrono::duration<float>(now - last).count();
      last = now;
      requestShots(world.clock().runTime + std::min(dt, world.clock().maximumDeltaTime));
      step(dt);
      // A minimised window draws nothing; don't spin the processor meanwhile.
      if (window->minimized()) SDL_Delay(50);
    }
  }
  if (nextShot < shots.size()) {
    std::fprintf(stderr, "footplate: --screenshot at %.3f s: the run ended at %.3f s\n", shots[nextShot].time,
                 world.clock().runTime);
    status = 1;
  }

  if (recorder && !recorder->Close()) {
    std::fprintf(stderr, "footplate: --record: %s\n", recorder->problem().c_str());
    status = 1;
  }
  if (!o.dumpStateFile.empty())
    if (std::string e = WriteStateDump(world, o.dumpStateFile); !e.empty()) {
      std::fprintf(stderr, "footplate: %s\n", e.c_str());
      status = 1;
    }
  if (render && painter) render->RemoveOverlay(painter.get());
  if (painter) painter->Shutdown();
  // What could not be saved is said, not dropped in silence. The exit may wait for a lock.
  store->SetWaitForLocks(true);
  if (!SaveWithRetries(*store) && store->HasUnsavedChanges()) {
    std::fprintf(stderr, "footplate: %zu preference changes could not be saved: %s\n", store->UnsavedCount(),
                 SaveProblem(*store).c_str());
    status = 1;
  }
  return status;
}

}  // namespace fp::app

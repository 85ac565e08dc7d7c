#include "app/world_assembly.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <tuple>

#include <SDL.h>

#include "app/pointer_bridge.h"
#include "content/install.h"
#include "content/levels/level_scenes.h"
#include "content/scenes.h"
#include "game/consist/shunting_controller.h"
#include "game/menu/helper_utilities.h"
#include "game/menu/key_bindings.h"
#include "game/menu/settings.h"
#include "game/menu/volume_settings.h"
#include "platform/audio/audio.h"
#include "platform/core/state_sections.h"
#include "platform/i18n/i18n.h"
#include "platform/physics/physics.h"
#include "platform/render/gl_renderer.h"
#include "platform/services/device.h"
#include "platform/ui/frame_monitor.h"
#include "platform/ui/ui_system.h"

namespace fp::app {

namespace {

// A window is needed to play, and to draw frames for --screenshot; a headless run with
// screenshots draws into a hidden window.
std::optional<int> OpenWindow(const Options& o, Session& session) {
  if (o.headless && o.screenshots.empty()) return std::nullopt;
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
  session.window = SdlWindow::Create(wo, &error);
  if (!session.window) {
    std::fprintf(stderr, "footplate: %s%s\n",
                 o.headless ? "--screenshot needs a display: " : "cannot open a window: ", error.c_str());
    return 2;
  }
  // With no display SDL falls back to drawing off screen: a player would see nothing at all.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
  if (invisible && !o.headless) {
    std::fprintf(stderr,
                 "footplate: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                 "run with --headless\n");
    return 2;
  }
  return std::nullopt;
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
    Log::Warning("the stored language \"" + stored + "\" is not one the game knows; keeping " +
                 I18n::CurrentLanguage());
}

// The installed game with the stored language, volumes and quality, before any scene is built.
void UseStoredSettings(const Options& o, bool replay) {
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
}

// Input, interface, frame timing, physics, pointer, script and sound; returns the exit code
// when the sound cannot be recorded as asked.
std::optional<int> AddSubsystems(const Options& o, InputScript script, PrefStore& store, Session& session) {
  World& world = *session.world;
  session.input = world.AddSubsystem<InputSubsystem>();
  auto* ui = world.AddSubsystem<UiSystem>(world);
  auto* monitor = world.AddSubsystem<FrameMonitor>(world);
  monitor->togglePressed = [] { return bindings::KeyDown(bindings::Named("FrameCounter")); };
  FrameMonitor::RegisterStateSection();
  // The store as the run leaves it: what is still waiting to be written, and why.
  RegisterStateSection("prefs", [&store](World&) -> nlohmann::json {
    return {{"file", store.FilePath().string()},
            {"unsavedChanges", store.UnsavedCount()},
            {"saveError", store.SaveError()},
            {"problem", store.Problem()},
            {"longestSaveMs", std::round(store.LongestSaveMs() * 100.0) / 100.0},
            {"saves", store.Commits()},
            {"keysSaved", store.KeysCommitted()}};
  });
  world.AddSubsystem<PhysicsWorld>(world);
  auto* picker = world.AddSubsystem<PointerPicker>(world);
  world.AddSubsystem<PointerBridge>(world, session.input->state(), *picker, *ui);
  session.scriptDuration = script.Events.empty() ? 0.0 : script.Events.back().Time;
  // A recording's frames: a replay steps exactly those, so that it ends where the recording did.
  for (const ScriptEvent& e : script.Events)
    if (e.Action == ScriptAction::Frame) session.recordedFrames.push_back(e.Value);
  if (!script.Events.empty())
    world.AddSubsystem<InputScriptPlayer>(world, std::move(script), session.input->state(), ui);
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
  return std::nullopt;
}

// Draws into the window with the interface painted over it and takes the window's events as
// input; without a window, a renderer without a GPU on the screen asked for. Returns the exit code when the
// window cannot be drawn into.
std::optional<int> AddRenderer(const Options& o, Session& session) {
  World& world = *session.world;
  if (!session.window) {
    if (o.screen) std::tie(Screen::width, Screen::height) = *o.screen;
    session.render = world.AddSubsystem<RenderSystem>();
    return std::nullopt;
  }
  SdlWindow* window = session.window.get();
  std::string error;
  auto backend = CreateGlRenderer(*window, &error);
  if (!backend) {
    std::fprintf(stderr, "footplate: cannot draw: %s\n", error.c_str());
    return 2;
  }
  Device::SetGraphicsDeviceName(backend->deviceName());
  RenderSystem* render = session.render = world.AddSubsystem<RenderSystem>(std::move(backend), window);
  auto* monitor = world.GetSubsystem<FrameMonitor>();
  session.painter = std::make_unique<ImGuiPainter>(*world.GetSubsystem<UiSystem>());
  session.painter->SetFrameMonitor(monitor);
  monitor->SetContextVersion(window->contextVersion());
  if (session.painter->Init(error, window->gles() ? "#version 300 es" : "#version 330 core"))
    render->AddOverlay(session.painter.get());
  else
    Log::Error("the interface cannot be drawn: " + error);
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::Warning(std::string("game controllers are not available: ") + SDL_GetError());
  session.feed = std::make_unique<SdlInputFeed>(session.input->state());
  SdlInputFeed* feed = session.feed.get();
  window->AddListener([feed, window](const SDL_Event& e) {
    feed->Handle(e, {window->width(), window->height(), window->pixelRatio()});
  });
  // A game in the background keeps quiet, as a phone's does when another app comes up.
  window->AddListener([](const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT) return;
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) AudioListener::unfocused = true;
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) AudioListener::unfocused = false;
  });
  return std::nullopt;
}

// Device facts from the command line win over the machine's (and the renderer's name).
void UseDeviceFacts(const Options& o, World& world) {
  if (!o.deviceGpu.empty()) Device::SetGraphicsDeviceName(o.deviceGpu);
  if (o.deviceMemory) Device::SetSystemMemoryMB(*o.deviceMemory);
  if (o.network) Device::SetNetworkReachable(*o.network);
  if (LocalDateTime start; !o.clock.empty() && ParseDateTime(o.clock, start))
    Device::SetRunningClock(start, [&world] { return world.clock().runTime; });
}

// Registers the scenes and loads the one asked for; returns the exit code when it is unknown
// or its level cannot be read.
std::optional<int> LoadFirstScene(const Options& o, PrefStore& store, World& world) {
  content::RegisterScenes(world);
  const std::string first = o.scene.empty() ? world.scenes().NameAt(0) : o.scene;
  // A level whose file could not be read (the reason is in the log above) is not in the game:
  // say so for each, so that nobody wonders why the menu's start brings them back.
  // The level asked for is read in full now (the others wait until they are shown or started).
  for (const char* level : content::kLevelScenes)
    if (!world.scenes().Has(level) || (level == first && !content::ReadLevelInFull(level)))
      Log::Error(std::string("the level ") + level +
                 " could not be loaded (see above); it cannot be played in this run");
  if (!world.scenes().Has(first) || (content::IsLevelScene(first) && !content::ReadLevelInFull(first))) {
    std::string names;
    for (int i = 0; i < world.scenes().sceneCount(); ++i) names += (i ? ", " : "") + world.scenes().NameAt(i);
    std::fprintf(stderr, "footplate: --scene: unknown scene '%s'; the scenes are: %s\n", first.c_str(), names.c_str());
    return 2;
  }
  // From here on saves happen inside frames: one that finds the file locked gives up at once
  // and the commit is tried again on a later frame, so that no frame waits for another program.
  store.SetWaitForLocks(false);
  world.scenes().LoadSceneNow(first);
  return std::nullopt;
}

}  // namespace

Session::~Session() {
  // The running clock reads the world's time: it stops before the world goes.
  Device::SetRunningClock({}, {});
}

std::optional<int> AssembleWorld(const Options& o, InputScript script, PrefStore& store, Session& session) {
  const bool replay = std::any_of(script.Events.begin(), script.Events.end(),
                                  [](const ScriptEvent& e) { return e.Action == ScriptAction::Frame; });
  if (const std::optional<int> exit = OpenWindow(o, session)) return exit;
  UseStoredSettings(o, replay);
  World& world = session.world.emplace();
  if (const std::optional<int> exit = AddSubsystems(o, std::move(script), store, session)) return exit;
  if (const std::optional<int> exit = AddRenderer(o, session)) return exit;
  // Headless runs draw only the frames a screenshot asks for: nobody sees the others.
  session.render->buildOnlyForRequests = o.headless;
  UseDeviceFacts(o, world);
  return LoadFirstScene(o, store, world);
}

}  // namespace fp::app

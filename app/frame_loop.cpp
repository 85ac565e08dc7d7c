#include "app/frame_loop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "app/commands.h"
#include "app/state_dump.h"
#include "game/menu/key_bindings.h"
#include "platform/input/input_recorder.h"
#include "platform/services/device.h"

namespace fp::app {

namespace {

// How many frames a headless run lasts.
long HeadlessFrames(const Options& o, double scriptDuration) {
  if (o.frames) return *o.frames;
  // Long enough for the script (and a second after its last event), else ten seconds.
  const double seconds = o.seconds ? *o.seconds : (scriptDuration > 0 ? scriptDuration + 1.0 : 10.0);
  return static_cast<long>(std::ceil(seconds / o.frameTime - 1e-9));
}

// Seconds on a steady clock, for committing preferences in real time whatever the game's time.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The --screenshot pictures in the order of their times; each is asked for before the frame
// that reaches it, and one that fails makes the run's status 1.
class ScreenshotQueue {
 public:
  ScreenshotQueue(std::vector<Options::Screenshot> shots, RenderSystem& render, int& status)
      : shots_(std::move(shots)), render_(render), status_(status) {
    std::stable_sort(shots_.begin(), shots_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  }

  // Asks for every picture due by the end of the coming frame.
  void RequestUpTo(double frameEnd) {
    while (next_ < shots_.size() && shots_[next_].time <= frameEnd + 1e-9) {
      const std::string file = shots_[next_].file;
      render_.RequestScreenshot(file, [&status = status_, file](bool ok, const std::string& message) {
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
      ++next_;
    }
  }

  // Says which picture the run ended before; returns false then.
  bool AllTaken(double runTime) const {
    if (next_ >= shots_.size()) return true;
    std::fprintf(stderr, "footplate: --screenshot at %.3f s: the run ended at %.3f s\n", shots_[next_].time, runTime);
    return false;
  }

 private:
  std::vector<Options::Screenshot> shots_;
  RenderSystem& render_;
  int& status_;
  size_t next_ = 0;
};

// The program's own keys, read from the input state after each frame: F12 keeps a picture of
// the frame in the data folder, F11 switches the window between full screen and not (or the
// keys the player bound to them).
void HandleProgramKeys(const Options& o, Session& session) {
  InputState& keys = session.input->state();
  auto pressed = [&](std::string_view action) {
    const std::vector<KeyCode>& bound = bindings::Keys(bindings::Named(action));
    return std::any_of(bound.begin(), bound.end(), [&](KeyCode k) { return keys.GetKeyDown(k); });
  };
  if (pressed("Fullscreen") && session.window && !o.headless) session.window->ToggleFullscreen();
  if (!pressed("Screenshot")) return;
  if (!session.window) {
    Log::Warning("screenshot: a run without a display draws no frames");
    return;
  }
  session.render->RequestScreenshot(NextScreenshotPath(Paths::UserDataDir() / "screenshots"),
                                    [](bool ok, const std::string& message) {
                                      if (ok)
                                        Log::Info("screenshot: " + message);
                                      else
                                        Log::Error("screenshot failed: " + message);
                                    });
}

// --record: the input of the run as a script that replays it, with its frame times. Returns
// nothing when the file cannot be written, with the reason on stderr.
std::unique_ptr<InputRecorder> StartRecorder(const std::string& file, Session& session) {
  World& world = *session.world;
  const std::string scene = world.scenes().activeSceneName();
  auto recorder = std::make_unique<InputRecorder>(
      file,
      std::vector<std::string>{"Footplate input recording of a run of the scene " + scene + ".",
                               "Replay: footplate --headless --scene " + scene +
                                   " --script THIS_FILE, with the same stored preferences (a copy of the data folder)",
                               "and, where the run used them, the same --clock and --seed; the window was " +
                                   std::to_string(Screen::width) + "x" + std::to_string(Screen::height) + " pixels."});
  if (!recorder->ok()) {
    std::fprintf(stderr, "footplate: --record: %s\n", recorder->problem().c_str());
    return nullptr;
  }
  recorder->Attach(session.input->state(), world.clock().runTime);
  if (auto* player = world.GetSubsystem<InputScriptPlayer>())
    player->SetUiObserver([r = recorder.get()](const ScriptEvent& e) { r->WriteUiAction(e); });
  return recorder;
}

}  // namespace

int RunFrames(const Options& o, Session& session, PrefStore& store) {
  World& world = *session.world;
  int status = 0;
  ScreenshotQueue shots(o.screenshots, *session.render, status);

  std::unique_ptr<InputRecorder> recorder;
  if (!o.recordFile.empty() && !(recorder = StartRecorder(o.recordFile, session))) return 2;
  auto step = [&](float dt) {
    world.Step(dt);
    // The world takes at most its longest step; a replay given the same length does the same.
    if (recorder) recorder->EndFrame(world.clock().runTime, std::min(dt, world.clock().maximumDeltaTime));
    HandleProgramKeys(o, session);
    store.CommitPending(SteadySeconds());
  };

  const std::vector<float>& recordedFrames = session.recordedFrames;
  const long frames = recordedFrames.empty() || o.frames || o.seconds ? HeadlessFrames(o, session.scriptDuration)
                                                                      : static_cast<long>(recordedFrames.size());
  if (o.headless) {
    for (long i = 0; i < frames && !Device::QuitRequested(); ++i) {
      const float dt = static_cast<size_t>(i) < recordedFrames.size() ? recordedFrames[static_cast<size_t>(i)]
                                                                      : static_cast<float>(o.frameTime);
      shots.RequestUpTo(world.clock().runTime + dt);
      step(dt);
    }
  } else {
    SdlWindow& window = *session.window;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // A window runs until it is closed, or as long as --frames, --seconds or the script ask.
    const bool limited = o.frames || o.seconds || session.scriptDuration > 0;
    const double endTime = o.seconds ? *o.seconds : session.scriptDuration + 1.0;
    for (long i = 0; !window.quitRequested() && !Device::QuitRequested(); ++i) {
      if (limited && (o.frames ? i >= *o.frames : world.clock().runTime >= endTime - 1e-9)) break;
      window.PumpEvents();
      const auto now = Clock::now();
      // A benchmark steps every frame alike, so that each run draws the same pictures.
      const float dt =
          o.frameTimeGiven ? static_cast<float>(o.frameTime) : std::chrono::duration<float>(now - last).count();
      last = now;
      shots.RequestUpTo(world.clock().runTime + std::min(dt, world.clock().maximumDeltaTime));
      step(dt);
      // A minimised window draws nothing; don't spin the processor meanwhile.
      if (window.minimized()) SDL_Delay(50);
    }
  }
  if (!shots.AllTaken(world.clock().runTime)) status = 1;

  if (recorder && !recorder->Close()) {
    std::fprintf(stderr, "footplate: --record: %s\n", recorder->problem().c_str());
    status = 1;
  }
  if (!o.dumpStateFile.empty())
    if (std::string e = WriteStateDump(world, o.dumpStateFile); !e.empty()) {
      std::fprintf(stderr, "footplate: %s\n", e.c_str());
      status = 1;
    }
  if (session.painter) {
    session.render->RemoveOverlay(session.painter.get());
    session.painter->Shutdown();
  }
  // What could not be saved is said, not dropped in silence. The exit may wait for a lock.
  store.SetWaitForLocks(true);
  if (!SaveWithRetries(store) && store.HasUnsavedChanges()) {
    std::fprintf(stderr, "footplate: %zu preference changes could not be saved: %s\n", store.UnsavedCount(),
                 SaveProblem(store).c_str());
    status = 1;
  }
  return status;
}

}  // namespace fp::app

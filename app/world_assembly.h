// Puts a run of the game together: the window, the stored settings, the world with its
// subsystems and renderer, and the first scene.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/options.h"
#include "platform/core/core.h"
#include "platform/input/input_script.h"
#include "platform/input/input_state.h"
#include "platform/input/sdl_feed.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/render/sdl_window.h"
#include "platform/ui/imgui_painter.h"

namespace fp::app {

// What one run holds. Members go in reverse order, so the world goes before the painter, the
// input feed and the window: its renderer frees GL objects and the painter draws into the
// window's context.
struct Session {
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  std::unique_ptr<SdlWindow> window;  // none in a headless run without screenshots
  std::unique_ptr<SdlInputFeed> feed;
  std::unique_ptr<ImGuiPainter> painter;
  // Made once the stored settings are in use, which its scenes read as they are built.
  std::optional<World> world;
  InputSubsystem* input = nullptr;
  RenderSystem* render = nullptr;
  // The script's timing, which the frame loop keeps to once the script has gone to its player:
  // the time of its last event, and a recording's frame times.
  double scriptDuration = 0;
  std::vector<float> recordedFrames;
};

// Opens the window (unless the run is headless without screenshots), applies the stored
// settings, builds the world's subsystems, installs the game and loads the first scene; the
// script goes to its player. Returns the exit code when the run cannot start, with the reason
// on stderr.
std::optional<int> AssembleWorld(const Options& options, InputScript script, PrefStore& store, Session& session);

}  // namespace fp::app

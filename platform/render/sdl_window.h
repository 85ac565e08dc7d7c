// Backend header: the SDL2 window with its OpenGL context. Includes SDL, so only app/ and other
// platform backends include it; game code never does.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/render_backend.h"

namespace fp {

// How the window opens.
struct WindowOptions {
  std::string title = "Footplate";
  int width = 1280;  // window units (pixels on ordinary screens)
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;  // desktop-sized borderless fullscreen
  bool vsync = true;
  bool hidden = false;        // never shown: frames are drawn and captured off screen
  bool fullscreenKey = true;  // F11 toggles fullscreen inside PumpEvents
  bool gles = false;          // an OpenGL ES 3.0 context, as phones have, instead of GL 3.3 core
};

// SdlWindow: the game's window; frames are drawn into its GL context.
class SdlWindow : public RenderSurface {
 public:
  // Opens the window and makes its GL context current. Without a display (or a GL 3.3 core
  // context) returns nullptr and puts a one-line reason in *error.
  static std::unique_ptr<SdlWindow> Create(const WindowOptions& options, std::string* error);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Receives every SDL event PumpEvents takes from the queue.
  using Listener = std::function<void(const SDL_Event&)>;
  // Adds a listener; returns an id for RemoveListener.
  int AddListener(Listener listener);
  void RemoveListener(int id);

  // Takes every waiting event: window events update the size and minimised state, a close
  // request sets quitRequested, F11 toggles fullscreen; then every listener sees the event.
  void PumpEvents();
  // The player closed the window (or RequestQuit was called).
  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  // Minimised windows draw nothing until restored.
  bool minimized() const { return minimized_; }

  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  // Waits for the display's refresh on every frame shown (when the driver allows).
  void SetVsync(bool on);

  // Size in window units (what SDL's mouse and touch events are measured in).
  int width() const;
  int height() const;
  // Drawable pixels per window unit (above 1 on high-density screens).
  float pixelRatio() const;

  // RenderSurface
  int drawableWidth() const override;
  int drawableHeight() const override;
  bool visible() const override { return !minimized_; }
  void Present() override;

  SDL_Window* handle() const { return window_; }
  // The context is OpenGL ES; its GL_VERSION string ("OpenGL ES 3.2 Mesa ...", "4.5 (Core ...").
  bool gles() const { return gles_; }
  const std::string& contextVersion() const { return contextVersion_; }

 private:
  SdlWindow() = default;
  void ApplySleepTimeout();

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListener_ = 1;
  int appliedSleepTimeout_ = 0;
  bool quit_ = false;
  bool minimized_ = false;
  bool fullscreen_ = false;
  bool fullscreenKey_ = true;
  bool offscreen_ = false;
  bool gles_ = false;
  std::string contextVersion_;
};

}  // namespace fp

#include "platform/render/sdl_window.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/render_settings.h"

namespace fp {

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& o, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return nullptr;
  };
  // Without a Wayland compositor, asking Wayland first only prints a frightening line about
  // XDG_RUNTIME_DIR before SDL moves on; X11, then drawing off screen, is what such machines
  // have. A driver the user chose is left alone.
  if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no display to open a window on (") + SDL_GetError() + "); run with --headless");

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, o.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, o.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, o.gles ? 0 : SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.fullscreen && !o.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  std::unique_ptr<SdlWindow> w(new SdlWindow());
  // Frames without anti-aliasing are drawn straight into the window, which then needs a depth
  // buffer. A display that offers none still gets a window: the renderer notices the missing
  // depth and draws off screen instead.
  for (const int depthBits : {24, 0}) {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(o.width, 64), std::max(o.height, 64), flags);
    if (!w->window_) continue;
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) break;
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
  }
  if (!w->window_) {
    const std::string why = std::string("cannot open a window with an ") +
                            (o.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context (" + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  w->gles_ = o.gles;
  if (const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION))) w->contextVersion_ = version;
  w->fullscreen_ = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  w->fullscreenKey_ = o.fullscreenKey;
  w->offscreen_ = o.hidden;
  w->SetVsync(o.vsync);
  w->ApplySleepTimeout();
  return w;
}

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

int SdlWindow::AddListener(Listener listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void SdlWindow::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void SdlWindow::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        // A window made hidden on purpose still draws (off screen), so only a minimise counts.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || (e.window.event == SDL_WINDOWEVENT_HIDDEN && !offscreen_))
          minimized_ = true;
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                 e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_EXPOSED)
          minimized_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
          quit_ = true;
        break;
      case SDL_KEYDOWN:
        if (fullscreenKey_ && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
        break;
      default:
        break;
    }
    // A copy, so that a listener may add or remove listeners.
    const auto listeners = listeners_;
    for (const auto& l : listeners) l.second(e);
  }
  ApplySleepTimeout();
}

void SdlWindow::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("SdlWindow could not change fullscreen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
}

void SdlWindow::SetVsync(bool on) {
  // Adaptive sync first where it exists; drivers without swap control just run free.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void SdlWindow::ApplySleepTimeout() {
  if (Screen::sleepTimeout == appliedSleepTimeout_) return;
  appliedSleepTimeout_ = Screen::sleepTimeout;
  if (Screen::sleepTimeout == SleepTimeout::NeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

int SdlWindow::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}
int SdlWindow::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}
int SdlWindow::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}
int SdlWindow::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}
float SdlWindow::pixelRatio() const {
  const int w = width();
  return w > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(w) : 1.0f;
}

void SdlWindow::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace fp

// RenderSystem: the renderer's part of the frame. In Render it gathers every enabled camera (in
// depth order), light, renderer, particle emitter, decal and outline of the world into a
// RenderFrame (culled, sorted by material, the shadow map's casters chosen) and hands it to the
// drawing backend; at the end of the frame it lets the overlay painters draw, serves screenshot
// requests and shows the frame. Without a backend it is the headless twin: the same frames are
// built and counted, nothing is drawn.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_scale.h"

namespace fp {

// What the last frame held, for tests, benchmarks and the state dump.
struct RenderStats {
  int cameras = 0;           // cameras drawn
  int opaqueItems = 0;       // opaque draw items over all cameras
  int transparentItems = 0;  // blended draw items over all cameras
  int culled = 0;            // renderer-camera pairs left out by the view or draw distance
  int farLooks = 0;          // renderer-camera pairs drawn with the renderer's far look
  int shadowCasters = 0;     // items in the shadow map
  int particles = 0;         // live particles in emitters the cameras draw
  int materialChanges = 0;   // material switches over all cameras
  int decals = 0;            // decal draw items
  int outlines = 0;          // outline draw items
  int triangles = 0;         // triangles handed to the backend (every camera and the shadow map)
  int drawCalls = 0;         // draw calls those take, the sky and particle emitters included
  uint64_t framesBuilt = 0;  // frames gathered since the start
  uint64_t framesDrawn = 0;  // frames a backend drew (not minimised, not headless)
};

// Called when a screenshot request has been served; message names the file or the failure.
using ScreenshotDone = std::function<void(bool ok, const std::string& message)>;
// Called with the finished frame (top row first) when a capture request is served.
using CaptureDone = std::function<void(const FrameImage& image)>;

class RenderSystem : public Subsystem {
 public:
  // The headless twin: frames are built at Screen::width x Screen::height and not drawn.
  RenderSystem();
  // Draws with backend onto surface; the surface must outlive this system.
  RenderSystem(std::unique_ptr<RenderBackend> backend, RenderSurface* surface);
  ~RenderSystem() override;

  // Last in every hook: it draws what the rest of the frame set up.
  int SubsystemOrder() const override { return 1000; }
  void Render() override;
  void EndFrame() override;
  // A new scene starts from the default fog, sky and ambient light.
  void SceneUnloading() override;

  // Adds a painter drawn over every camera, in the order added; the painter must outlive its
  // registration (remove it before it goes).
  void AddOverlay(OverlayPainter* painter);
  void RemoveOverlay(OverlayPainter* painter);

  // Writes a PNG of the frame that ends next (overlays included). Headless, the request fails
  // with a message (and a log line) at the end of the frame.
  void RequestScreenshot(std::filesystem::path path, ScreenshotDone done = {});
  // Hands the frame that ends next to done; headless, done is never called and false returned.
  bool RequestCapture(CaptureDone done);
  // Requests waiting for the end of a drawn frame.
  int pendingRequests() const { return static_cast<int>(requests_.size()); }

  // Automation that only wants pictures (a headless run with --screenshot, or one with no
  // window at all) sets this: frames are then gathered and drawn only while a screenshot or
  // capture waits, since a frame nobody sees costs as much as one on screen.
  bool buildOnlyForRequests = false;

  // Whether this frame's Render will gather a frame: components that only choose how things
  // look (distance detail) may skip their work when it will not.
  bool WillBuildFrame() const { return !buildOnlyForRequests || !requests_.empty(); }

  // True for the twin that draws nothing.
  bool headless() const { return backend_ == nullptr; }
  // The backend, for device facts; nullptr headless.
  RenderBackend* backend() const { return backend_.get(); }
  // The frame built by the last Render.
  const RenderFrame& lastFrame() const { return frame_; }
  const RenderStats& stats() const { return stats_; }
  // The scale the last frame's scene was drawn at (1 before any was drawn).
  float renderScale() const { return frame_.renderScale; }
  // The median of the scales of every frame drawn so far (1 before any).
  float medianRenderScale() const;

 private:
  struct Request {
    std::filesystem::path path;  // empty for a capture
    ScreenshotDone done;
    CaptureDone capture;
  };
  void BuildFrame();
  void ServeRequests();
  void ShowPending();
  float ScaleForThisFrame() const;
  void TimeFrameWork();

  std::unique_ptr<RenderBackend> backend_;
  RenderSurface* surface_ = nullptr;
  std::vector<OverlayPainter*> overlays_;
  std::vector<Request> requests_;
  RenderFrame frame_;
  RenderStats stats_;
  bool drewThisFrame_ = false;
  bool presentPending_ = false;  // a submitted frame waits to be shown
  RenderScaleGovernor governor_;
  // Frames drawn at each scale of the step grid, from the smallest up: a run's median needs no more.
  std::array<uint64_t, 11> framesAtScale_{};
  std::chrono::steady_clock::time_point lastFrameEnd_{};
  bool timing_ = false;  // lastFrameEnd_ holds the end of a drawn frame
};

}  // namespace fp

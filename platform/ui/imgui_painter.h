// ImGuiPainter: draws the interface in the window with Dear ImGui's draw lists: every visible
// canvas's elements in order, the lists of open dropdowns, then the last finished GUI pass.
// It is the render system's overlay (RenderSystem::AddOverlay): Paint runs with the GL context
// current, after the 3D cameras and before the frame is captured or swapped, which the render
// system does at the end of the frame, so the GUI pass of the same frame is shown. Only app/
// includes this header.
#pragma once

#include <memory>
#include <string>

#include "platform/render/render_backend.h"
#include "platform/ui/font_atlas.h"
#include "platform/ui/frame_monitor.h"
#include "platform/ui/ui_system.h"

namespace fp {

class ImGuiPainter : public OverlayPainter {
 public:
  explicit ImGuiPainter(UiSystem& ui);
  ~ImGuiPainter() override;
  ImGuiPainter(const ImGuiPainter&) = delete;
  ImGuiPainter& operator=(const ImGuiPainter&) = delete;

  // Bakes the fonts (characters from the shipped text tables) and sets up the GL objects; the
  // context must be current. glslVersion is "#version 330 core" on the desktop and
  // "#version 300 es" on phones. False with a message when fonts or GL are missing.
  bool Init(std::string& error, const char* glslVersion = "#version 330 core");
  // Draws the interface over the frame; also tells the interface the screen size.
  void Paint(int widthPx, int heightPx) override;
  // Frees the GL objects; the context must still be current. The destructor calls it.
  void Shutdown();

  // Shows the monitor's frame counter while it is switched on (nullptr: never).
  void SetFrameMonitor(const FrameMonitor* monitor);

  // The baked glyphs.
  const UiFontAtlas& fonts() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fp

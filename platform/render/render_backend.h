// What the render system hands a drawing backend each frame, and the interfaces a backend and
// the surface it draws on implement. Plain data only: no windowing or GL types, so that the
// headless twin and tests build the same frames without drawing them.
//
// Sections: frame data · OverlayPainter · RenderSurface · RenderBackend
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace fp {

class ParticleEmitter;

// ---------------------------------------------------------------------------------------------
// Frame data, rebuilt every frame; pointers in it are good only while the frame is drawn.

// One sub-mesh of one renderer with one material.
struct DrawItem {
  std::shared_ptr<const Mesh> mesh;
  SubMesh range;
  const Material* material = nullptr;
  Matrix4x4 model{};
  bool receiveShadows = true;
  float distance = 0.0f;  // camera to the renderer's bounds centre
};

// A light as the shaders see it.
struct LightData {
  LightType type = LightType::Directional;
  Vector3 position{};
  Vector3 direction{0, 0, 1};  // where the light shines (directional and spot)
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;
};

// The directional light's shadow map, drawn once a frame around the main camera.
struct ShadowPass {
  bool enabled = false;
  bool soft = false;
  int mapSize = 1024;
  Matrix4x4 lightViewProj{};  // world to the light's clip space
  std::vector<DrawItem> casters;
};

// A picture projected onto the receivers' draw items.
struct DecalDraw {
  const Material* material = nullptr;
  Matrix4x4 worldToDecal{};        // world to the unit projection box
  Vector3 projectionDir{0, 0, 1};  // world direction the picture is thrown along
  std::vector<DrawItem> receivers;
};

// A flat-coloured rim around some draw items.
struct OutlineDraw {
  Color color = Color::yellow();
  float width = 0.05f;
  std::vector<DrawItem> items;
};

// Everything one camera draws.
struct CameraFrame {
  int x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom left
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{};
  std::shared_ptr<const SkyMaterial> sky;  // set when the camera clears to a sky material
  Color horizonColor{};  // the sky's colour at the horizon: in fog the fog's, so that the far ground meets it
  Matrix4x4 view{}, projection{}, viewProj{};
  Vector3 position{}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  bool hasSun = false;
  LightData sun;                       // the strongest directional light
  std::vector<LightData> localLights;  // nearest point and spot lights, at most kMaxLocalLights
  bool shadows = false;                // the frame's shadow map applies to this camera
  bool fog = false;
  Color fogColor{};
  float fogStart = 0.0f, fogEnd = 1.0f;
  Color ambient{};        // from the sky: what faces up gets all of it
  Color ambientGround{};  // from the ground: what faces down gets all of it
  // Ground seen from above that is drawn wherever a pixel's ray falls to groundHeight inside the
  // rectangle no further than groundReach from the camera: the sky behind it need not be drawn.
  bool groundKnown = false;
  float groundMinX = 0.0f, groundMinZ = 0.0f, groundMaxX = 0.0f, groundMaxZ = 0.0f;
  float groundHeight = 0.0f, groundReach = 0.0f;
  std::vector<DrawItem> opaque;       // sorted by shader, material, then mesh
  std::vector<DrawItem> transparent;  // sorted far to near
  std::vector<const ParticleEmitter*> particles;
  std::vector<DecalDraw> decals;
  std::vector<OutlineDraw> outlines;
  int materialChanges = 0;  // material switches the sorted opaque list needs
};

// The point and spot lights a camera passes to its shaders.
inline constexpr int kMaxLocalLights = 4;

// A whole frame.
struct RenderFrame {
  int width = 0, height = 0;    // pixels of the drawable
  int samples = 0;              // multisample count asked for by the quality level
  bool readBack = false;        // a capture or screenshot waits for this frame: keep it readable
  bool vertexLighting = false;  // sun, ambient and fog per vertex (the cheap quality levels)
  bool groundDetail = false;    // materials with a detail texture show it (the better quality levels)
  // The share of the frame's width and height the cameras draw at (0.5 to 1); below 1 the
  // backend brings the scene up to the frame's size before the overlays paint at full size.
  float renderScale = 1.0f;
  float time = 0.0f;  // game seconds, for what moves by itself on a surface (water's ripples)
  ShadowPass shadow;
  std::vector<CameraFrame> cameras;  // in draw order
};

// ---------------------------------------------------------------------------------------------
// OverlayPainter: something drawn over every camera (the interface toolkit's GUI). Paint is
// called once a frame with the frame's target bound and the viewport covering it, after all
// cameras and before the frame is captured or shown. A painter must not change the bound
// framebuffer and should leave the state as its backend documents (blending is free to change).
class OverlayPainter {
 public:
  virtual ~OverlayPainter() = default;
  // Draws over the frame; the size is in pixels.
  virtual void Paint(int widthPx, int heightPx) = 0;
};

// ---------------------------------------------------------------------------------------------
// RenderSurface: where frames end up (a window; something else on other platforms).
class RenderSurface {
 public:
  virtual ~RenderSurface() = default;
  // Drawable size in pixels.
  virtual int drawableWidth() const = 0;
  virtual int drawableHeight() const = 0;
  // False while nothing can be seen (minimised): the frame is not drawn.
  virtual bool visible() const = 0;
  // Shows the finished frame.
  virtual void Present() = 0;
};

// ---------------------------------------------------------------------------------------------
// RenderBackend: draws frames on a surface.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws every camera of the frame into the frame's target.
  virtual void DrawFrame(const RenderFrame& frame) = 0;
  // Binds the frame's target for overlay painters.
  virtual void BeginOverlay() = 0;
  // Reads back the finished frame (overlays included), top row first. Sure to work for frames
  // drawn with readBack set; others are read from the window's back buffer where it allows.
  virtual bool ReadFrame(FrameImage& out) = 0;
  // Hands the finished frame (overlays included) to the device to be drawn, without waiting for
  // it to be done; Present then shows it. A backend that cannot start early does nothing here.
  virtual void Submit() {}
  // Puts the frame on the surface (after a Submit, or for the frame as it stands).
  virtual void Present() = 0;
  // Milliseconds the presents since the last call spent waiting for the display once the frame
  // was finished (a vertical sync), then starts counting again: that wait is not the frame's work.
  virtual double TakeDisplayWaitMs() { return 0.0; }
  // The graphics device, for logs and the device facts ("llvmpipe (LLVM 15.0.6, 256 bits)").
  virtual std::string deviceName() const = 0;
};

}  // namespace fp

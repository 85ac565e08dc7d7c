// The OpenGL backend's parts, shared by its three sources: the GPU resources it keeps
// (gl_resources.cpp), the passes that draw a frame (gl_passes.cpp) and the frame's course from
// start to present (gl_renderer.cpp). The shaders are the files in shaders/ (gl_shaders.h).
// Only the backend's own sources include this: it brings in GL.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/render_backend.h"

namespace fp::gl {

// GPU resources.

struct GpuVertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
  uint8_t detail[4];  // the ground detail's weights
};
static_assert(sizeof(GpuVertex) == 40, "vertex layout the attribute pointers describe");

struct GpuMesh {
  std::weak_ptr<const Mesh> owner;  // tells a live mesh from a new one at a reused address
  uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  float longestEdge = 0.0f;  // of any triangle, in the mesh's own units: bounds the fog's error
};

struct GpuTexture {
  std::weak_ptr<const Texture2D> owner;
  uint64_t version = 0;
  GLuint id = 0;
};

// Bits of a surface variant's key.
namespace variant {
constexpr int kLit = 1, kTextured = 2, kHardShadows = 4, kSoftShadows = 8, kLights = 16, kDecal = 32, kVertexLit = 64,
              kVertexFog = 128;
// A textured variant's TextureMapping (0 to 2) in two bits from here, then open water and the
// ground's detail.
constexpr int kMappingShift = 8, kWater = 1024, kDetail = 2048;
}  // namespace variant
// The texture unit of the ground's detail (0 the surface's texture, 1 the shadow map, 2 the
// smoothing's filtered read).
constexpr int kDetailUnit = 3;

// A linked program and the uniform locations the draw loops set every item.
struct Program {
  GLuint id = 0;
  uint64_t frameStamp = 0;  // the camera whose frame uniforms it holds
  std::unordered_map<std::string, GLint> locations;
  GLint Loc(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    const GLint l = glGetUniformLocation(id, name);
    locations.emplace(name, l);
    return l;
  }
};

void SetAttribs();
void Uniform(GLint loc, const Matrix4x4& m);
void Uniform(GLint loc, Vector3 v);
void Uniform3(GLint loc, const Color& c);
void Uniform4(GLint loc, const Color& c);
// The inverse transpose of the upper 3x3, so that normals stay square to stretched surfaces.
void UniformNormalMatrix(GLint loc, const Matrix4x4& model);

// The clouds' noise picture: two octaves of value noise over kCloudCells x kCloudCells cells,
// hashed with the cell's position wrapped so that the picture tiles.
constexpr int kCloudTexels = 256, kCloudCells = 32;
// The clouds' two octaves (the second three times finer), in the red channel.
std::vector<Color32> CloudNoise();

// ---------------------------------------------------------------------------------------------
class GlRenderer : public RenderBackend {
 public:
  explicit GlRenderer(RenderSurface& surface) : surface_(surface) {}
  ~GlRenderer() override;

  bool Init(std::string* error);
  void DrawFrame(const RenderFrame& frame) override;
  void BeginOverlay() override;
  bool ReadFrame(FrameImage& out) override;
  void Submit() override;
  void Present() override;
  std::string deviceName() const override { return device_; }
  double TakeDisplayWaitMs() override { return std::exchange(displayWaitMs_, 0.0); }

 private:
  bool Build(Program& p, const char* vs, const char* fs, const char* defines, std::string* error);
  // Builds a shader variant on first use; a failure is logged and leaves the program empty.
  bool BuildVariant(Program& p, const char* vs, const char* fs, const std::string& defines);
  void EnsureTargets(int w, int h, int samples);
  void EnsureShadowMap(int size, bool soft);
  void Resolve();
  const GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
  GLuint TextureOf(const std::shared_ptr<Texture2D>& tex);
  void BindMesh(const GpuMesh* g);
  void DrawRange(const DrawItem& it);
  void DrawShadowMap(const ShadowPass& s);
  void DrawCamera(const CameraFrame& c, const ShadowPass& s);
  Program* SurfaceVariant(int key);
  void SetSurfaceFrame(Program& p, const CameraFrame& c, const ShadowPass& s);
  void SetMaterial(Program& p, const Material& m);
  // Draws surface items, choosing each one's shader variant; a decal draws them with its picture.
  void DrawItems(const std::vector<DrawItem>& items, const CameraFrame& c, const ShadowPass& s,
                 const DecalDraw* decal = nullptr);
  bool vertexLighting_ = false;  // this frame lights per vertex where it can
  float time_ = 0.0f;            // the frame's game time
  bool night_ = false;           // the camera drawn has no sun
  bool groundDetail_ = false;    // this frame shows the ground's detail
  void DrawParticles(const CameraFrame& c);
  void CollectGarbage();

  RenderSurface& surface_;
  std::string device_;
  std::string buildError_;
  bool gles_ = false;
  void EnsureSmoothTarget(int w, int h);
  void SmoothInto(GLuint destination, int w, int h);
  void EnsureScaledTarget(int w, int h);
  // Brings the scene picture (one of scaledColor_) up to the frame's size in destination.
  void UpscaleInto(GLuint destination, GLuint scene);
  // A pass over a whole target with one triangle, nothing but the shader's own reads.
  void BeginPass(GLuint destination, int w, int h);
  void FullScreenPass();
  Program depthProg_, outlineProg_, particleProg_, particleTexProg_, smoothProg_, upscaleProg_;
  // The sky by the details it draws (bits: stars 1, clouds 2, disc 4), built on first use.
  Program* SkyVariant(int key);
  void DrawSky(const CameraFrame& c);
  Program skies_[8];
  GLuint cloudNoise_ = 0;
  bool software_ = false;  // a software rasteriser: edge smoothing stands in for multisampling
  bool smooth_ = false;    // this frame is drawn into smoothFbo_ and smoothed into target_
  GLuint smoothFbo_ = 0, smoothColor_ = 0, smoothDepth_ = 0, linearSampler_ = 0;
  int smoothW_ = 0, smoothH_ = 0;
  // The scene at a reduced scale, which the upscale brings to the frame's size: two of them, so
  // that one frame's scene is drawn while the last one's, long finished, is brought up. A software
  // rasteriser waits for a picture to be finished before anything reading it can be queued; the
  // upscale of the scene just drawn would hold up the interface and the next frame's update behind
  // the scene's rasterising. The picture then shows the 3D scene a frame behind the interface,
  // except in frames that are read back, which bring up their own scene.
  GLuint scaledFbo_[2] = {}, scaledColor_[2] = {}, scaledDepth_ = 0;
  int scaledW_ = 0, scaledH_ = 0;
  int scaledDrawn_ = 0;          // the target this frame's scene is drawn into
  bool scaledWaiting_ = false;   // the other target holds the last frame's finished scene
  int sceneW_ = 0, sceneH_ = 0;  // what the cameras draw at this frame: the frame's size or the scaled one
  float viewScale_ = 1.0f;       // cameras' rectangles to the scene's pixels
  GLsync finished_ = nullptr;    // the submitted frame is done
  double displayWaitMs_ = 0.0;   // presents waiting for the display since the last TakeDisplayWaitMs
  std::unordered_map<int, Program> surfaces_;  // by variant key
  uint64_t cameraStamp_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture2D*, GpuTexture> textures_;
  GLuint white_ = 0, emptyVao_ = 0;
  GLuint particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
  size_t particleCapacity_ = 0;  // quads the index buffer holds
  std::vector<GpuVertex> particleVerts_;
  // Off-screen frame: scene (maybe multisampled) and its single-sample resolve.
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
  int targetW_ = 0, targetH_ = 0, targetSamples_ = -1, maxSamples_ = 0;
  bool resolved_ = false;
  bool windowHasDepth_ = false;  // the window's own buffer can take frames drawn straight in
  bool direct_ = false;          // this frame is drawn in the window, not the off-screen target
  bool drawn_ = false;           // a frame has been drawn since the last present
  bool submitted_ = false;       // the frame is queued for the window, waiting for its swap
  GLuint target_ = 0;            // the framebuffer this frame draws into
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  bool shadowSoft_ = false;
  bool shadowBound_ = false;  // texture unit 1 holds the shadow map (else the white texture)
  const GpuMesh* boundMesh_ = nullptr;
  uint64_t frames_ = 0;
  int frameW_ = 0, frameH_ = 0;
};

}  // namespace fp::gl

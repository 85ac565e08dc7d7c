// The OpenGL backend. A frame without anti-aliasing that nobody waits to read back is drawn
// straight into the window: on a software rasteriser a full-screen copy costs as much as a
// lit surface. Frames that are multisampled, or that a capture or screenshot waits for, draw
// into an off-screen target instead (resolved when multisampled), overlays paint into the same
// target, and the finished frame is copied to the window: captures then read exactly what the
// player sees, hidden windows included.
//
// Its parts: gl_resources.cpp (what lives on the GPU), gl_passes.cpp (what draws), the shaders
// in shaders/ (embedded at build time), and here the frame's course from start to present.
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/render/gl_backend.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/render_scale.h"
#include "platform/render/render_settings.h"

namespace fp {

namespace gl {

// How much the upscale sharpens, 0 (none) to 1 (most): see shaders/upscale_fs.glsl.
constexpr float kUpscaleSharpness = 0.8f;
// The longest a present waits for its frame to be finished before the swap waits instead.
constexpr GLuint64 kFrameWaitNs = 1'000'000'000;

bool GlRenderer::Init(std::string* error) {
  gles_ = !epoxy_is_desktop_gl();
  const int version = epoxy_gl_version();
  if ((!gles_ && version < 33) || (gles_ && version < 30)) {
    if (error)
      *error = "OpenGL 3.3 (or OpenGL ES 3.0) is needed; this context offers " + std::to_string(version / 10) + "." +
               std::to_string(version % 10);
    return false;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  device_ = renderer ? renderer : "unknown";
  software_ = IsSoftwareRasteriser(device_);
  // The commonest variants are built now so that a broken shader fails here, not mid-game.
  using namespace variant;
  for (int key : {kLit, kLit | kTextured, kLit | kHardShadows, kLit | kSoftShadows, 0, kLit | kDecal, kLit | kVertexLit,
                  kLit | kVertexLit | kTextured, kLit | kVertexLit | kHardShadows, kLit | kVertexLit | kSoftShadows})
    if (!SurfaceVariant(key)) {
      if (error) *error = buildError_;
      return false;
    }
  // The plainest and the fullest sky, so that a broken sky shader fails here too.
  if (!SkyVariant(0) || !SkyVariant(7)) {
    if (error) *error = buildError_;
    return false;
  }
  if (!Build(depthProg_, kDepthVs, kDepthFs, "", error) || !Build(outlineProg_, kOutlineVs, kOutlineFs, "", error) ||
      !Build(particleProg_, kParticleVs, kParticleFs, "#define TEXTURED 0\n", error) ||
      !Build(particleTexProg_, kParticleVs, kParticleFs, "#define TEXTURED 1\n", error) ||
      !Build(smoothProg_, kFullScreenVs, kSmoothFs, "", error) ||
      !Build(upscaleProg_, kFullScreenVs, kUpscaleFs, "", error))
    return false;
  glUseProgram(upscaleProg_.id);
  glUniform1i(upscaleProg_.Loc("uScene"), 0);
  glUniform1f(upscaleProg_.Loc("uSharpness"), kUpscaleSharpness);
  glUseProgram(smoothProg_.id);
  glUniform1i(smoothProg_.Loc("uFrame"), 0);
  glUniform1i(smoothProg_.Loc("uFrameLinear"), 2);
  glGenSamplers(1, &linearSampler_);
  glSamplerParameteri(linearSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(linearSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(linearSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(linearSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glUseProgram(particleTexProg_.id);
  glUniform1i(particleTexProg_.Loc("uTexture"), 0);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  GLint depthBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  windowHasDepth_ = glGetError() == GL_NO_ERROR && depthBits >= 16;

  auto makeTexture = [](int w, int h, const std::vector<Color32>& px) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
  };
  white_ = makeTexture(1, 1, {Color32(255, 255, 255, 255)});
  cloudNoise_ = makeTexture(kCloudTexels, kCloudTexels, CloudNoise());
  glBindTexture(GL_TEXTURE_2D, cloudNoise_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glGenBuffers(1, &particleIbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
  SetAttribs();
  glBindVertexArray(0);
  return true;
}

void GlRenderer::DrawFrame(const RenderFrame& frame) {
  frameW_ = std::max(frame.width, 1);
  frameH_ = std::max(frame.height, 1);
  vertexLighting_ = frame.vertexLighting;
  time_ = frame.time;
  groundDetail_ = frame.groundDetail;
  const float scale = std::clamp(frame.renderScale, kMinRenderScale, kMaxRenderScale);
  sceneW_ = std::max(static_cast<int>(std::lround(frameW_ * scale)), 1);
  sceneH_ = std::max(static_cast<int>(std::lround(frameH_ * scale)), 1);
  const bool scaled = sceneW_ < frameW_ || sceneH_ < frameH_;
  viewScale_ = scaled ? static_cast<float>(sceneW_) / static_cast<float>(frameW_) : 1.0f;
  // A reduced scene is smoothed before the upscale on every device: multisampling it would need
  // a resolve of its own, and the upscale follows the smoothed edges.
  smooth_ = (software_ || scaled) && frame.samples >= 2;
  const int samples = smooth_ || std::min(frame.samples, maxSamples_) < 2 ? 0 : frame.samples;
  // The window's buffer must match the frame's size too, or the frame would land cropped.
  direct_ = windowHasDepth_ && samples == 0 && !frame.readBack && frameW_ == surface_.drawableWidth() &&
            frameH_ == surface_.drawableHeight();
  if (!direct_) EnsureTargets(frameW_, frameH_, samples);
  target_ = direct_ ? 0 : sceneFbo_;
  // Smoothed frames draw their cameras into a texture first, reduced ones into one at their own
  // size; the passes then write the picture where an ordinary frame would have been drawn, and
  // the overlays go on top at the frame's full size.
  const GLuint finalTarget = target_;
  if (scaled) {
    EnsureScaledTarget(sceneW_, sceneH_);
    scaledDrawn_ = 1 - scaledDrawn_;
    target_ = scaledFbo_[scaledDrawn_];
  } else {
    scaledWaiting_ = false;
  }
  const GLuint smoothTarget = target_;
  if (smooth_) {
    EnsureSmoothTarget(sceneW_, sceneH_);
    target_ = smoothFbo_;
  }
  resolved_ = false;
  submitted_ = false;
  drawn_ = true;
  boundMesh_ = nullptr;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, white_);
  glActiveTexture(GL_TEXTURE0);
  shadowBound_ = false;
  if (frame.shadow.enabled) {
    DrawShadowMap(frame.shadow);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glViewport(0, 0, sceneW_, sceneH_);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const CameraFrame& c : frame.cameras) DrawCamera(c, frame.shadow);
  if (smooth_) SmoothInto(smoothTarget, sceneW_, sceneH_);
  if (scaled) {
    const bool behind = scaledWaiting_ && !frame.readBack;
    UpscaleInto(finalTarget, scaledColor_[behind ? 1 - scaledDrawn_ : scaledDrawn_]);
    scaledWaiting_ = true;
  }
  target_ = finalTarget;
  glBindVertexArray(0);
  boundMesh_ = nullptr;
  if (++frames_ % 120 == 0) CollectGarbage();
}

void GlRenderer::BeginOverlay() {
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glViewport(0, 0, frameW_, frameH_);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

void GlRenderer::Resolve() {
  if (resolved_) return;
  resolved_ = true;
  if (direct_ || targetSamples_ == 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  glBlitFramebuffer(0, 0, frameW_, frameH_, 0, 0, frameW_, frameH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

bool GlRenderer::ReadFrame(FrameImage& out) {
  if (!drawn_) return false;
  Resolve();
  // A frame drawn in the window is read from its back buffer, before the swap.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, direct_ ? 0 : targetSamples_ == 0 ? sceneFbo_ : resolveFbo_);
  if (direct_) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  std::vector<Color32> bottomUp(static_cast<size_t>(frameW_) * frameH_);
  glReadPixels(0, 0, frameW_, frameH_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  if (glGetError() != GL_NO_ERROR) return false;
  out.width = frameW_;
  out.height = frameH_;
  out.pixels.resize(bottomUp.size());
  // GL rows run bottom up; pictures run top down.
  for (int y = 0; y < frameH_; ++y)
    std::memcpy(&out.pixels[static_cast<size_t>(y) * frameW_],
                &bottomUp[static_cast<size_t>(frameH_ - 1 - y) * frameW_],
                static_cast<size_t>(frameW_) * sizeof(Color32));
  // The frame is opaque whatever blending left in alpha.
  for (Color32& c : out.pixels) c.a = 255;
  return true;
}

void GlRenderer::Submit() {
  if (!drawn_ || submitted_) return;
  submitted_ = true;
  if (!direct_) {
    Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targetSamples_ == 0 ? sceneFbo_ : resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const int w = std::max(surface_.drawableWidth(), 1), h = std::max(surface_.drawableHeight(), 1);
    glBlitFramebuffer(0, 0, frameW_, frameH_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (finished_) glDeleteSync(finished_);
  finished_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // Queued work starts now; the swap waits for whatever is left of it.
  glFlush();
}

void GlRenderer::Present() {
  if (!drawn_) return;
  Submit();
  submitted_ = false;
  // The frame is waited for here, where the swap would wait for it anyway, so that what the
  // swap takes after it is known to be the display's own wait.
  if (finished_) {
    glClientWaitSync(finished_, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNs);
    glDeleteSync(finished_);
    finished_ = nullptr;
  }
  const auto before = std::chrono::steady_clock::now();
  surface_.Present();
  displayWaitMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
}

}  // namespace gl

// ---------------------------------------------------------------------------------------------
std::unique_ptr<RenderBackend> CreateGlRenderer(RenderSurface& surface, std::string* error) {
  auto r = std::make_unique<gl::GlRenderer>(surface);
  if (!r->Init(error)) return nullptr;
  return r;
}

}  // namespace fp

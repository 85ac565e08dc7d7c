// The OpenGL backend's GPU resources: shader programs and their variants, meshes and textures
// uploaded on first use and collected once their owners are gone, and the off-screen targets.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/log.h"
#include "platform/render/gl_backend.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/surface_textures.h"

namespace fp::gl {

// The attribute pointers go into the vertex array object bound at the call and refer to the buffer
// then bound to GL_ARRAY_BUFFER, so both must be bound first, as Init and Upload do. Slots 0 to 4
// must agree with the vertex shaders' inputs; Build binds no locations of its own.
void SetAttribs() {
  const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  glEnableVertexAttribArray(3);
  // GL_TRUE makes the shader see bytes as fractions of 255: 255 arrives as 1.0 and 51 as 0.2. The
  // detail bytes below are scaled the same way.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, detail)));
}

// These helpers write to whichever program is current, so glUseProgram must come first. With
// GL_FALSE the 16 floats are taken in memory order as columns: m.m[0] is the first column.
void Uniform(GLint loc, const Matrix4x4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, &m.m[0][0]); }
void Uniform(GLint loc, Vector3 v) { glUniform3f(loc, v.x, v.y, v.z); }
void Uniform3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }
void Uniform4(GLint loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

// Normals need the inverse transpose to stay perpendicular to a surface under uneven scale. A
// model stretched by 2 along x multiplies a normal's x by 0.5, where the model matrix itself would
// double it and tilt the normal the wrong way.
void UniformNormalMatrix(GLint loc, const Matrix4x4& model) {
  const Matrix4x4 n = model.inverse().transpose();
  // Only the upper-left 3x3 is kept, in the same memory order as the 4x4, so translation does not
  // touch normals.
  const float m3[9] = {n.m[0][0], n.m[0][1], n.m[0][2], n.m[1][0], n.m[1][1],
                       n.m[1][2], n.m[2][0], n.m[2][1], n.m[2][2]};
  glUniformMatrix3fv(loc, 1, GL_FALSE, m3);
}

// Builds a grey, opaque square picture from two layers of noise. Init sets the texture made from
// it to repeat, so its opposite edges have to meet.
std::vector<Color32> CloudNoise() {
  std::vector<Color32> px(static_cast<size_t>(kCloudTexels) * kCloudTexels);
  // Converts texels to noise cells, so that the picture spans exactly kCloudCells cells whatever
  // its resolution.
  const float cellsPerTexel = static_cast<float>(kCloudCells) / kCloudTexels;
  for (int y = 0; y < kCloudTexels; ++y)
    for (int x = 0; x < kCloudTexels; ++x) {
      // The half texel samples at texel centres.
      const float u = (x + 0.5f) * cellsPerTexel, v = (y + 0.5f) * cellsPerTexel;
      // The finer layer has three times the frequency, and its cell count is tripled to match, so
      // both layers span whole periods across the picture. The shift by 11 only moves the fine
      // layer against the coarse one. The weights add up to 1, which keeps the sum in the range of
      // the noise itself.
      const float n = 0.65f * TilingNoise(u, v, kCloudCells) +
                      0.35f * TilingNoise(u * 3.0f + 11.0f, v * 3.0f + 11.0f, kCloudCells * 3);
      // Clamping comes before the cast because converting an out-of-range float to a byte is
      // undefined. Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
      const auto b = static_cast<uint8_t>(std::clamp(n, 0.0f, 1.0f) * 255.0f + 0.5f);
      px[static_cast<size_t>(y) * kCloudTexels + x] = Color32(b, b, b, 255);
    }
  return px;
}

// The GL context that made these objects must still be current here. This also runs when Init
// fails halfway, since CreateGlRenderer then drops the renderer; GL ignores the name 0 in these
// delete calls, so targets that were not created need no test.
GlRenderer::~GlRenderer() {
  for (auto& [_, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (auto& [_, t] : textures_) glDeleteTextures(1, &t.id);
  for (Program* p : {&depthProg_, &outlineProg_, &particleProg_, &particleTexProg_, &smoothProg_, &upscaleProg_})
    if (p->id) glDeleteProgram(p->id);
  for (Program& p : skies_)
    if (p.id) glDeleteProgram(p.id);
  for (auto& [_, p] : surfaces_)
    if (p.id) glDeleteProgram(p.id);
  const GLuint textures[] = {white_, shadowTex_, smoothColor_, cloudNoise_, scaledColor_[0], scaledColor_[1]};
  glDeleteTextures(static_cast<GLsizei>(std::size(textures)), textures);
  const GLuint passFbos[] = {smoothFbo_, scaledFbo_[0], scaledFbo_[1]};
  glDeleteFramebuffers(3, passFbos);
  glDeleteSamplers(1, &linearSampler_);
  const GLuint passDepths[] = {smoothDepth_, scaledDepth_};
  glDeleteRenderbuffers(2, passDepths);
  if (finished_) glDeleteSync(finished_);
  const GLuint vaos[] = {emptyVao_, particleVao_};
  glDeleteVertexArrays(2, vaos);
  const GLuint buffers[] = {particleVbo_, particleIbo_};
  glDeleteBuffers(2, buffers);
  const GLuint fbos[] = {sceneFbo_, resolveFbo_, shadowFbo_};
  glDeleteFramebuffers(3, fbos);
  const GLuint rbs[] = {sceneColor_, sceneDepth_, resolveColor_};
  glDeleteRenderbuffers(3, rbs);
}

// Compiles and links one program, with defines placed ahead of both shader bodies. A compile
// failure leaves p untouched, but a link failure leaves p.id naming the unusable program:
// BuildVariant deletes it, and for the programs Init builds directly the destructor does.
bool GlRenderer::Build(Program& p, const char* vs, const char* fs, const char* defines, std::string* error) {
  // The #version line has to come first in a shader. The precision lines are there for OpenGL ES,
  // where fragment shaders have no default float precision; desktop GL accepts them without
  // effect.
  const std::string head = std::string(gles_ ? "#version 300 es\n" : "#version 330 core\n") + defines +
                           "precision highp float;\nprecision highp int;\n";
  auto compile = [&](GLenum kind, const char* body) -> GLuint {
    const std::string text = head + body;
    const char* src = text.c_str();
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      if (error) *error = std::string("shader does not compile: ") + log;
      glDeleteShader(s);
      return 0;
    }
    return s;
  };
  const GLuint v = compile(GL_VERTEX_SHADER, vs);
  if (!v) return false;
  const GLuint f = compile(GL_FRAGMENT_SHADER, fs);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  // The shaders are still attached, so this only marks them: GL frees them together with the
  // program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    if (error) *error = std::string("shaders do not link: ") + log;
    return false;
  }
  return true;
}

// Reallocates the full-size targets only when size or sample count changes. DrawFrame skips this
// call for frames drawn straight into the window, so the targets then keep the state of an earlier
// frame.
void GlRenderer::EnsureTargets(int w, int h, int samples) {
  // The count is settled before the comparison, so a request for 8 on a device that allows 4 is
  // stored as 4 and matches next time. Counts below 2 become 0, which Resolve, ReadFrame and
  // Submit take to mean that sceneFbo_ can be read directly.
  samples = std::min(samples, maxSamples_);
  if (samples < 2) samples = 0;
  if (w == targetW_ && h == targetH_ && samples == targetSamples_) return;
  targetW_ = w;
  targetH_ = h;
  targetSamples_ = samples;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenFramebuffers(1, &resolveFbo_);
    glGenRenderbuffers(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
    glGenRenderbuffers(1, &resolveColor_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
  // With 0 samples this allocates ordinary single-sample storage, so one path serves both cases.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
  // Size and format equal those of sceneColor_, because a multisample resolve needs equal
  // rectangles and, on OpenGL ES, equal formats.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("GlRenderer: the off-screen frame is incomplete");
}

// Provides the texture that the cameras draw into when DrawFrame smooths edges, at the scene's
// size rather than the window's. It changes the framebuffer binding, so DrawFrame binds its target
// after this.
void GlRenderer::EnsureSmoothTarget(int w, int h) {
  if (smoothFbo_ && w == smoothW_ && h == smoothH_) return;
  smoothW_ = w;
  smoothH_ = h;
  if (!smoothFbo_) {
    glGenFramebuffers(1, &smoothFbo_);
    glGenTextures(1, &smoothColor_);
    glGenRenderbuffers(1, &smoothDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, smoothColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // There are no mipmaps, and GL's default minifying filter expects them: without this setting the
  // texture would be incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, smoothDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, smoothFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smoothColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, smoothDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("GlRenderer: the frame for edge smoothing is incomplete");
}

// Keeps two reduced-size scene textures that DrawFrame alternates between. It can then upscale the
// previous scene while the current one is still being drawn, unless the frame is to be read back.
void GlRenderer::EnsureScaledTarget(int w, int h) {
  if (scaledDepth_ && w == scaledW_ && h == scaledH_) return;
  scaledW_ = w;
  scaledH_ = h;
  // New storage has undefined contents, so no earlier scene is left to show. With the flag
  // cleared, DrawFrame upscales the scene it has just drawn.
  scaledWaiting_ = false;
  if (!scaledDepth_) {
    glGenFramebuffers(2, scaledFbo_);
    glGenTextures(2, scaledColor_);
    glGenRenderbuffers(1, &scaledDepth_);
  }
  // The two scenes are drawn one after the other, so they share a depth buffer.
  glBindRenderbuffer(GL_RENDERBUFFER, scaledDepth_);
  // Sharing works because DrawFrame clears depth before the cameras draw and needs only the colour
  // of the earlier scene.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  for (int i = 0; i < 2; ++i) {
    glBindTexture(GL_TEXTURE_2D, scaledColor_[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaledColor_[i], 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaledDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("GlRenderer: the frame for the reduced scale is incomplete");
  }
}

// A change of softness alone only switches the filter, while a change of size reallocates the map
// and sets its full state again. Both paths rebind the 2D texture of the active unit, and the
// second also the framebuffer.
void GlRenderer::EnsureShadowMap(int size, bool soft) {
  if (shadowTex_ && soft != shadowSoft_) {
    // Soft shadows filter the four compared texels around a point; hard ones take the nearest.
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, soft ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, soft ? GL_LINEAR : GL_NEAREST);
    shadowSoft_ = soft;
  }
  if (size == shadowSize_) return;
  shadowSize_ = size;
  shadowSoft_ = soft;
  if (!shadowFbo_) {
    glGenFramebuffers(1, &shadowFbo_);
    glGenTextures(1, &shadowTex_);
  }
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, soft ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, soft ? GL_LINEAR : GL_NEAREST);
  // Sampling returns the outcome of a comparison instead of a depth: 1 where the reference is at
  // most the stored value, else 0. A stored 0.4 against a reference of 0.5 gives 0, so something
  // nearer to the light covers the point. With GL_LINEAR the outcomes of neighbouring texels are
  // blended into a soft edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  const GLenum none = GL_NONE;
  // The framebuffer has depth only. Desktop GL 3.3 would call it incomplete if its draw or read
  // buffer still named a colour attachment that does not exist.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
}

// Returns the GPU copy of a mesh, uploading it on first use or when its version has changed; edits
// that leave version alone are not picked up. The mesh must not be null. The pointer refers to the
// entry in meshes_ and is valid until CollectGarbage erases it.
const GpuMesh* GlRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
  GpuMesh& g = meshes_[mesh.get()];
  // The key is a bare address, which a new mesh can reuse after the old one is freed. The weak
  // owner tells them apart, so a stale entry gets new contents but keeps its GL names.
  const bool same = !g.owner.expired() && g.owner.lock() == mesh;
  if (same && g.version == mesh->version && g.vao) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.owner = mesh;
  g.version = mesh->version;
  const Mesh& m = *mesh;
  std::vector<GpuVertex> verts(m.vertices.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    GpuVertex& v = verts[i];
    const Vector3 p = m.vertices[i];
    // Attribute lists may be shorter than the vertex list. What is lacking becomes an up normal,
    // zero uv, white colour and zero detail.
    const Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::up();
    const Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2{};
    const Color32 c = i < m.colors.size() ? m.colors[i] : Color32(255, 255, 255, 255);
    const Color32 d = i < m.detail.size() ? m.detail[i] : Color32(0, 0, 0, 0);
    v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}, {d.r, d.g, d.b, d.a}};
  }
  // Indices past the vertex list would read outside the buffer: drop those triangles.
  std::vector<uint32_t> idx = m.triangles;
  // A bad triangle is collapsed onto vertex 0 rather than removed, so it covers no area and the
  // index count still equals that of the mesh.
  for (size_t t = 0; t + 2 < idx.size(); t += 3)
    if (idx[t] >= verts.size() || idx[t + 1] >= verts.size() || idx[t + 2] >= verts.size())
      idx[t] = idx[t + 1] = idx[t + 2] = 0;
  // Squared lengths are compared and one root is taken at the end: sides 3, 4 and 5 give 9, 16 and
  // 25, so longestEdge is 5. The length is in the mesh's own units, before any model scale, and
  // collapsed triangles add 0.
  float longest = 0.0f;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const Vector3 a = m.vertices[idx[t]], b = m.vertices[idx[t + 1]], c = m.vertices[idx[t + 2]];
    longest = std::max({longest, (b - a).sqrMagnitude(), (c - b).sqrMagnitude(), (a - c).sqrMagnitude()});
  }
  g.longestEdge = std::sqrt(longest);
  // The vertex array must be bound before the index buffer, because that binding is stored in it.
  // Recording it in boundMesh_ keeps BindMesh from trusting an outdated binding.
  glBindVertexArray(g.vao);
  boundMesh_ = &g;
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  SetAttribs();
  return &g;
}

// Returns the GL name, uploading when the owner or version differs, as Upload does. It binds the
// texture only while uploading, and then on the active unit, so callers cannot count on it being
// bound. Null gives the white pixel, which leaves a colour multiplied by it unchanged.
GLuint GlRenderer::TextureOf(const std::shared_ptr<Texture2D>& tex) {
  if (!tex) return white_;
  GpuTexture& g = textures_[tex.get()];
  const bool same = !g.owner.expired() && g.owner.lock() == tex;
  if (same && g.version == tex->version() && g.id) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  g.owner = tex;
  g.version = tex->version();
  glBindTexture(GL_TEXTURE_2D, g.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               tex->pixels().data());
  // Filter and wrap modes are read only during an upload, so a change to them takes effect once
  // the version differs too. Point textures go without mipmaps, since their minifying filter does
  // not use them.
  const bool point = tex->filterMode == FilterMode::Point;
  if (!point) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  const GLint wrap = tex->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return g.id;
}

// Skips redundant binds by trusting boundMesh_ to mirror the GL state. Code that binds another
// vertex array must reset it, as DrawFrame does before and after its passes.
void GlRenderer::BindMesh(const GpuMesh* g) {
  if (g == boundMesh_) return;
  glBindVertexArray(g->vao);
  boundMesh_ = g;
}

// Leaves p.id at 0 on failure, which the variant lookups read as not usable. The reason is logged
// and stays in buildError_, from where Init hands it to its caller.
bool GlRenderer::BuildVariant(Program& p, const char* vs, const char* fs, const std::string& defines) {
  if (Build(p, vs, fs, defines.c_str(), &buildError_)) return true;
  Log::Error("GlRenderer: " + buildError_);
  if (p.id) glDeleteProgram(p.id);
  p.id = 0;
  return false;
}

// Returns the surface program for a set of feature bits, building it on first request. A failed
// build stays in surfaces_ with id 0, so later requests get nullptr at once instead of compiling
// and logging again in each frame.
Program* GlRenderer::SurfaceVariant(int key) {
  auto it = surfaces_.find(key);
  if (it != surfaces_.end()) return it->second.id ? &it->second : nullptr;
  using namespace variant;
  // Soft shadows win if both bits are set.
  const int shadows = (key & kSoftShadows) ? 2 : (key & kHardShadows) ? 1 : 0;
  // Each bit becomes a 0 or 1 that the shader tests, except MAPPING, a two-bit field from 0 to 3.
  // So kLit | kTextured gives LIT 1, TEXTURED 1 and SHADOWS 0. kVertexLit has no define, as it
  // selects other shader sources below.
  const std::string defines =
      "#define LIT " + std::to_string(key & kLit ? 1 : 0) + "\n#define TEXTURED " +
      std::to_string(key & kTextured ? 1 : 0) + "\n#define SHADOWS " + std::to_string(shadows) + "\n#define LIGHTS " +
      std::to_string(key & kLights ? 1 : 0) + "\n#define DECAL " + std::to_string(key & kDecal ? 1 : 0) +
      "\n#define FOG_PER_VERTEX " + std::to_string(key & kVertexFog ? 1 : 0) + "\n#define MAPPING " +
      std::to_string((key >> kMappingShift) & 3) + "\n#define WATER " + std::to_string(key & kWater ? 1 : 0) +
      "\n#define DETAIL " + std::to_string(key & kDetail ? 1 : 0) + "\n";
  Program& p = surfaces_[key];
  const bool perVertex = (key & kVertexLit) != 0;
  const std::string vs = std::string(kSurfaceVsLib) + (perVertex ? kVertexLitVs : kSurfaceVs);
  const std::string fs = std::string(kSurfaceFsLib) + (perVertex ? kVertexLitFs : kSurfaceFs);
  if (!BuildVariant(p, vs.c_str(), fs.c_str(), defines)) return nullptr;
  // Sampler units are part of the program's state, so setting them once after linking is enough.
  // Unit 1 is where DrawFrame puts the white texture before any shadow map is drawn.
  glUseProgram(p.id);
  glUniform1i(p.Loc("uTexture"), 0);
  glUniform1i(p.Loc("uShadowMap"), 1);
  glUniform1i(p.Loc("uDetailTexture"), kDetailUnit);
  return &p;
}

// The low three bits choose stars, clouds and disc: key 5 has stars and disc but no clouds. Unlike
// SurfaceVariant, a failed build is tried again at the next request, because id 0 also means not
// yet built.
Program* GlRenderer::SkyVariant(int key) {
  Program& p = skies_[key & 7];
  if (p.id) return &p;
  // CLOUD_SCALE turns noise cells into texture coordinates, so kCloudCells cells make one repeat
  // of the cloud picture. Dividing 1.0 keeps the fraction, and std::to_string prints it with
  // decimals, as a float literal.
  std::string defines = std::string("#define STARS ") + ((key & 1) ? "1" : "0") + "\n#define CLOUDS " +
                        ((key & 2) ? "1" : "0") + "\n#define DISC " + ((key & 4) ? "1" : "0") +
                        "\n#define CLOUD_SCALE " + std::to_string(1.0 / kCloudCells) + "\n";
  if (!BuildVariant(p, kSkyVs, kSkyFs, defines)) return nullptr;
  glUseProgram(p.id);
  glUniform1i(p.Loc("uCloudNoise"), 0);
  return &p;
}

// Frees GPU copies whose mesh or texture no longer exists. Erasing an entry leaves pointers from
// Upload dangling, so DrawFrame calls this only after its passes, with boundMesh_ cleared and no
// vertex array bound.
void GlRenderer::CollectGarbage() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      // erase returns the next entry, so the loop advances by itself only when it keeps one.
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace fp::gl

// The OpenGL backend's passes: the shadow map, each camera's surfaces (choosing every item's
// shader variant), sky, decals, outlines and particles, and the passes over a finished picture
// (edge smoothing, the upscale of a reduced scene).
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/render/gl_backend.h"
#include "platform/render/particles.h"

namespace fp::gl {

void GlRenderer::BeginPass(GLuint destination, int w, int h) {
  glBindFramebuffer(GL_FRAMEBUFFER, destination);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
}

void GlRenderer::FullScreenPass() {
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlRenderer::SmoothInto(GLuint destination, int w, int h) {
  BeginPass(destination, w, h);
  glUseProgram(smoothProg_.id);
  glUniform2f(smoothProg_.Loc("uTexel"), 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, smoothColor_);
  glBindSampler(2, linearSampler_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, smoothColor_);
  FullScreenPass();
  glBindSampler(2, 0);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::UpscaleInto(GLuint destination, GLuint scene) {
  BeginPass(destination, frameW_, frameH_);
  glUseProgram(upscaleProg_.id);
  glUniform2f(upscaleProg_.Loc("uScale"), static_cast<float>(scaledW_) / static_cast<float>(frameW_),
              static_cast<float>(scaledH_) / static_cast<float>(frameH_));
  glUniform2f(upscaleProg_.Loc("uTexel"), 1.0f / static_cast<float>(scaledW_), 1.0f / static_cast<float>(scaledH_));
  glBindTexture(GL_TEXTURE_2D, scene);
  FullScreenPass();
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::DrawRange(const DrawItem& it) {
  // A run reaching past the index list is cut short rather than read out of bounds.
  const size_t total = it.mesh->triangles.size();
  const size_t start = std::min<size_t>(it.range.indexStart, total);
  const size_t count = std::min<size_t>(it.range.indexCount, total - start) / 3 * 3;
  if (count == 0) return;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(it.range.indexStart) * sizeof(uint32_t)));
}

void GlRenderer::DrawShadowMap(const ShadowPass& s) {
  EnsureShadowMap(s.mapSize, s.soft);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, s.mapSize, s.mapSize);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glClear(GL_DEPTH_BUFFER_BIT);
  glFrontFace(GL_CW);
  // Back faces only: the lit faces never compare against themselves, which keeps acne away.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glUseProgram(depthProg_.id);
  Uniform(depthProg_.Loc("uViewProj"), s.lightViewProj);
  const GLint model = depthProg_.Loc("uModel");
  for (const DrawItem& it : s.casters) {
    BindMesh(Upload(it.mesh));
    Uniform(model, it.model);
    DrawRange(it);
  }
  glCullFace(GL_BACK);
}

void GlRenderer::SetSurfaceFrame(Program& p, const CameraFrame& c, const ShadowPass& s) {
  Uniform(p.Loc("uViewProj"), c.viewProj);
  Uniform3(p.Loc("uAmbient"), c.ambient);
  Uniform3(p.Loc("uAmbientGround"), c.ambientGround);
  if (c.sky) {
    Uniform3(p.Loc("uSkyTop"), c.sky->topColor);
    Uniform3(p.Loc("uSkyHorizon"), c.horizonColor);
  } else {
    Uniform3(p.Loc("uSkyTop"), c.backgroundColor);
    Uniform3(p.Loc("uSkyHorizon"), c.backgroundColor);
  }
  glUniform1f(p.Loc("uTime"), time_);
  Uniform(p.Loc("uCameraPos"), c.position);
  glUniform4f(p.Loc("uFog"), c.fogColor.r, c.fogColor.g, c.fogColor.b, c.fog ? 1.0f : 0.0f);
  glUniform2f(p.Loc("uFogRange"), c.fogStart, c.fogEnd);
  if (c.hasSun) {
    Uniform(p.Loc("uSunDir"), c.sun.direction.normalized());
    Uniform3(p.Loc("uSunColor"), c.sun.color * c.sun.intensity);
  } else {
    Uniform3(p.Loc("uSunColor"), Color::black());
  }
  const int n = static_cast<int>(std::min<size_t>(c.localLights.size(), kMaxLocalLights));
  glUniform1i(p.Loc("uLightCount"), n);
  float pos[16] = {}, col[16] = {}, spot[16] = {};
  for (int i = 0; i < n; ++i) {
    const LightData& l = c.localLights[static_cast<size_t>(i)];
    const Vector3 d = l.direction.normalized();
    pos[i * 4 + 0] = l.position.x, pos[i * 4 + 1] = l.position.y, pos[i * 4 + 2] = l.position.z;
    pos[i * 4 + 3] = std::max(l.range, 1e-3f);
    col[i * 4 + 0] = l.color.r * l.intensity, col[i * 4 + 1] = l.color.g * l.intensity,
                col[i * 4 + 2] = l.color.b * l.intensity;
    col[i * 4 + 3] = l.type == LightType::Spot ? 2.0f : 1.0f;
    spot[i * 4 + 0] = d.x, spot[i * 4 + 1] = d.y, spot[i * 4 + 2] = d.z;
    spot[i * 4 + 3] = std::cos(l.spotAngle * 0.5f * Mathf::Deg2Rad);
  }
  glUniform4fv(p.Loc("uLightPos"), 4, pos);
  glUniform4fv(p.Loc("uLightColor"), 4, col);
  glUniform4fv(p.Loc("uLightSpot"), 4, spot);
  // Clip space to texture space: the shadow map is looked up with 0..1 coordinates and depth.
  Matrix4x4 bias = Matrix4x4::TRS({0.5f, 0.5f, 0.5f}, Quaternion::identity(), {0.5f, 0.5f, 0.5f});
  Uniform(p.Loc("uShadowMatrix"), bias * s.lightViewProj);
  if (s.enabled) {
    // A one-texel depth bias: the texel's size in world units, seen as shadow-map depth.
    const float texelWorld = 2.0f / (std::max(s.lightViewProj.m[0][0], 1e-6f) * static_cast<float>(s.mapSize));
    glUniform2f(p.Loc("uShadowParams"), 1.0f / static_cast<float>(s.mapSize),
                texelWorld * s.lightViewProj.m[2][2] * 0.5f);
  }
}

void GlRenderer::SetMaterial(Program& p, const Material& m) {
  Uniform4(p.Loc("uColor"), m.color);
  Uniform3(p.Loc("uEmission"), night_ ? m.emissionColor + m.nightEmissionColor : m.emissionColor);
  glUniform1f(p.Loc("uTextureSize"), std::max(m.textureSize, 1e-3f));
  glBindTexture(GL_TEXTURE_2D, TextureOf(m.mainTexture));
  if (m.detailTexture) {
    glUniform1f(p.Loc("uDetailSize"), std::max(m.detailSize, 1e-3f));
    glActiveTexture(GL_TEXTURE0 + kDetailUnit);
    glBindTexture(GL_TEXTURE_2D, TextureOf(m.detailTexture));
    glActiveTexture(GL_TEXTURE0);
  }
}

namespace {

// The sphere round an item's mesh bounds, in world units; the shader choices below all ask it.
struct ItemSphere {
  Vector3 centre;
  float radius;
};
ItemSphere SphereOf(const DrawItem& it) {
  const Matrix4x4& m = it.model;
  const float scale = std::sqrt(std::max({m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1] + m.m[0][2] * m.m[0][2],
                                          m.m[1][0] * m.m[1][0] + m.m[1][1] * m.m[1][1] + m.m[1][2] * m.m[1][2],
                                          m.m[2][0] * m.m[2][0] + m.m[2][1] * m.m[2][1] + m.m[2][2] * m.m[2][2]}));
  return {m.MultiplyPoint(it.mesh->bounds.center), it.mesh->bounds.extents.magnitude() * scale};
}

// Whether the fog can be taken per vertex across the item exactly enough: when the fog is off,
// when the item's bounding sphere lies wholly nearer than the fog's start (every corner then has
// none, and so has every pixel between them), or when the sphere lies four of its radii or more
// away, where the distance is so nearly linear across it that the fog strays by at most an eighth
// of the radius in distance. A big surface whose triangles are small against their distance (the
// ground's tiles) qualifies too: across a triangle of longest edge L, all of it at least d away,
// the interpolated distance exceeds the true one by at most L*L / (2d), and while that is under
// kFogSteps of the fog's range the blend strays by less than half a step of an 8-bit colour.
// A big surface that passes near the camera but reaches into the fog keeps the per-pixel
// distance, or it would be fogged where it is close.
constexpr float kFogSteps = 0.5f / 255.0f;
bool FogInterpolates(const DrawItem& it, const ItemSphere& sphere, const GpuMesh* g, const CameraFrame& c) {
  if (!c.fog) return true;
  const float radius = sphere.radius;
  const float distance = Vector3::Distance(sphere.centre, c.position);
  if (distance + radius < c.fogStart || distance - radius >= 4.0f * radius) return true;
  const float nearest = distance - radius;
  if (!g || nearest <= 0.0f || it.mesh->bounds.extents.magnitude() <= 0.0f) return false;
  const float edge = g->longestEdge * radius / it.mesh->bounds.extents.magnitude();  // in world units
  return edge * edge <= 2.0f * nearest * kFogSteps * (c.fogEnd - c.fogStart);
}

// Whether a surface lies far enough for the sun to be summed at its corners at the level that
// otherwise lights every pixel (its shadow is still looked up per pixel): beyond
// kVertexLitDistance its faces are a few pixels across and the interpolated light cannot be told
// from the per-pixel one, and a pixel costs a third of the per-pixel shader.
constexpr float kVertexLitDistance = 50.0f;
bool LightInterpolates(const ItemSphere& sphere, const CameraFrame& c) {
  return Vector3::Distance(sphere.centre, c.position) - sphere.radius >= kVertexLitDistance;
}

// Whether a point or spot light of the camera reaches the item: beyond its range a light adds
// nothing at all, so an item out of every light's reach takes the cheaper shaders, the same
// picture without the per-pixel light loop (a lamp in view would otherwise put every surface of
// the scene on it).
bool LitByLocalLights(const ItemSphere& sphere, const CameraFrame& c) {
  for (const LightData& l : c.localLights)
    if (Vector3::Distance(sphere.centre, l.position) < l.range + sphere.radius) return true;
  return false;
}

}  // namespace

void GlRenderer::DrawItems(const std::vector<DrawItem>& items, const CameraFrame& c, const ShadowPass& s,
                           const DecalDraw* decal) {
  using namespace variant;
  const int shadowBits = (c.shadows && s.enabled) ? (s.soft ? kSoftShadows : kHardShadows) : 0;
  // Local lights need the per-pixel shader; decals draw with it too.
  const bool perVertexLevel = vertexLighting_ && !decal;
  Program* current = nullptr;
  const Material* material = nullptr;
  for (const DrawItem& it : items) {
    const Material* m = decal ? decal->material : it.material;
    const bool lit = m->shader != ShaderKind::Unlit;
    int key = decal ? kDecal : (m->mainTexture ? kTextured | static_cast<int>(m->mapping) << kMappingShift : 0);
    // Water's ripples, glint and mirrored sky are worked out per pixel.
    const bool water = m->water && !decal && lit;
    if (m->detailTexture && !decal && groundDetail_) key |= kDetail;
    const bool shadowed = it.receiveShadows && shadowBits;
    const ItemSphere sphere = SphereOf(it);
    const int lightBits = lit && LitByLocalLights(sphere, c) ? kLights : 0;
    const int vertexBits =
        !lightBits && !water && (perVertexLevel || (!decal && LightInterpolates(sphere, c))) ? kVertexLit : 0;
    if (lit) key |= kLit | lightBits | vertexBits | (shadowed ? shadowBits : 0) | (water ? kWater : 0);
    const GpuMesh* gpu = Upload(it.mesh);
    if ((key & kVertexLit) && FogInterpolates(it, sphere, gpu, c)) key |= kVertexFog;
    Program* p = SurfaceVariant(key);
    if (!p) continue;
    if (p != current) {
      // The shadow map is bound only while a variant that reads it draws: a software rasteriser
      // waits for the map to be finished before anything that has it bound is queued, and the
      // surfaces drawn first, which read no map, can then be queued while it is drawn.
      const bool readsMap = (key & (kHardShadows | kSoftShadows)) != 0 && shadowTex_;
      if (readsMap != shadowBound_) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, readsMap ? shadowTex_ : white_);
        glActiveTexture(GL_TEXTURE0);
        shadowBound_ = readsMap;
      }
      glUseProgram(p->id);
      if (p->frameStamp != cameraStamp_) {
        SetSurfaceFrame(*p, c, s);
        p->frameStamp = cameraStamp_;
      }
      if (decal) {
        Uniform(p->Loc("uWorldToDecal"), decal->worldToDecal);
        Uniform(p->Loc("uDecalDir"), decal->projectionDir.normalized());
      }
      current = p;
      material = nullptr;
    }
    if (m != material) {
      SetMaterial(*p, *m);
      material = m;
    }
    BindMesh(gpu);
    Uniform(p->Loc("uModel"), it.model);
    UniformNormalMatrix(p->Loc("uNormalMatrix"), it.model);
    DrawRange(it);
  }
}

void GlRenderer::DrawParticles(const CameraFrame& c) {
  if (c.particles.empty()) return;
  for (Program* p : {&particleProg_, &particleTexProg_}) {
    glUseProgram(p->id);
    Uniform(p->Loc("uViewProj"), c.viewProj);
    Uniform(p->Loc("uCameraPos"), c.position);
    glUniform4f(p->Loc("uFog"), c.fogColor.r, c.fogColor.g, c.fogColor.b, c.fog ? 1.0f : 0.0f);
    glUniform2f(p->Loc("uFogRange"), c.fogStart, c.fogEnd);
  }
  const Program* current = &particleTexProg_;
  glBindVertexArray(particleVao_);
  boundMesh_ = nullptr;
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  for (const ParticleEmitter* e : c.particles) {
    const auto& ps = e->particles();
    if (ps.empty()) continue;
    // Far to near within the emitter, so that blended puffs overlap the right way.
    std::vector<std::pair<float, const Particle*>> order;
    order.reserve(ps.size());
    for (const Particle& p : ps) order.emplace_back(Vector3::Dot(p.position - c.position, c.forward), &p);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    particleVerts_.clear();
    for (const auto& [_, p] : order) {
      const float h = e->SizeOf(*p) * 0.5f;
      const Color32 col(e->ColorOf(*p));
      const Vector3 r = c.right * h, u = c.up * h;
      const Vector3 corners[4] = {p->position - r - u, p->position - r + u, p->position + r + u, p->position + r - u};
      const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      for (int k = 0; k < 4; ++k)
        particleVerts_.push_back({{corners[k].x, corners[k].y, corners[k].z},
                                  {0, 0, 0},
                                  {uvs[k][0], uvs[k][1]},
                                  {col.r, col.g, col.b, col.a},
                                  {0, 0, 0, 0}});
    }
    const size_t quads = order.size();
    if (quads > particleCapacity_) {
      particleCapacity_ = std::max(quads, particleCapacity_ * 2);
      std::vector<uint32_t> idx;
      idx.reserve(particleCapacity_ * 6);
      for (uint32_t q = 0; q < particleCapacity_; ++q) {
        const uint32_t b = q * 4;
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                   GL_STATIC_DRAW);
    }
    // The array buffer binding is not part of the vertex array: bind ours before refilling it.
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVerts_.size() * sizeof(GpuVertex)),
                 particleVerts_.data(), GL_STREAM_DRAW);
    if (e->additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const Program* wanted = e->texture ? &particleTexProg_ : &particleProg_;
    if (wanted != current) glUseProgram(wanted->id);
    current = wanted;
    if (e->texture) glBindTexture(GL_TEXTURE_2D, TextureOf(e->texture));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

// The sky's grid of cells over the screen, as the sky shader lays it out.
constexpr int kSkyGrid = 16;

void GlRenderer::DrawSky(const CameraFrame& c) {
  const SkyMaterial& sky = *c.sky;
  const bool solid = sky.kind == SkyMaterial::Kind::Solid;
  const Matrix4x4 inv = c.viewProj.inverse();
  // The disc is drawn only while its glow can reach the screen: its direction lies within the
  // view's widest angle (centre to corner) plus the glow's reach (where it adds under 1/512).
  bool disc = !solid && sky.discColor.a > 0.0f;
  if (disc) {
    auto ray = [&](float x, float y) {
      const Vector4 a = inv * Vector4{x, y, -1.0f, 1.0f}, b = inv * Vector4{x, y, 1.0f, 1.0f};
      return (Vector3{b.x / b.w, b.y / b.w, b.z / b.w} - Vector3{a.x / a.w, a.y / a.w, a.z / a.w}).normalized();
    };
    const Vector3 centre = ray(0, 0);
    float widest = 0.0f;
    for (const auto& corner : {ray(-1, -1), ray(1, -1), ray(-1, 1), ray(1, 1)})
      widest = std::max(widest, std::acos(std::clamp(Vector3::Dot(centre, corner), -1.0f, 1.0f)));
    const float size = std::max(sky.discSize, 0.001f);
    const float reach = std::max(size, 4.0f * size * std::log(std::max(0.35f * sky.discColor.a * 512.0f, 1.0f)));
    const float toDisc = std::acos(std::clamp(Vector3::Dot(centre, sky.discDirection.normalized()), -1.0f, 1.0f));
    disc = toDisc <= widest + reach;
  }
  const int key = (!solid && sky.stars > 0.0f ? 1 : 0) | (!solid && sky.clouds > 0.0f ? 2 : 0) | (disc ? 4 : 0);
  // Stars and clouds lie above the horizon only (both fade to nothing at it), so the grid's
  // cells wholly below it are drawn without them: the same picture, and cheaper for every pixel
  // that runs the shader before its depth test is counted. Cells the ground surely covers are
  // not drawn at all: a software rasteriser pays for every covered pixel's depth test.
  enum class Cell : uint8_t { Sky, Below, Hidden };
  std::vector<Cell> cells(static_cast<size_t>(kSkyGrid) * kSkyGrid, Cell::Sky);
  if ((key & 3) || c.groundKnown) {
    constexpr int kCorners = kSkyGrid + 1;
    std::vector<float> up(static_cast<size_t>(kCorners) * kCorners);
    std::vector<bool> covered(up.size(), false);
    for (int j = 0; j <= kSkyGrid; ++j)
      for (int i = 0; i <= kSkyGrid; ++i) {
        const float x = static_cast<float>(i) / kSkyGrid * 2.0f - 1.0f,
                    y = static_cast<float>(j) / kSkyGrid * 2.0f - 1.0f;
        const Vector4 a4 = inv * Vector4{x, y, -1.0f, 1.0f}, b4 = inv * Vector4{x, y, 1.0f, 1.0f};
        const Vector3 a{a4.x / a4.w, a4.y / a4.w, a4.z / a4.w};
        const Vector3 dir = Vector3{b4.x / b4.w, b4.y / b4.w, b4.z / b4.w} - a;
        const size_t k = static_cast<size_t>(j) * kCorners + i;
        // A little margin for the shader's own rounding: just under the horizon both fade to
        // a ten-thousandth of their strength anyway.
        up[k] = dir.y / std::max(dir.magnitude(), 1e-20f) + 1e-4f;
        if (c.groundKnown && dir.y < 0.0f && a.y > c.groundHeight) {
          // Where the ray (near plane to far plane) falls to the ground's lowest height.
          const float t = (c.groundHeight - a.y) / dir.y;
          const Vector3 hit = a + dir * t;
          covered[k] = t <= 1.0f && hit.x > c.groundMinX && hit.x < c.groundMaxX && hit.z > c.groundMinZ &&
                       hit.z < c.groundMaxZ && Vector3::Distance(hit, c.position) <= c.groundReach;
        }
      }
    // Across a cell the rays are a blend of its corners' rays: the highest points up at a corner,
    // and the rays' hits on a level plane lie between the corners' hits, so a cell whose corners
    // all meet the ground inside its rectangle and its reach is covered all over.
    for (int j = 0; j < kSkyGrid; ++j)
      for (int i = 0; i < kSkyGrid; ++i) {
        const size_t k = static_cast<size_t>(j) * kCorners + i;
        const size_t corners[4] = {k, k + 1, k + kCorners, k + kCorners + 1};
        Cell& cell = cells[static_cast<size_t>(j) * kSkyGrid + i];
        if (covered[corners[0]] && covered[corners[1]] && covered[corners[2]] && covered[corners[3]])
          cell = Cell::Hidden;
        else if ((key & 3) && std::max({up[corners[0]], up[corners[1]], up[corners[2]], up[corners[3]]}) < 0.0f)
          cell = Cell::Below;
      }
  }
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindTexture(GL_TEXTURE_2D, cloudNoise_);
  glBindVertexArray(emptyVao_);
  boundMesh_ = nullptr;
  for (const Cell kind : {Cell::Below, Cell::Sky}) {
    Program* p = SkyVariant(kind == Cell::Below ? key & 4 : key);
    if (!p) continue;
    bool used = false;
    for (int cell = 0; cell < kSkyGrid * kSkyGrid;) {
      if (cells[static_cast<size_t>(cell)] != kind) {
        ++cell;
        continue;
      }
      int end = cell;
      while (end < kSkyGrid * kSkyGrid && cells[static_cast<size_t>(end)] == kind) ++end;
      if (!used) {
        glUseProgram(p->id);
        Uniform(p->Loc("uInvViewProj"), inv);
        Uniform3(p->Loc("uTop"), solid ? sky.horizonColor : sky.topColor);
        Uniform3(p->Loc("uHorizon"), solid ? sky.horizonColor : c.horizonColor);
        Uniform3(p->Loc("uBottom"), solid ? sky.horizonColor : sky.bottomColor);
        glUniform1f(p->Loc("uExponent"), std::max(sky.exponent, 0.01f));
        Uniform(p->Loc("uDiscDir"), sky.discDirection.normalized());
        glUniform4f(p->Loc("uDisc"), sky.discColor.r, sky.discColor.g, sky.discColor.b, solid ? 0.0f : sky.discColor.a);
        glUniform1f(p->Loc("uDiscSize"), std::max(sky.discSize, 0.001f));
        glUniform1f(p->Loc("uStars"), solid ? 0.0f : sky.stars);
        glUniform1f(p->Loc("uClouds"), solid ? 0.0f : sky.clouds);
        Uniform3(p->Loc("uCloudColor"), sky.cloudColor);
        used = true;
      }
      glDrawArrays(GL_TRIANGLES, cell * 6, (end - cell) * 6);
      cell = end;
    }
  }
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void GlRenderer::DrawCamera(const CameraFrame& c, const ShadowPass& s) {
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  // At a reduced scale the camera's rectangle shrinks with the scene, edges rounded alike so
  // that cameras side by side still meet.
  const int x0 = static_cast<int>(std::lround(c.x * viewScale_)), y0 = static_cast<int>(std::lround(c.y * viewScale_));
  const int x1 = static_cast<int>(std::lround((c.x + c.width) * viewScale_));
  const int y1 = static_cast<int>(std::lround((c.y + c.height) * viewScale_));
  glViewport(x0, y0, x1 - x0, y1 - y0);
  glScissor(x0, y0, x1 - x0, y1 - y0);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  switch (c.clearFlags) {
    case CameraClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(c.backgroundColor.r, c.backgroundColor.g, c.backgroundColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The game's meshes wind clockwise seen from the front, and the projection keeps the winding.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  ++cameraStamp_;  // every surface variant takes this camera's uniforms on first use
  // Without a sun it is night (or underground): what lights up after dark does.
  night_ = !c.hasSun;
  DrawItems(c.opaque, c, s);

  if (c.clearFlags == CameraClearFlags::Skybox && c.sky) DrawSky(c);

  if (!c.decals.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    for (const DecalDraw& d : c.decals) DrawItems(d.receivers, c, s, &d);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
  }

  if (!c.outlines.empty()) {
    glUseProgram(outlineProg_.id);
    Uniform(outlineProg_.Loc("uViewProj"), c.viewProj);
    glCullFace(GL_FRONT);
    for (const OutlineDraw& o : c.outlines) {
      Uniform4(outlineProg_.Loc("uColor"), o.color);
      glUniform1f(outlineProg_.Loc("uWidth"), o.width);
      for (const DrawItem& it : o.items) {
        BindMesh(Upload(it.mesh));
        Uniform(outlineProg_.Loc("uModel"), it.model);
        Uniform(outlineProg_.Loc("uCenter"), it.mesh->bounds.center);
        Uniform(outlineProg_.Loc("uExtents"), it.mesh->bounds.extents);
        DrawRange(it);
      }
    }
    glCullFace(GL_BACK);
  }

  if (!c.transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(c.transparent, c, s);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  DrawParticles(c);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace fp::gl

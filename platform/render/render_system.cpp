#include "platform/render/render_system.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/effects.h"
#include "platform/render/live_list.h"
#include "platform/render/particles.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderers.h"

namespace fp {

namespace {

// How far above the ground under it a camera must be for the ground to count as seen from
// above: the near plane's corners lie a little beside and below the camera itself.
constexpr float kGroundClearance = 1.0f;

// A plane n.p + d >= 0 inside.
struct Plane {
  Vector3 n;
  float d;
};
using Frustum = std::array<Plane, 6>;

// The six planes of a clip-space matrix (OpenGL's -w..w on every axis).
Frustum FrustumOf(const Matrix4x4& m) {
  auto row = [&](int r) { return Vector4{m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]}; };
  const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto make = [](Vector4 a, Vector4 b, float s) {
    const Vector4 p{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
    const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return len > 0 ? Plane{{p.x / len, p.y / len, p.z / len}, p.w / len} : Plane{{0, 0, 0}, 1};
  };
  return {make(r3, r0, 1), make(r3, r0, -1), make(r3, r1, 1), make(r3, r1, -1), make(r3, r2, 1), make(r3, r2, -1)};
}

bool Intersects(const Frustum& f, const Bounds& b) {
  for (const Plane& p : f) {
    const float s = Vector3::Dot(p.n, b.center) + p.d;
    const float r = std::fabs(p.n.x) * b.extents.x + std::fabs(p.n.y) * b.extents.y + std::fabs(p.n.z) * b.extents.z;
    if (s + r < 0.0f) return false;
  }
  return true;
}

// From a point to the nearest point of a box (0 inside it).
float DistanceToBox(Vector3 p, const Bounds& b) {
  const float dx = std::max(std::fabs(p.x - b.center.x) - b.extents.x, 0.0f);
  const float dy = std::max(std::fabs(p.y - b.center.y) - b.extents.y, 0.0f);
  const float dz = std::max(std::fabs(p.z - b.center.z) - b.extents.z, 0.0f);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The place of a scale on the step grid (0 for the smallest).
size_t ScaleIndex(float scale) {
  const long i = std::lround((scale - kMinRenderScale) / kRenderScaleStep);
  return static_cast<size_t>(std::clamp(i, 0L, std::lround((kMaxRenderScale - kMinRenderScale) / kRenderScaleStep)));
}

// One renderer's state for this frame, shared by every camera and the shadow pass.
struct Drawable {
  Renderer* renderer;
  std::shared_ptr<const Mesh> mesh;
  Bounds bounds;
  Matrix4x4 model;
  int layer;
};

LightData ToData(const Light& l) {
  LightData d;
  d.type = l.type;
  d.position = l.transform()->position();
  d.direction = l.transform()->forward();
  d.color = l.color;
  d.intensity = l.intensity;
  d.range = l.range;
  d.spotAngle = l.spotAngle;
  return d;
}

// Adds one item per drawn sub-mesh of mesh (material i draws sub-mesh i); blended ones go to
// *blended when it is given. An item outside the shadow map (inShadowMap false) is drawn as not
// receiving shadows.
// Sub-mesh s of mesh drawn with mat where the renderer stands.
DrawItem ItemOf(const Drawable& d, const std::shared_ptr<const Mesh>& mesh, int s, const Material* mat, Vector3 eye) {
  DrawItem it;
  it.mesh = mesh;
  it.range = mesh->GetSubMesh(s);
  it.material = mat;
  it.model = d.model;
  it.distance = Vector3::Distance(eye, d.bounds.center);
  return it;
}

void AddLookItems(std::vector<DrawItem>& out, const Drawable& d, const std::shared_ptr<const Mesh>& mesh,
                  const std::vector<std::shared_ptr<Material>>& materials, Vector3 eye,
                  std::vector<DrawItem>* blended = nullptr, bool inShadowMap = true) {
  const int n = mesh->subMeshCount();
  for (int s = 0; s < n; ++s) {
    if (s >= static_cast<int>(materials.size())) break;
    const Material* mat = materials[static_cast<size_t>(s)].get();
    if (!mat) continue;
    DrawItem it = ItemOf(d, mesh, s, mat, eye);
    it.receiveShadows = d.renderer->receiveShadows && inShadowMap;
    (blended && mat->shader == ShaderKind::Transparent ? *blended : out).push_back(std::move(it));
  }
}

// The renderer's own (near) look.
void AddItems(std::vector<DrawItem>& out, const Drawable& d, Vector3 eye, std::vector<DrawItem>* blended = nullptr,
              bool inShadowMap = true) {
  AddLookItems(out, d, d.mesh, d.renderer->materials, eye, blended, inShadowMap);
}

}  // namespace

RenderSystem::RenderSystem() = default;

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend, RenderSurface* surface)
    : backend_(std::move(backend)), surface_(surface) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::AddOverlay(OverlayPainter* painter) {
  if (painter && std::find(overlays_.begin(), overlays_.end(), painter) == overlays_.end())
    overlays_.push_back(painter);
}

void RenderSystem::RemoveOverlay(OverlayPainter* painter) {
  overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), painter), overlays_.end());
}

void RenderSystem::RequestScreenshot(std::filesystem::path path, ScreenshotDone done) {
  requests_.push_back({std::move(path), std::move(done), {}});
}

bool RenderSystem::RequestCapture(CaptureDone done) {
  if (headless()) return false;
  requests_.push_back({{}, {}, std::move(done)});
  return true;
}

void RenderSystem::SceneUnloading() { RenderSettings::Reset(); }

void RenderSystem::ShowPending() {
  if (!presentPending_) return;
  presentPending_ = false;
  if (backend_) backend_->Present();
}

void RenderSystem::Render() {
  drewThisFrame_ = false;
  if (buildOnlyForRequests && requests_.empty()) return ShowPending();
  BuildFrame();
  // Requests made before the draw are known now; one made later in the frame (from a GUI pass)
  // is still served, from wherever the backend drew.
  frame_.readBack = !requests_.empty();
  drewThisFrame_ = false;
  // The last frame is shown only now, once this frame's game update and draw list are done: a
  // software rasteriser draws it on its own threads meanwhile, instead of after them.
  ShowPending();
  frame_.renderScale = ScaleForThisFrame();
  if (backend_ && (!surface_ || surface_->visible())) {
    backend_->DrawFrame(frame_);
    drewThisFrame_ = true;
    ++stats_.framesDrawn;
  }
}

void RenderSystem::EndFrame() {
  if (!backend_) {
    // Nothing is drawn headless, so screenshot requests cannot be served: say so once each.
    for (Request& r : requests_) {
      const std::string msg =
          "RenderSystem cannot write screenshot " + r.path.string() + ": no renderer in a headless run";
      Log::Warning(msg);
      if (r.done) r.done(false, msg);
    }
    requests_.clear();
    return;
  }
  if (!drewThisFrame_) {
    timing_ = false;  // minimised: requests wait for a frame that can be seen
    return;
  }
  backend_->BeginOverlay();
  for (OverlayPainter* p : std::vector<OverlayPainter*>(overlays_)) p->Paint(frame_.width, frame_.height);
  ServeRequests();
  backend_->Submit();
  presentPending_ = true;
  ++framesAtScale_[ScaleIndex(frame_.renderScale)];
  TimeFrameWork();
}

float RenderSystem::ScaleForThisFrame() const {
  const RenderScaleSetting setting = RenderScaleSettings::Get();
  // A capture is a photograph: drawn at full size unless the scale was chosen on purpose.
  const bool capture =
      std::any_of(requests_.begin(), requests_.end(), [](const Request& r) { return bool(r.capture); });
  if (capture && !setting.chosen) return kMaxRenderScale;
  return setting.automatic ? governor_.scale() : setting.fixed;
}

void RenderSystem::TimeFrameWork() {
  const auto now = std::chrono::steady_clock::now();
  // The time from one drawn frame's end to the next, less the display's wait, is what the frame
  // cost: the game's update, the draw list, and the backend's drawing, wherever it was waited for.
  const double displayWait = backend_->TakeDisplayWaitMs();
  if (timing_ && RenderScaleSettings::Get().automatic) {
    const double work = std::chrono::duration<double, std::milli>(now - lastFrameEnd_).count() - displayWait;
    governor_.Update(static_cast<float>(std::max(work, 0.0)), QualitySettings::current().frameBudgetMs);
  }
  lastFrameEnd_ = now;
  timing_ = true;
}

float RenderSystem::medianRenderScale() const {
  uint64_t total = 0;
  for (uint64_t n : framesAtScale_) total += n;
  if (total == 0) return kMaxRenderScale;
  uint64_t seen = 0;
  for (size_t i = 0; i < framesAtScale_.size(); ++i)
    if ((seen += framesAtScale_[i]) > total / 2) return kMinRenderScale + static_cast<float>(i) * kRenderScaleStep;
  return kMaxRenderScale;
}

void RenderSystem::ServeRequests() {
  if (requests_.empty()) return;
  std::vector<Request> due;
  due.swap(requests_);
  FrameImage image;
  const bool ok = backend_->ReadFrame(image);
  for (Request& r : due) {
    if (r.capture) {
      if (ok) r.capture(image);
      continue;
    }
    std::string error;
    const bool written = ok && WritePng(image, r.path, &error);
    if (!ok) error = r.path.string() + ": the frame could not be read back";
    if (written)
      Log::Info("Screenshot written to " + r.path.string());
    else
      Log::Error("Screenshot failed: " + error);
    if (r.done) r.done(written, written ? r.path.string() : error);
  }
}

void RenderSystem::BuildFrame() {
  RenderFrame& f = frame_;
  f.cameras.clear();
  f.shadow.casters.clear();
  f.shadow.enabled = false;
  const RenderStats previous = stats_;
  stats_ = RenderStats{};
  stats_.framesBuilt = previous.framesBuilt + 1;
  stats_.framesDrawn = previous.framesDrawn;

  if (surface_) {
    Screen::width = std::max(1, surface_->drawableWidth());
    Screen::height = std::max(1, surface_->drawableHeight());
  }
  f.width = Screen::width;
  f.height = Screen::height;
  const QualityLevel& q = QualitySettings::current();
  f.samples = q.antiAliasing;
  f.vertexLighting = q.vertexLighting;
  f.groundDetail = q.groundDetail;
  f.time = Time::time();
  if (!World::HasCurrent()) return;
  const World* world = &World::Current();

  // Skinned renderers are posed before anything reads their bounds.
  std::vector<Drawable> drawables;
  for (Renderer* r : detail::LiveList<Renderer>()) {
    if (&r->world() != world) continue;
    if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(r); s && s->sharedMesh) s->BakeMesh();
    std::shared_ptr<const Mesh> mesh = r->drawnMesh();
    if (!mesh || mesh->triangles.empty() || r->materials.empty()) continue;
    drawables.push_back({r, mesh, r->bounds(), r->transform()->localToWorldMatrix(), r->gameObject()->layer});
  }
  // Creation order, so that equal sort keys always come out the same way.
  std::sort(drawables.begin(), drawables.end(), [](const Drawable& a, const Drawable& b) {
    return a.renderer->gameObject()->sequence() < b.renderer->gameObject()->sequence() ||
           (a.renderer->gameObject() == b.renderer->gameObject() &&
            a.renderer->GetInstanceID() < b.renderer->GetInstanceID());
  });

  auto countDraws = [this](const std::vector<DrawItem>& items) {
    for (const DrawItem& it : items) {
      stats_.triangles += static_cast<int>(it.range.indexCount / 3);
      ++stats_.drawCalls;
    }
  };
  const std::vector<Light*> lights = Light::allLights();
  const Light* sun = nullptr;
  for (const Light* l : lights)
    if (l->type == LightType::Directional && l->intensity > 0.0f && (!sun || l->intensity > sun->intensity)) sun = l;

  const std::vector<Camera*> cameras = Camera::allCameras();
  Camera* shadowCamera = Camera::main();
  if (!shadowCamera && !cameras.empty()) shadowCamera = cameras.front();

  // The shadow map covers a sphere in front of the main camera, seen along the sun.
  Frustum shadowFrustum{};
  if (sun && sun->shadows != LightShadows::None && q.shadows != ShadowQuality::Disable && shadowCamera) {
    const float dist = std::min(q.shadowDistance, shadowCamera->farClipPlane);
    const float radius = dist * 0.5f;
    const Vector3 dir = sun->transform()->forward().normalized();
    const Quaternion rot = Quaternion::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up());
    Vector3 centre = shadowCamera->transform()->position() + shadowCamera->transform()->forward() * radius;
    // Snapping the centre to whole texels keeps shadow edges from crawling as the camera moves.
    const float texel = 2.0f * radius / static_cast<float>(q.shadowMapSize);
    Vector3 lc = rot.Inverse() * centre;
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    centre = rot * lc;
    const float back = 200.0f;  // casters this far towards the sun still reach the covered area
    const Matrix4x4 view = Matrix4x4::TRS(centre - dir * (radius + back), rot, Vector3::one()).inverse();
    Matrix4x4 proj;
    const float n = 0.0f, fz = 2.0f * radius + back;
    proj.m[0][0] = 1.0f / radius;
    proj.m[1][1] = 1.0f / radius;
    proj.m[2][2] = 2.0f / (fz - n);
    proj.m[3][2] = -(fz + n) / (fz - n);
    f.shadow.enabled = true;
    f.shadow.soft = sun->shadows == LightShadows::Soft && q.shadows == ShadowQuality::Soft;
    f.shadow.mapSize = q.shadowMapSize;
    f.shadow.lightViewProj = proj * view;
    shadowFrustum = FrustumOf(f.shadow.lightViewProj);
    for (const Drawable& d : drawables) {
      if (!d.renderer->castShadows || !Intersects(shadowFrustum, d.bounds)) continue;
      if (const std::shared_ptr<const Mesh>& stand = d.renderer->shadowMesh) {
        // Only depth is drawn: any of the renderer's materials lets every part of the shape cast.
        const Material* any = d.renderer->materials.empty() ? nullptr : d.renderer->materials[0].get();
        for (int s = 0; any && s < stand->subMeshCount(); ++s)
          f.shadow.casters.push_back(ItemOf(d, stand, s, any, centre));
      } else {
        AddItems(f.shadow.casters, d, centre);
      }
    }
    stats_.shadowCasters = static_cast<int>(f.shadow.casters.size());
    countDraws(f.shadow.casters);
  }

  std::vector<const ParticleEmitter*> emitters;
  for (const ParticleEmitter* e : detail::LiveList<ParticleEmitter>())
    if (&e->world() == world && e->particleCount() > 0) emitters.push_back(e);

  for (Camera* cam : cameras) {
    const Rect pr = cam->pixelRect();
    CameraFrame c;
    c.x = static_cast<int>(std::lround(pr.x));
    c.y = static_cast<int>(std::lround(pr.y));
    c.width = static_cast<int>(std::lround(pr.x + pr.width)) - c.x;
    c.height = static_cast<int>(std::lround(pr.y + pr.height)) - c.y;
    if (c.width <= 0 || c.height <= 0) continue;
    const Transform* t = cam->transform();
    c.position = t->position();
    c.right = t->right();
    c.up = t->up();
    c.forward = t->forward();
    c.view = cam->worldToCameraMatrix();
    c.projection = cam->projectionMatrix();
    c.viewProj = c.projection * c.view;
    c.clearFlags = cam->clearFlags;
    c.backgroundColor = cam->backgroundColor;
    if (c.clearFlags == CameraClearFlags::Skybox) {
      if (RenderSettings::skybox)
        c.sky = RenderSettings::skybox;
      else
        c.clearFlags = CameraClearFlags::SolidColor;
    }
    c.fog = RenderSettings::fog;
    c.fogColor = RenderSettings::fogColor;
    // Far away the ground fades into the sky: in fog the sky's horizon takes the haze's colour.
    if (c.sky) c.horizonColor = c.fog && c.sky->kind == SkyMaterial::Kind::Gradient ? c.fogColor : c.sky->horizonColor;
    c.fogStart = RenderSettings::fogStartDistance;
    c.fogEnd = std::max(RenderSettings::fogEndDistance, RenderSettings::fogStartDistance + 1e-3f);
    c.ambient = RenderSettings::ambientLight;
    c.ambientGround = RenderSettings::ambientLight * RenderSettings::kGroundAmbientShare;
    c.shadows = f.shadow.enabled && cam == shadowCamera;
    if (sun) {
      c.hasSun = true;
      c.sun = ToData(*sun);
    }
    // The nearest point and spot lights whose reach touches the view.
    std::vector<std::pair<float, const Light*>> near;
    const Frustum fr = FrustumOf(c.viewProj);
    for (const Light* l : lights) {
      if (l->type == LightType::Directional || l->intensity <= 0.0f) continue;
      const Vector3 p = l->transform()->position();
      if (!Intersects(fr, Bounds{p, Vector3::one() * l->range})) continue;
      near.emplace_back(Vector3::Distance(p, c.position) - l->range, l);
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < near.size() && i < static_cast<size_t>(kMaxLocalLights); ++i)
      c.localLights.push_back(ToData(*near[i].second));

    const float cullFar = cam->farClipPlane * q.drawDistanceScale;
    // The ground hides the sky below it from a camera above it and inside its rectangle; every
    // part of it within the culling distance is drawn, so a ray that reaches its lowest height
    // inside the rectangle and that near has met the ground on the way.
    if (const auto& g = RenderSettings::groundCover;
        g && g->heightAt && (cam->cullingMask & (1u << (static_cast<unsigned>(g->layer) & 31u))) &&
        c.position.x > g->minX && c.position.x < g->maxX && c.position.z > g->minZ && c.position.z < g->maxZ &&
        c.position.y > g->heightAt(c.position.x, c.position.z) + kGroundClearance) {
      c.groundKnown = true;
      c.groundMinX = g->minX, c.groundMinZ = g->minZ, c.groundMaxX = g->maxX, c.groundMaxZ = g->maxZ;
      c.groundHeight = g->minHeight;
      c.groundReach = cullFar * 0.98f;
    }
    for (const Drawable& d : drawables) {
      if (!(cam->cullingMask & (1u << (static_cast<unsigned>(d.layer) & 31u)))) continue;
      const float reach = Vector3::Distance(d.bounds.center, c.position) - d.bounds.extents.magnitude();
      if (reach > cullFar || !Intersects(fr, d.bounds)) {
        ++stats_.culled;
        continue;
      }
      // A surface wholly outside the shadow map can take no shadow: the unshadowed shader gives
      // the same picture without a map lookup on every pixel, and the far ground, which fills
      // the most pixels, is always outside.
      const bool shadowed = !c.shadows || Intersects(shadowFrustum, d.bounds);
      if (const float far = d.renderer->farDistance; far > 0.0f && DistanceToBox(c.position, d.bounds) > far) {
        const Renderer& r = *d.renderer;
        if (!r.farMesh || r.farMesh->triangles.empty()) {
          ++stats_.culled;
          continue;
        }
        ++stats_.farLooks;
        AddLookItems(c.opaque, d, r.farMesh, r.farMaterials, c.position, &c.transparent, shadowed);
        continue;
      }
      AddItems(c.opaque, d, c.position, &c.transparent, shadowed);
    }
    std::stable_sort(c.opaque.begin(), c.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
      // What takes no shadow first: it can be queued while the shadow map is still being drawn.
      if (a.receiveShadows != b.receiveShadows) return !a.receiveShadows;
      if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
      if (a.material->id() != b.material->id()) return a.material->id() < b.material->id();
      // Nearest first: a software rasterizer tests depth before it shades, so what the near
      // surfaces hide costs no shading. Depth-tested opaque surfaces look the same in any order.
      if (a.distance != b.distance) return a.distance < b.distance;
      return a.mesh.get() < b.mesh.get();
    });
    std::stable_sort(c.transparent.begin(), c.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    const Material* last = nullptr;
    for (const DrawItem& it : c.opaque)
      if (it.material != last) ++c.materialChanges, last = it.material;
    for (const DrawItem& it : c.transparent)
      if (it.material != last) ++c.materialChanges, last = it.material;

    for (const ParticleEmitter* e : emitters) {
      c.particles.push_back(e);
      stats_.particles += e->particleCount();
    }

    // Decals and outlines draw over the receivers' renderers where the camera sees them.
    auto renderersUnder = [&](GameObject* g, bool children, std::vector<DrawItem>& out) {
      for (const Drawable& d : drawables) {
        GameObject* o = d.renderer->gameObject();
        if (o != g && !(children && o->transform()->IsChildOf(g->transform()))) continue;
        if (Intersects(fr, d.bounds)) AddItems(out, d, c.position);
      }
    };
    for (const Decal* dc : detail::LiveList<Decal>()) {
      if (&dc->world() != world || !dc->material) continue;
      DecalDraw dd;
      dd.material = dc->material.get();
      dd.worldToDecal = dc->transform()->worldToLocalMatrix();
      dd.projectionDir = dc->transform()->forward();
      for (const Handle<GameObject>& h : dc->receivers)
        if (GameObject* g = h.get(); g && g->activeInHierarchy()) renderersUnder(g, dc->includeChildren, dd.receivers);
      stats_.decals += static_cast<int>(dd.receivers.size());
      if (!dd.receivers.empty()) c.decals.push_back(std::move(dd));
    }
    for (const Outline* o : detail::LiveList<Outline>()) {
      if (&o->world() != world) continue;
      OutlineDraw od;
      od.color = o->outlineColor;
      od.width = o->outlineWidth;
      renderersUnder(o->gameObject(), o->includeChildren, od.items);
      stats_.outlines += static_cast<int>(od.items.size());
      if (!od.items.empty()) c.outlines.push_back(std::move(od));
    }

    for (const auto* list : {&c.opaque, &c.transparent}) countDraws(*list);
    for (const DecalDraw& dd : c.decals) countDraws(dd.receivers);
    for (const OutlineDraw& od : c.outlines) countDraws(od.items);
    if (c.clearFlags == CameraClearFlags::Skybox && c.sky) ++stats_.drawCalls;
    stats_.drawCalls += static_cast<int>(c.particles.size());
    stats_.opaqueItems += static_cast<int>(c.opaque.size());
    stats_.transparentItems += static_cast<int>(c.transparent.size());
    stats_.materialChanges += c.materialChanges;
    ++stats_.cameras;
    f.cameras.push_back(std::move(c));
  }
}

}  // namespace fp

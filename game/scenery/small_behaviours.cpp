/*
 * Moves, lights, scales and spawns single scenery objects, and lays out bars and a slider for the
 * interface. The behaviours share no state with one another; continuous motion and flicker are
 * scaled by frame time, so their pace does not hang on the frame rate. The bar functions compute
 * plain rectangles first, and Draw then paints them.
 */
#include "game/scenery/small_behaviours.h"

#include "game/train/line_traits.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/random.h"
#include "platform/render/render_settings.h"
#include "platform/ui/gui.h"

namespace fp {

void LookAt::FixedUpdate() {
  if (Target) transform()->LookAt(Target->transform()->position());
}

void Muehlenrad::Update() {
  zrot += 50.0f * Time::deltaTime();
  // Sets the whole local rotation from the running angle, so any tilt about x or y is overwritten.
  transform()->SetLocalRotation(Quaternion::Euler(0, 0, zrot));
}

void SlowlyRotate::Update() {
  transform()->SetRotation(Quaternion::AngleAxis(10.0f * Time::deltaTime(), Vector3::up()) * transform()->rotation());
}

void FlagOffset::Start() { transform()->SetPosition(transform()->position() + Vector3{6.5f, 0, 7.0f}); }

void FlameFlicker::Update() {
  Light* l = light.get();
  if (!l) return;
  const float scale = obscured ? 0.75f : 1.0f;
  const float low = minPower * scale, high = maxPower * scale;
  auto rate = [] { return Random::Shared().Range(0.2f, 0.8f) * Time::deltaTime(); };
  // Dims down to low, spends one frame clearing fade, then brightens up to high and sets fade
  // again; a step may pass a bound by one frame's change. When obscured, the default bounds 0.6
  // and 1.4 become 0.45 and 1.05, and a light left above the new high turns to dimming.
  if (l->intensity > low && fade) {
    l->intensity -= rate();
  } else if (l->intensity < high) {
    if (fade)
      fade = false;
    else
      l->intensity += rate();
  } else {
    fade = !fade;
  }
  l->range = l->intensity;
}

void ForceScale::Start() { transform()->SetLocalScale(Vector3::one() * kScale); }

void ForceScale::Update() {
  if (!TraitsOfLine(world().scenes().activeSceneName()).Editor) return;
  if (transform()->localScale().x > 0.551f) transform()->SetLocalScale(Vector3::one() * kScale);
}

void ObjectSpawner::OnEnable() {
  if (!Prefab || Spawned) return;
  Spawned =
      world().Instantiate(Prefab, transform()->position() + Vector3{0, 0.02f, 0}, transform()->rotation(), transform());
}

void ObjectSpawner::OnDisable() {
  if (Spawned) world().Destroy(Spawned.get());
  // Clearing the handle lets the next OnEnable spawn again, since it does nothing while Spawned is
  // set.
  Spawned = Handle<GameObject>();
}

namespace MyGUIHelper {

ScreenRect FromFractions(float left, float top, float w, float h, float screenWidth, float screenHeight) {
  return {left * screenWidth, top * screenHeight, w * screenWidth, h * screenHeight};
}

std::vector<BarPart> HorizontalBar(ScreenRect r, float v, bool haveTextures) {
  std::vector<BarPart> parts;
  if (!haveTextures) return parts;
  // A width of 200 at v 0.25 gives 50 full from the left edge and 150 empty after it. v is not
  // clamped, so callers must keep it within 0..1.
  const float filled = r.width * v;
  parts.push_back({{r.x + filled, r.y, r.width - filled, r.height}, 0});
  if (filled > 0.0f) parts.push_back({{r.x, r.y, filled, r.height}, 1});
  return parts;
}

std::vector<BarPart> VerticalBar(ScreenRect r, float v, bool haveTextures) {
  std::vector<BarPart> parts;
  if (!haveTextures) return parts;
  // The unfilled share, laid from the top because y grows downward: a height of 100 at v 0.25 puts
  // 75 empty above 25 full.
  const float u = 1.0f - v;
  if (u > 0.0f) parts.push_back({{r.x, r.y, r.width, r.height * u}, 0});
  if (1.0f - u > 0.0f) parts.push_back({{r.x, r.y + r.height * u, r.width, r.height * (1.0f - u)}, 1});
  return parts;
}

namespace {

void Draw(const std::vector<BarPart>& parts, const std::shared_ptr<const ui::Picture>& empty,
          const std::shared_ptr<const ui::Picture>& full) {
  for (const BarPart& p : parts)
    GUI::DrawTexture(Rect(p.rect.x, p.rect.y, p.rect.width, p.rect.height), p.texture ? full : empty);
}

}  // namespace

void DrawHorizontalBar(ScreenRect r, float v, const std::shared_ptr<const ui::Picture>& empty,
                       const std::shared_ptr<const ui::Picture>& full) {
  Draw(HorizontalBar(r, v, empty && full), empty, full);
}

void DrawVerticalBar(ScreenRect r, float v, const std::shared_ptr<const ui::Picture>& empty,
                     const std::shared_ptr<const ui::Picture>& full) {
  Draw(VerticalBar(r, v, empty && full), empty, full);
}

float VerticalSlider(float& value, float left, float top, float w, float h, float max, float min) {
  const ScreenRect r =
      FromFractions(left, top, w, h, static_cast<float>(Screen::width), static_cast<float>(Screen::height));
  value = GUI::VerticalSlider(Rect(r.x, r.y, r.width, r.height), value, max, min);
  return value;
}

}  // namespace MyGUIHelper

}  // namespace fp

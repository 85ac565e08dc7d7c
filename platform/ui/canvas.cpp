/*
 * Works out where interface elements lie on the screen, by walking up the object hierarchy on each
 * call and caching nothing here. The outermost canvas supplies the pixels per canvas unit, and
 * each layout rectangle is built from its parent's until a root canvas answers with the whole
 * screen. Layout ignores transform scale, which is applied afterwards, about the pivot, for the
 * rectangle seen on screen.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/live_list.h"
#include "platform/ui/ui_system.h"

namespace fp::ui {

float CanvasScaleFactor(Vector2 screenPx, Vector2 referenceUnits, float matchWidthOrHeight) {
  // Logarithms of zero or negative ratios are not finite, so a screen or reference without area
  // gets a neutral scale.
  if (screenPx.x <= 0.0f || screenPx.y <= 0.0f || referenceUnits.x <= 0.0f || referenceUnits.y <= 0.0f) return 1.0f;
  const float logW = std::log2(screenPx.x / referenceUnits.x);
  const float logH = std::log2(screenPx.y / referenceUnits.y);
  // A 2560x720 screen against 1280x720 has logs 1 and 0; a match of 0.5 gives 2^0.5, about 1.41.
  return std::exp2(Mathf::Lerp(logW, logH, matchWidthOrHeight));
}

namespace {
const Canvas* ParentCanvas(const Canvas* c) {
  // Starts at the parent, because CanvasOf on the object itself would return the same canvas and
  // the loops using this would not end.
  const Transform* parent = c->transform()->parent();
  return parent ? CanvasOf(parent->gameObject()) : nullptr;
}
}  // namespace

bool Canvas::isVisible() const {
  for (const Canvas* c = this; c; c = ParentCanvas(c))
    if (!c->isActiveAndEnabled()) return false;
  return true;
}

const Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (const Canvas* up = ParentCanvas(c)) c = up;
  return c;
}

Vector2 Canvas::screenSize() const {
  if (const UiSystem* ui = world().GetSubsystem<UiSystem>()) return ui->screenSize();
  // With no UiSystem the screen equals the root's reference, so a positive reference yields a
  // scale of 1.
  return rootCanvas()->referenceResolution;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  const Vector2 screen = screenSize();
  const float scale = CanvasScaleFactor(screen, root->referenceResolution, root->matchWidthOrHeight);
  if (!root->fitReferenceWidth || root->referenceResolution.x <= 0.0f || screen.x <= 0.0f) return scale;
  // At 960x720 against 1280x720 the even blend gives about 0.87, making a full row some 1109
  // pixels wide; the cap of 0.75 brings it to 960.
  return std::min(scale, screen.x / root->referenceResolution.x);
}

void Canvas::OnEnable() { fp::detail::AddLive(this); }
void Canvas::OnDisable() { fp::detail::RemoveLive(this); }
// Repeats the removal so that leaving the list does not depend on OnDisable having run.
void Canvas::OnDestroy() { fp::detail::RemoveLive(this); }

Canvas* CanvasOf(const GameObject* object) { return object ? object->GetComponentInParent<Canvas>() : nullptr; }

void RectTransform::Stretch() {
  anchorMin = {0.0f, 0.0f};
  anchorMax = {1.0f, 1.0f};
  anchoredPosition = {};
  sizeDelta = {};
}

Vector2 RectTransform::size() const {
  const Canvas* canvas = CanvasOf(gameObject());
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const Rect r = LayoutRectOf(gameObject());
  // Layout is in pixels, so dividing by the canvas scale returns to canvas units; the transform's
  // own scale plays no part.
  return {r.width / scale, r.height / scale};
}

Rect RectTransform::ScreenRect() const { return ScreenRectOf(gameObject()); }

Rect LayoutRectOf(const GameObject* object) {
  if (!object) return {};
  const Transform* parentT = object->transform()->parent();
  const GameObject* parent = parentT ? parentT->gameObject() : nullptr;
  const Canvas* own = object->GetComponent<Canvas>();
  const Canvas* canvas = own ? own : CanvasOf(object);
  // A root canvas is the screen, whatever its RectTransform says.
  if (own && own->rootCanvas() == own) {
    const Vector2 s = own->screenSize();
    return {0.0f, 0.0f, s.x, s.y};
  }
  Rect parentRect;
  // A parent outside any canvas has no say in the layout; the screen size stands in for its
  // rectangle.
  if (parent && CanvasOf(parent)) {
    parentRect = LayoutRectOf(parent);
  } else {
    const Vector2 s = canvas ? canvas->screenSize() : Vector2{1280.0f, 720.0f};
    parentRect = {0.0f, 0.0f, s.x, s.y};
  }
  const RectTransform* rt = object->GetComponent<RectTransform>();
  if (!rt) return parentRect;
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  // The anchor box comes from a parent already in pixels, so only sizeDelta and anchoredPosition
  // take the scale. In a 1280x720 parent at scale 1, anchors and pivot at (1, 1), position (-20,
  // -10) and size (100, 50) give a rectangle from (1160, 660) to (1260, 710).
  const Vector2 aMin{parentRect.x + parentRect.width * rt->anchorMin.x,
                     parentRect.y + parentRect.height * rt->anchorMin.y};
  const Vector2 aMax{parentRect.x + parentRect.width * rt->anchorMax.x,
                     parentRect.y + parentRect.height * rt->anchorMax.y};
  const Vector2 size{aMax.x - aMin.x + rt->sizeDelta.x * scale, aMax.y - aMin.y + rt->sizeDelta.y * scale};
  const Vector2 reference{Mathf::LerpUnclamped(aMin.x, aMax.x, rt->pivot.x),
                          Mathf::LerpUnclamped(aMin.y, aMax.y, rt->pivot.y)};
  const Vector2 pivotAt = reference + rt->anchoredPosition * scale;
  return {pivotAt.x - size.x * rt->pivot.x, pivotAt.y - size.y * rt->pivot.y, size.x, size.y};
}

Rect ScreenRectOf(const GameObject* object) {
  Rect r = LayoutRectOf(object);
  if (!object) return r;
  const Vector3 s = object->transform()->lossyScale();
  // Mirroring covers the same area, and a negative factor would give a negative width or height.
  const float sx = std::fabs(s.x), sy = std::fabs(s.y);
  if (sx == 1.0f && sy == 1.0f) return r;
  const RectTransform* rt = object->GetComponent<RectTransform>();
  const Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
  // The pivot's screen point is taken before resizing and stays fixed: x 100, width 200 and pivot
  // 0.5 at scale 2 become x 0, width 400.
  const Vector2 at{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
  r.width *= sx;
  r.height *= sy;
  r.x = at.x - r.width * pivot.x;
  r.y = at.y - r.height * pivot.y;
  return r;
}

}  // namespace fp::ui

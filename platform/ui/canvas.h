// Canvas and RectTransform: where interface elements sit on the screen.
//
// Units. Layout values (anchoredPosition, sizeDelta, font sizes) are in canvas units: a
// 1280x720 reference screen that scales with the real one. The scale factor blends the width
// ratio and the height ratio in log space:
//     scale = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// so matchWidthOrHeight 0 keeps the reference width across the screen, 1 keeps the reference
// height, and 0.5 (the default) splits the difference. At 16:9 every choice gives the same
// scale; at 4:3 a corner-anchored control keeps its corner and its size changes only mildly.
//
// Rectangles. A root canvas covers the whole screen. An element's rectangle comes from its
// parent's: the anchors pick a box inside the parent (fractions, 0..1), sizeDelta is added to
// that box's size, and anchoredPosition moves the pivot away from the anchors' point at the
// pivot fraction. An object without a RectTransform fills its parent. Results are in screen
// pixels with the origin at the bottom left, like the pointer. The transform's local scale
// scales the element about its pivot; a negative x or y only mirrors what is drawn.
#pragma once

#include "platform/core/core.h"

namespace fp::ui {

// Canvas: a root (or nested group) of interface elements; drawn and hit only while the
// component is enabled and its object is active.
class Canvas : public Component {
 public:
  FP_COMPONENT(Canvas)

  // Higher orders draw later, on top, and take the pointer first.
  int sortingOrder = 0;
  // The screen the layout was made for, in canvas units.
  Vector2 referenceResolution{1280.0f, 720.0f};
  // 0 matches the reference width, 1 the reference height; see the header comment.
  float matchWidthOrHeight = 0.5f;
  // Never more pixels per unit than the width ratio: a row laid out across the whole reference
  // width stays on screens narrower than it (a 4:3 tablet), where the blend would push its ends off.
  bool fitReferenceWidth = false;

  // Enabled, on an active object, and every enclosing canvas visible too.
  bool isVisible() const;
  // The outermost canvas above (or this one).
  const Canvas* rootCanvas() const;
  // Pixels per canvas unit, from the root canvas's rule and the current screen size.
  float scaleFactor() const;
  // The screen size in pixels that this canvas lays out against.
  Vector2 screenSize() const;

  // Enabled canvases keep themselves on a list so that the interface never searches the world.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// Pixels per canvas unit for a screen, a reference resolution and a match value.
float CanvasScaleFactor(Vector2 screenPx, Vector2 referenceUnits, float matchWidthOrHeight);

// RectTransform: an element's anchors, pivot and offsets inside its parent's rectangle.
class RectTransform : public Component {
 public:
  FP_COMPONENT(RectTransform)

  // Lower-left anchor, fractions of the parent rectangle.
  Vector2 anchorMin{0.5f, 0.5f};
  // Upper-right anchor, fractions of the parent rectangle.
  Vector2 anchorMax{0.5f, 0.5f};
  // The point of the element that anchoredPosition places, fractions of its own size.
  Vector2 pivot{0.5f, 0.5f};
  // Offset of the pivot from the anchors' reference point, canvas units.
  Vector2 anchoredPosition{};
  // Size added to the anchor box (the whole size when both anchors coincide), canvas units.
  Vector2 sizeDelta{100.0f, 100.0f};

  // Sets both anchors to one point.
  void SetAnchor(Vector2 anchor) { anchorMin = anchorMax = anchor; }
  // Fills the parent rectangle exactly.
  void Stretch();
  // Size in canvas units, after the anchors have been applied.
  Vector2 size() const;
  // The rectangle in screen pixels (origin bottom left), scale applied about the pivot.
  Rect ScreenRect() const;
};

// The layout rectangle of an object in screen pixels before its own scale: its root canvas's
// screen for a canvas object, the parent's rectangle for an object without RectTransform.
Rect LayoutRectOf(const GameObject* object);
// The rectangle an element covers on screen: the layout rectangle scaled about its pivot.
Rect ScreenRectOf(const GameObject* object);
// The nearest canvas on the object or above it; nullptr outside any canvas.
Canvas* CanvasOf(const GameObject* object);

}  // namespace fp::ui

namespace fp {
using ui::Canvas;
using ui::CanvasOf;
using ui::CanvasScaleFactor;
using ui::LayoutRectOf;
using ui::RectTransform;
using ui::ScreenRectOf;
}  // namespace fp

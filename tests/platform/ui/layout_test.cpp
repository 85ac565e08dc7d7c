/*
 * Checks how anchors, pivot, offset and size, given in canvas units, turn into a rectangle in
 * screen pixels. The tests set a screen size where it matters, build a canvas with elements under
 * it through the UiTest fixture, and compare the resulting rectangles with figures worked out by
 * hand. A table of cases covers single elements at different screen shapes and match values;
 * separate tests cover fitting to the reference width, nesting through an object without a
 * rectangle of its own, and negative scale. The expected numbers rest on a reference canvas of
 * 1280x720 units, so changing that reference means recomputing them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/ui/ui_fixture.h"

namespace fp::testing {
namespace {

::testing::AssertionResult SameRect(const Rect& a, const Rect& b, float eps = 0.01f) {
  // Each of the four numbers may be off by eps on its own. A NaN fails these comparisons, so a
  // broken layout cannot count as equal.
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.width - b.width) <= eps &&
      std::fabs(a.height - b.height) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}

// Position and size are in canvas units and expected is in pixels, so a new case has to multiply
// by the canvas scale. At 1920x1080 that scale is 1.5: position {10, 20} and size {100, 50} become
// {15, 30, 150, 75}.
struct LayoutCase {
  const char* what;
  Vector2 screen;
  float match;
  Vector2 anchorMin, anchorMax, pivot, position, size;
  Rect expected;  // screen pixels, origin bottom left
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

// UiTest already brings GoogleTest's Test base, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, RectangleFollowsAnchorsAndScreen) {
  const LayoutCase& c = GetParam();
  ui->SetScreenSize(c.screen);
  Canvas* canvas = MakeCanvas("Canvas");
  // The match picks the scale between screen width / 1280 and screen height / 720. At 1024x768 and
  // 0.5 it is sqrt(0.8 * 1.0667) = 0.92376, which makes 100 units 92.376 pixels.
  canvas->matchWidthOrHeight = c.match;
  GameObject* o = Make("Element", canvas->transform());
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = c.anchorMin;
  rt->anchorMax = c.anchorMax;
  // The pivot is the point of the element that the offset places relative to the anchor. In the
  // top-right case it is {1, 1}, so the right edge lands at 1920 - 15 and the element's 300 pixels
  // extend left from there.
  rt->pivot = c.pivot;
  rt->anchoredPosition = c.position;
  // The size is added to the span between the anchors, so it is the plain size only where both
  // anchors coincide. In the stretched case the canvas is 1280x960 units at scale 0.8; -20 leaves
  // 1260x940, which is 1008x752 pixels with a margin of 8 on each side.
  rt->sizeDelta = c.size;
  EXPECT_TRUE(SameRect(rt->ScreenRect(), c.expected)) << c.what;
}

// 1920x1080 is 16:9 at 1.5 px per unit whatever the match; 1024x768 (4:3) gives 0.8 matching
// the width, 768/720 matching the height, and their geometric mean at 0.5.
INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Values(LayoutCase{"16:9 bottom-left corner",
                                                      {1920, 1080},
                                                      0.5f,
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {10, 20},
                                                      {100, 50},
                                                      {15, 30, 150, 75}},
                                           LayoutCase{"16:9 top-right corner, pivot at its corner",
                                                      {1920, 1080},
                                                      0.0f,
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-10, -10},
                                                      {200, 100},
                                                      {1920 - 15 - 300, 1080 - 15 - 150, 300, 150}},
                                           LayoutCase{"16:9 centred",
                                                      {1280, 720},
                                                      0.5f,
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {200, 100},
                                                      {540, 310, 200, 100}},
                                           LayoutCase{"4:3 matching width",
                                                      {1024, 768},
                                                      0.0f,
                                                      {1, 0},
                                                      {1, 0},
                                                      {1, 0},
                                                      {-10, 10},
                                                      {100, 100},
                                                      {1024 - 8 - 80, 8, 80, 80}},
                                           LayoutCase{"4:3 matching height",
                                                      {1024, 768},
                                                      1.0f,
                                                      {0, 1},
                                                      {0, 1},
                                                      {0, 1},
                                                      {30, -30},
                                                      {150, 75},
                                                      {32, 768 - 32 - 80, 160, 80}},
                                           LayoutCase{"4:3 halfway match",
                                                      {1024, 768},
                                                      0.5f,
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {100, 100},
                                                      {0, 0, 92.376f, 92.376f}},
                                           LayoutCase{"4:3 stretched with a margin",
                                                      {1024, 768},
                                                      0.0f,
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {-20, -20},
                                                      {8, 8, 1008, 752}},
                                           LayoutCase{"16:9 bar across the bottom",
                                                      {1920, 1080},
                                                      0.5f,
                                                      {0, 0},
                                                      {1, 0},
                                                      {0.5f, 0},
                                                      {0, 0},
                                                      {0, 60},
                                                      {0, 0, 1920, 90}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::to_string(info.index); });

TEST_F(UiTest, AWidthFittedCanvasKeepsAFullWidthRowOnNarrowScreens) {
  struct Case {
    Vector2 screen;
    bool fit;
    float width;  // pixels of a row as wide as the reference
  };
  // The match is left at the canvas's default, and the unfitted figures are those of a halfway
  // blend: 1280 * 0.92376 = 1182.41. Fitting only ever lowers the scale, to screen width / 1280 at
  // most. That gives 0.8 and a 1024 pixel row on the tablet, while at 2340x1080 the limit of 1.828
  // lies above the blend's 1.656 and changes nothing.
  const Case cases[] = {
      {{1024, 768}, false, 1182.41f},  // the blend alone: off both sides of a 4:3 tablet
      {{1024, 768}, true, 1024.0f},
      {{2340, 1080}, true, 2119.63f},  // wider than the reference: the blend, untouched
      {{1280, 720}, true, 1280.0f},
  };
  for (const Case& c : cases) {
    ui->SetScreenSize(c.screen);
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->fitReferenceWidth = c.fit;
    auto* rt = Make("Row", canvas->transform())->AddComponent<RectTransform>();
    // Anchors and pivot share the middle of the bottom edge, so a row that is too wide sticks out
    // equally on the left and right.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.0f};
    rt->sizeDelta = {1280, 80};
    EXPECT_NEAR(rt->ScreenRect().width, c.width, 0.05f) << c.screen.x << "x" << c.screen.y << (c.fit ? " fitted" : "");
    // The canvases of earlier passes stay in the world, so each is switched off before the next
    // pass makes its own.
    canvas->gameObject()->SetActive(false);
  }
}

TEST_F(UiTest, ChildIsAnchoredInItsParentAndObjectsWithoutRectFillTheirParent) {
  ui->SetScreenSize({1920, 1080});
  Canvas* canvas = MakeCanvas("Canvas");
  auto* panel = MakeAt<ui::Image>("Panel", canvas, {100, 100, 400, 200});
  GameObject* group = Make("Group", panel->transform());  // no RectTransform: the panel's rectangle
  GameObject* child = Make("Child", group->transform());
  auto* rt = child->AddComponent<RectTransform>();
  rt->SetAnchor({1, 1});
  rt->pivot = {1, 1};
  rt->sizeDelta = {50, 20};
  // The group reports the panel's own rectangle: {100, 100, 400, 200} units times 1.5.
  EXPECT_TRUE(SameRect(ScreenRectOf(group), {150, 150, 600, 300}));
  // The child hangs from the top-right corner of that inherited rectangle, at 150 + 600 = 750 and
  // 150 + 300 = 450. Its 50x20 units are 75x30 pixels, taken off leftwards and downwards because
  // of the pivot.
  EXPECT_TRUE(SameRect(rt->ScreenRect(), {750 - 75, 450 - 30, 75, 30}));
  // size() answers in canvas units, so it stays 50 where the screen rectangle is 75 wide.
  EXPECT_NEAR(rt->size().x, 50.0f, 1e-3f);
}

TEST_F(UiTest, NegativeScaleMirrorsWithoutMovingTheRectangle) {
  Canvas* canvas = MakeCanvas("Canvas");
  auto* image = MakeAt<ui::Image>("Arrow", canvas, {100, 100, 60, 40});
  const Rect before = ScreenRectOf(image->gameObject());
  image->transform()->SetLocalScale({-1, 1, 1});
  // Flipping about the left-hand pivot would put the image at x 40 to 100. The rectangle has to
  // stay at 100 to 160 instead, with the flip reported only through mirroredX.
  EXPECT_TRUE(SameRect(ScreenRectOf(image->gameObject()), before));
  EXPECT_TRUE(image->mirroredX());
  EXPECT_FALSE(image->mirroredY());
  image->transform()->SetLocalScale({2, -1, 1});  // scaled about the pivot (bottom left here)
  // Only the magnitude of the scale resizes: 60 * 2 = 120 wide, and 40 * 1 = 40 high despite the
  // minus sign. The corner stays at 100, 100 because the pivot sits there.
  EXPECT_TRUE(SameRect(ScreenRectOf(image->gameObject()), {100, 100, 120, 40}));
  EXPECT_TRUE(image->mirroredY());
}

}  // namespace
}  // namespace fp::testing

// Small scenery behaviours, each on its own object: a mill wheel, a slowly turning object, an
// object facing a target, a flickering fire light, a flag's one-time shift, the scale clamp of
// objects placed in the custom environment, an object spawner, and the screen-relative helpers
// of the immediate-mode interface.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/light.h"
#include "platform/render/texture.h"
#include "platform/ui/controls.h"

namespace fp {

// Turns its object to look at Target every physics step.
class LookAt : public Component {
 public:
  FP_COMPONENT(LookAt)
  Handle<GameObject> Target;  // what to face
  void FixedUpdate() override;
};

// A mill wheel: 50 degrees a second about its own z axis.
class Muehlenrad : public Component {
 public:
  FP_COMPONENT(Muehlenrad)
  float zrot = 0.0f;  // degrees turned so far
  void Update() override;
};

// Turns 10 degrees a second about the world's up axis.
class SlowlyRotate : public Component {
 public:
  FP_COMPONENT(SlowlyRotate)
  void Update() override;
};

// Moves a flag once at start, by 6.5 along x and 7 along z.
class FlagOffset : public Component {
 public:
  FP_COMPONENT(FlagOffset)
  void Start() override;
};

// A fire's light, dimming and brightening at random rates between its bounds.
class FlameFlicker : public Component {
 public:
  FP_COMPONENT(FlameFlicker)
  bool fade = false;      // dimming now
  float minPower = 0.6f;  // lowest intensity
  float maxPower = 1.4f;  // highest intensity
  bool obscured = false;  // behind glass or smoke: both bounds at three quarters
  Handle<Light> light;    // the light it drives
  void Update() override;
};

// Objects placed in the custom environment keep a fixed size.
class ForceScale : public Component {
 public:
  FP_COMPONENT(ForceScale)
  static constexpr float kScale = 0.5512499f;
  void Start() override;
  void Update() override;
};

// Keeps one instance of its template while enabled.
class ObjectSpawner : public Component {
 public:
  FP_COMPONENT(ObjectSpawner)
  Template Prefab;             // what to spawn
  Handle<GameObject> Spawned;  // the instance, while there is one
  void OnEnable() override;
  void OnDisable() override;
};

// Screen-relative drawing for the immediate-mode interface.
namespace MyGUIHelper {
// A rectangle of the screen from fractions of its width and height.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;  // pixels, origin top left
};
// (left × width, top × height, w × width, h × height) of a screen of that size.
ScreenRect FromFractions(float left, float top, float w, float h, float screenWidth, float screenHeight);
// One textured part of a bar.
struct BarPart {
  ScreenRect rect;
  int texture = 0;  // 0: the empty texture, 1: the full one
};
// A horizontal bar filled to v (0..1) from the left: the parts to draw, none without textures.
std::vector<BarPart> HorizontalBar(ScreenRect r, float v, bool haveTextures);
// A vertical bar filled to v from the bottom.
std::vector<BarPart> VerticalBar(ScreenRect r, float v, bool haveTextures);
// Draws a bar in the GUI pass: `empty` over the unfilled part, `full` over the filled one;
// nothing unless both pictures are there.
void DrawHorizontalBar(ScreenRect r, float v, const std::shared_ptr<const ui::Picture>& empty,
                       const std::shared_ptr<const ui::Picture>& full);
void DrawVerticalBar(ScreenRect r, float v, const std::shared_ptr<const ui::Picture>& empty,
                     const std::shared_ptr<const ui::Picture>& full);
// A vertical slider in a rectangle of screen fractions, `max` at the top and `min` at the
// bottom: the moved value is written back into `value` and returned.
float VerticalSlider(float& value, float left, float top, float w, float h, float max, float min);
}  // namespace MyGUIHelper

}  // namespace fp

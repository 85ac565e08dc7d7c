/*
 * Turns the pointer hooks of the controls into value changes and events, and works out the screen
 * rectangles of their parts. A press reaches a control through PointerDown, PointerDrag and
 * PointerUp; these pass through SetValue, SetIsOn, Show or Hide, so dragging and calling from code
 * follow the same rules. The setters store the new state before firing, and stay silent when
 * nothing changed. Slider and Dropdown geometry has y growing upwards. Pictures live in one
 * registry shared by name.
 */
#include "platform/ui/controls.h"

#include <cmath>
#include <map>

#include "platform/render/live_list.h"
#include "platform/ui/canvas.h"

namespace fp::ui {

// ---------------------------------------------------------------------------------------------
// Picture

std::shared_ptr<Picture> Picture::Solid(std::string name, int width, int height, Color32 color) {
  // Negative sizes become 0 before the pixels are allocated, so pixels.size() equals width *
  // height here.
  auto p = std::make_shared<Picture>();
  p->name = std::move(name);
  p->width = std::max(0, width);
  p->height = std::max(0, height);
  p->pixels.assign(static_cast<size_t>(p->width) * static_cast<size_t>(p->height), color);
  return p;
}

namespace {
std::map<std::string, std::shared_ptr<const Picture>>& Registry() {
  static std::map<std::string, std::shared_ptr<const Picture>> pictures;
  return pictures;
}
}  // namespace

void Pictures::Register(std::shared_ptr<const Picture> picture) {
  if (!picture) return;
  // The name is read as the key before the assignment empties the pointer. An Image already
  // holding a replaced picture keeps the old one through its own share.
  Registry()[picture->name] = std::move(picture);
}

std::shared_ptr<const Picture> Pictures::Find(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

void Pictures::Clear() { Registry().clear(); }

// ---------------------------------------------------------------------------------------------
// TextAnchor

float HorizontalFraction(TextAnchor anchor) { return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f; }
// Both fractions rely on the enum running row by row, three to a row: MiddleRight is 5, so 5 % 3 =
// 2 gives 1.0 across and 5 / 3 = 1 gives 0.5 down. Reordering TextAnchor breaks them.
float VerticalFraction(TextAnchor anchor) { return static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f; }

// ---------------------------------------------------------------------------------------------
// Image

void Image::SetSprite(const std::string& pictureName) {
  sprite = Pictures::Find(pictureName);
  if (!sprite) Log::Warning("Image on " + gameObject()->name + " found no picture named " + pictureName);
}

bool Image::mirroredX() const { return transform()->lossyScale().x < 0.0f; }
bool Image::mirroredY() const { return transform()->lossyScale().y < 0.0f; }

// ---------------------------------------------------------------------------------------------
// Selectable

Graphic* Selectable::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

// The order of the tests is the priority: disabled hides pressed, and pressed hides hover. A press
// dragged off the control keeps the pressed tint until it is let go.
Color Selectable::currentTint() const {
  if (!interactable) return disabledColor;
  if (pressCount_ > 0) return pressedColor;
  if (hoverCount_ > 0) return highlightedColor;
  return normalColor;
}

// ---------------------------------------------------------------------------------------------
// Button

void Button::PointerUp(Vector2, bool over) {
  // Sliding off before letting go cancels the click, and a button disabled during the press does
  // not fire.
  if (over && interactable) onClick.Invoke();
}

// ---------------------------------------------------------------------------------------------
// Slider

float Slider::Constrain(float v) const {
  // Sorted, so that a range given backwards, such as 10 to 0, still clamps between 0 and 10.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValueWithoutNotify(float v) { value = Constrain(v); }

void Slider::SetValue(float v) {
  // Compared after constraining: with wholeNumbers and a value of 3, a drag to 3.2 rounds back to
  // 3 and fires nothing.
  const float next = Constrain(v);
  if (next == value) return;
  value = next;
  onValueChanged.Invoke(value);
}

float Slider::normalizedValue() const {
  if (minValue == maxValue) return 0.0f;
  return Mathf::InverseLerp(minValue, maxValue, value);
}

namespace {
// How far along the slider's direction a fraction lies (flipped for the reversed directions).
float Along(SliderDirection d, float t) {
  // The flip is its own inverse, so HandleRect uses it to go from fraction to position and
  // NormalizedAt to go back.
  return (d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom) ? 1.0f - t : t;
}
}  // namespace

Rect Slider::HandleRect(const Rect& r) const {
  // The handle travels the length less its own side, so it stays inside. A 200 x 20 slider at x =
  // 100 with fraction 0.25 puts it at 100 + 180 * 0.25 = 145, centre 155.
  const float t = Along(direction, normalizedValue());
  if (vertical()) {
    const float side = std::min(r.width, r.height);
    return {r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * t, side, side};
  }
  const float side = std::min(r.width, r.height);
  return {r.x + (r.width - side) * t, r.y + (r.height - side) * 0.5f, side, side};
}

Rect Slider::FillRect(const Rect& r) const {
  // The fill ends at the handle's centre, so it is half a handle long even at the low end.
  const Rect h = HandleRect(r);
  const Vector2 c = h.center();
  switch (direction) {
    case SliderDirection::LeftToRight:
      return {r.x, r.y, c.x - r.x, r.height};
    case SliderDirection::RightToLeft:
      return {c.x, r.y, r.xMax() - c.x, r.height};
    case SliderDirection::BottomToTop:
      return {r.x, r.y, r.width, c.y - r.y};
    case SliderDirection::TopToBottom:
      return {r.x, c.y, r.width, r.yMax() - c.y};
  }
  return r;
}

float Slider::NormalizedAt(const Rect& r, Vector2 p) const {
  // Undoes HandleRect: in a 200 x 20 slider at x = 100, a point at x = 155 gives (155 - 100 - 10)
  // / 180 = 0.25. The travel is 0 when the handle fills the slider's length, hence the tests
  // before dividing.
  const float side = std::min(r.width, r.height);
  float t;
  if (vertical()) {
    const float travel = r.height - side;
    t = travel > 0.0f ? (p.y - r.y - side * 0.5f) / travel : 0.0f;
  } else {
    const float travel = r.width - side;
    t = travel > 0.0f ? (p.x - r.x - side * 0.5f) / travel : 0.0f;
  }
  return Along(direction, Mathf::Clamp01(t));
}

void Slider::PointerDown(Vector2 p) {
  if (!interactable) return;
  const Rect r = ScreenRectOf(gameObject());
  const Rect h = HandleRect(r);
  // Grabbing the handle keeps it where the finger took it; a press on the track jumps there.
  grabOffset_ = h.Contains(p) ? p - h.center() : Vector2{};
  // With the handle's centre at 155 and a grab at 160, the offset of 5 is taken off again, so the
  // press alone does not move the value.
  SetNormalizedValue(NormalizedAt(r, p - grabOffset_));
}

void Slider::PointerDrag(Vector2 p) {
  if (!interactable) return;
  // Uses the offset set by PointerDown, which must come first. The rectangle is fetched anew each
  // time, so a slider that moves during the drag is still measured correctly.
  SetNormalizedValue(NormalizedAt(ScreenRectOf(gameObject()), p - grabOffset_));
}

// The release counts as a last move, even when it happens off the slider.
void Slider::PointerUp(Vector2 p, bool) { PointerDrag(p); }

// ---------------------------------------------------------------------------------------------
// Toggle

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  onValueChanged.Invoke(isOn);
}

Rect Toggle::BoxRect(const Rect& r) const {
  const float side = std::min(r.width, r.height);
  return {r.x, r.y + (r.height - side) * 0.5f, side, side};
}

void Toggle::PointerUp(Vector2, bool over) {
  if (over && interactable) SetIsOn(!isOn);
}

// ---------------------------------------------------------------------------------------------
// Dropdown

void Dropdown::OnEnable() { fp::detail::AddLive(this); }
void Dropdown::OnDisable() {
  // Closes the list, so a dropdown enabled again does not come back open.
  Hide();
  fp::detail::RemoveLive(this);
}
void Dropdown::OnDestroy() { fp::detail::RemoveLive(this); }

void Dropdown::SetValueWithoutNotify(int index) {
  // With three options, 7 becomes 2 and -1 becomes 0. No options gives 0, as the upper bound would
  // be -1.
  value = options.empty() ? 0 : Mathf::Clamp(index, 0, static_cast<int>(options.size()) - 1);
  RefreshShownValue();
}

void Dropdown::SetValue(int index) {
  const int before = value;
  SetValueWithoutNotify(index);
  // Compares the clamped index, so asking for 9 when the last entry is already chosen fires
  // nothing. The caption is refreshed before listeners run.
  if (value != before) onValueChanged.Invoke(value);
}

std::string Dropdown::shownText() const {
  // Both fields are public, so the options may have shrunk since the value was clamped.
  if (value < 0 || value >= static_cast<int>(options.size())) return {};
  return options[static_cast<size_t>(value)];
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText.get()) caption->text = shownText();
}

void Dropdown::Show() {
  if (interactable && !options.empty()) expanded_ = true;
}

void Dropdown::Hide() { expanded_ = false; }

Rect Dropdown::ItemRect(const Rect& r, int index) const {
  const float h = r.height;
  const float n = static_cast<float>(options.size());
  const Canvas* canvas = CanvasOf(gameObject());
  // Without a canvas the top is put exactly where a list above would end, so that side counts as
  // fitting. When neither side has room, the list goes below.
  const float screenTop = canvas ? canvas->screenSize().y : r.yMax() + h * n;
  // Below unless the list would leave the screen there and fits above.
  if (r.y - h * n >= 0.0f || r.yMax() + h * n > screenTop)
    return {r.x, r.y - h * static_cast<float>(index + 1), r.width, h};
  // Entry 0 stays on top: three entries of height 30 above a dropdown ending at y = 70 start at
  // 130, 100 and 70.
  return {r.x, r.yMax() + h * (n - 1.0f - static_cast<float>(index)), r.width, h};
}

void Dropdown::PointerUp(Vector2, bool over) {
  if (!over || !interactable) return;
  if (expanded_)
    Hide();
  else
    Show();
}

}  // namespace fp::ui

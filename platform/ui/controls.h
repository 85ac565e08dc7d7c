// The interface's elements: pictures, text labels, images, and the controls the pointer works
// (buttons, sliders, toggles, dropdowns).
//
// Drawing. Text and Image are Graphics: they draw their own rectangle. A control tints its
// target graphic (by default a Graphic on its own object) by its state: normal, hover, pressed,
// disabled. Slider, Toggle and Dropdown draw their own parts (track, box, list) as well, so a
// bare control is usable; Button draws a plain box only when it has no target graphic.
//
// Pointer. What the pointer hits is the topmost Graphic or control under it; the press then goes
// to the nearest interactable control on that object or above it (a label on a button presses
// the button). A hit with no control above still takes the pointer, so panels shield the scene.
//
// Sections: Picture · TextAnchor · Graphic, Text, Image · Selectable · Button · Slider · Toggle ·
// Dropdown
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace fp {
class UiSystem;
}

// The widget classes live in fp::ui and are all visible in fp too; fp::ui::Image and fp::Image
// are the same interface picture (the renderer's captured frame is FrameImage).
namespace fp::ui {

// ---------------------------------------------------------------------------------------------
// Picture: RGBA pixels for an Image or a GUI texture, rows from the top.
struct Picture {
  std::string name;  // for the log and the state dump
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;  // width * height, top row first
  // Bumped by whoever edits the pixels, so the drawing backend uploads them again.
  uint32_t version = 0;

  // A picture of one colour.
  static std::shared_ptr<Picture> Solid(std::string name, int width, int height, Color32 color);
};

// Pictures by name, shared by the scene builders and the drawing backend.
class Pictures {
 public:
  // Registers (or replaces) a picture under its name.
  static void Register(std::shared_ptr<const Picture> picture);
  // The picture of that name, or nullptr.
  static std::shared_ptr<const Picture> Find(const std::string& name);
  // Forgets every registered picture.
  static void Clear();
};

// ---------------------------------------------------------------------------------------------
// Where text sits in its rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
// 0 left, 0.5 centre, 1 right.
float HorizontalFraction(TextAnchor anchor);
// 0 top, 0.5 middle, 1 bottom (top-down, as text lines run).
float VerticalFraction(TextAnchor anchor);

// ---------------------------------------------------------------------------------------------
// Graphic: something an element draws in its rectangle.
class Graphic : public Component {
 public:
  FP_COMPONENT(Graphic)
  // Multiplied with whatever the graphic draws.
  Color color = Color::white();
  // Whether the pointer can hit it (and so be kept from the scene and from what lies below).
  bool raycastTarget = true;
};

// Text: a label; UTF-8, laid out and wrapped in its rectangle.
class Text : public Graphic {
 public:
  FP_COMPONENT(Text)
  Text() {
    raycastTarget = false;  // labels over the scene should not eat taps meant for it
    color = Color(0.196f, 0.196f, 0.196f, 1.0f);
  }
  // What the label shows, UTF-8.
  std::string text;
  // Glyph height in canvas units.
  float fontSize = 14.0f;
  // Where the text block sits in the rectangle.
  TextAnchor alignment = TextAnchor::UpperLeft;
  // Wrap lines at the rectangle's width (the alternative lets them run over).
  bool wrap = true;
  // When above 0, the label shrinks (down to this size) rather than run out of its rectangle:
  // for labels whose words are longer in some languages than in others.
  float minFontSize = 0.0f;
};

// Image: a picture stretched over the rectangle, or a plain colour when it has none.
class Image : public Graphic {
 public:
  FP_COMPONENT(Image)
  // The picture drawn; nullptr draws a rectangle of the colour.
  std::shared_ptr<const Picture> sprite;
  // Fraction shown from the left (or bottom when fillVertical), for bars and gauges.
  float fillAmount = 1.0f;
  bool fillVertical = false;
  // Looks a registered picture up by name; logs and clears the sprite when there is none.
  void SetSprite(const std::string& pictureName);
  // Horizontal or vertical mirror, from a negative scale of the transform.
  bool mirroredX() const;
  bool mirroredY() const;
};

// ---------------------------------------------------------------------------------------------
// Selectable: the common part of the controls: interactable flag, state tints, pointer state.
class Selectable : public Component {
 public:
  FP_COMPONENT(Selectable)
  // A control that is not interactable still takes the pointer but does nothing.
  bool interactable = true;
  // Tints of the target graphic by state.
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // The graphic tinted by state; empty means a Graphic on this object.
  Handle<Graphic> targetGraphic;
  // The keyboard or controller focus is on this control (whoever walks a screen's controls
  // sets it); the painter rings it.
  bool focused = false;
  // A screen's own controller walk sets `focused` on this control: while such a control can be
  // reached, the interface's own keyboard and pad focus stays off, so that one ring shows.
  bool walkedByScreen = false;

  // The graphic that is tinted, or nullptr.
  Graphic* target() const;
  // The tint for the current state.
  Color currentTint() const;
  // A pointer is over the control.
  bool isHovered() const { return hoverCount_ > 0; }
  // A pointer pressed the control and has not let go.
  bool isPressed() const { return pressCount_ > 0; }

  // --- pointer hooks, called by the interface system ---
  // A pointer went down on the control at a screen point.
  virtual void PointerDown(Vector2 /*screenPoint*/) {}
  // The pressing pointer moved.
  virtual void PointerDrag(Vector2 /*screenPoint*/) {}
  // The pressing pointer let go; over says whether it was still over this control.
  virtual void PointerUp(Vector2 /*screenPoint*/, bool /*over*/) {}

 private:
  friend class fp::UiSystem;
  int hoverCount_ = 0;
  int pressCount_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Button: fires onClick when a press is released over it.
class Button : public Selectable {
 public:
  FP_COMPONENT(Button)
  // Fired on the release of a press over the button.
  Event<> onClick;
  void PointerUp(Vector2 screenPoint, bool over) override;
};

// ---------------------------------------------------------------------------------------------
// Which way a slider's value grows.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// Slider: a value between minValue and maxValue, dragged by its handle.
class Slider : public Selectable {
 public:
  FP_COMPONENT(Slider)
  float minValue = 0.0f;
  float maxValue = 1.0f;
  // The current value; write it through SetValue so that listeners hear of it.
  float value = 0.0f;
  // Rounds values to whole numbers.
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  // Colours of the parts the slider draws.
  Color trackColor{0.3f, 0.3f, 0.3f, 0.8f};
  Color fillColor{0.85f, 0.85f, 0.85f, 1.0f};
  Color handleColor = Color::white();
  // Fired with the new value whenever SetValue changes it (also from dragging).
  Event<float> onValueChanged;

  // Clamps (and rounds for wholeNumbers), stores, and fires onValueChanged when it changed.
  void SetValue(float v);
  // The same without the event.
  void SetValueWithoutNotify(float v);
  // Value as a fraction 0..1 of the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t))); }
  bool vertical() const {
    return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  }

  // The handle's square in screen pixels for the slider's rectangle; it travels inside it.
  Rect HandleRect(const Rect& sliderRect) const;
  // The part of the track from the low end to the handle.
  Rect FillRect(const Rect& sliderRect) const;
  // The fraction of the range at which a handle centred on the point would sit.
  float NormalizedAt(const Rect& sliderRect, Vector2 screenPoint) const;

  void PointerDown(Vector2 screenPoint) override;
  void PointerDrag(Vector2 screenPoint) override;
  void PointerUp(Vector2 screenPoint, bool over) override;

 private:
  float Constrain(float v) const;
  Vector2 grabOffset_{};
};

// ---------------------------------------------------------------------------------------------
// Toggle: an on/off switch flipped by a click.
class Toggle : public Selectable {
 public:
  FP_COMPONENT(Toggle)
  // The current state; write it through SetIsOn so that listeners hear of it.
  bool isOn = false;
  // Shown only while on (a check mark); empty: the toggle draws its own box and check.
  Handle<Graphic> graphic;
  Color boxColor{0.9f, 0.9f, 0.9f, 1.0f};
  Color checkColor{0.2f, 0.2f, 0.2f, 1.0f};
  // Fired with the new state whenever it changes.
  Event<bool> onValueChanged;

  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn = on; }
  // The box the toggle draws: a square at the left of its rectangle.
  Rect BoxRect(const Rect& toggleRect) const;

  void PointerUp(Vector2 screenPoint, bool over) override;
};

// ---------------------------------------------------------------------------------------------
// Dropdown: one choice from a list of texts; a click opens the list, a click on an entry picks it.
class Dropdown : public Selectable {
 public:
  FP_COMPONENT(Dropdown)
  // The choices, UTF-8.
  std::vector<std::string> options;
  // Index of the chosen entry; write it through SetValue so that listeners hear of it.
  int value = 0;
  // A label that shows the chosen entry (kept up to date by RefreshShownValue); empty: the
  // dropdown draws the caption itself.
  Handle<Text> captionText;
  // Caption size in canvas units when the dropdown draws it.
  float fontSize = 14.0f;
  Color boxColor = Color::white();
  Color textColor{0.196f, 0.196f, 0.196f, 1.0f};
  Color listColor{0.95f, 0.95f, 0.95f, 1.0f};
  // Fired with the new index whenever it changes.
  Event<int> onValueChanged;

  // Clamps into the options, stores, refreshes the caption and fires when it changed.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // Puts the chosen entry's text into the caption label.
  void RefreshShownValue();
  // The chosen entry's text ("" with no options).
  std::string shownText() const;
  // The list of entries is open.
  bool isExpanded() const { return expanded_; }
  void Show();
  void Hide();

  // An entry's rectangle in the open list, in screen pixels: stacked below the dropdown, or
  // above it when they would run off the bottom of the screen.
  Rect ItemRect(const Rect& dropdownRect, int index) const;

  void PointerUp(Vector2 screenPoint, bool over) override;
  // Enabled dropdowns keep themselves on a list (the interface asks every frame for open ones).
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool expanded_ = false;
};

}  // namespace fp::ui

namespace fp {
using ui::Button;
using ui::Dropdown;
using ui::Graphic;
using ui::HorizontalFraction;
using ui::Image;
using ui::Picture;
using ui::Pictures;
using ui::Selectable;
using ui::Slider;
using ui::SliderDirection;
using ui::Text;
using ui::TextAnchor;
using ui::Toggle;
using ui::VerticalFraction;
}  // namespace fp

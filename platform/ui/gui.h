// The immediate-mode GUI pass: calls made inside Component::OnGUI draw labels, boxes, buttons,
// pictures, toolbars and vertical sliders for this frame only. Rectangles are in screen pixels
// from the top left (unlike the canvases). Each call is recorded; the drawing backend paints the
// last finished pass over the canvases, and headless runs keep the record for tests and the
// state dump. Buttons answer from the pointer: true once, on the release of a press that began
// over the same button. Calls outside a GUI pass draw nothing and answer as if untouched.
//
// Sections: GUIStyle · GuiItem · GUI · GUILayout
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/ui/controls.h"

namespace fp {

class UiSystem;

// ---------------------------------------------------------------------------------------------
// How GUI text looks.
struct GUIStyle {
  // Glyph height in pixels; 0 uses the default of 14.
  int fontSize = 0;
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color textColor = Color::white();
  // Space between the rectangle's edge and its text, pixels.
  float padding = 4.0f;
  bool wordWrap = false;

  // The size a GUI call draws with.
  float fontSizePx() const { return fontSize > 0 ? static_cast<float>(fontSize) : 14.0f; }
  // Defaults of each kind of item.
  static GUIStyle Label() { return {}; }
  static GUIStyle Box() { return {0, TextAnchor::UpperCenter, Color::white(), 4.0f, false}; }
  static GUIStyle Button() { return {0, TextAnchor::MiddleCenter, Color::white(), 4.0f, false}; }
};

// ---------------------------------------------------------------------------------------------
// What a GUI call drew.
enum class GuiItemKind { Label, Box, Button, Texture, Toolbar, VerticalSlider };

// One recorded GUI item.
struct GuiItem {
  GuiItemKind kind = GuiItemKind::Label;
  Rect rect;  // pixels from the top left
  std::string text;
  std::vector<std::string> options;  // toolbar entries
  int selected = -1;                 // toolbar: the chosen entry
  float value = 0.0f;                // slider: value, between top and bottom
  float top = 0.0f, bottom = 1.0f;
  GUIStyle style;
  std::shared_ptr<const Picture> picture;
  Color color = Color::white();  // GUI::color at the time of the call
  bool hot = false;              // held down by the pointer
  bool hover = false;            // the pointer is over it
};

// Name of a kind, for the state dump ("label", "toolbar", ...).
const char* GuiItemKindName(GuiItemKind kind);

// ---------------------------------------------------------------------------------------------
// GUI: rectangle-placed items.
class GUI {
 public:
  // Tint applied to everything drawn after it is set (reset to white at each pass).
  static Color color;

  // Text in a rectangle.
  static void Label(const Rect& rect, const std::string& text);
  static void Label(const Rect& rect, const std::string& text, const GUIStyle& style);
  // A framed panel with its text at the top.
  static void Box(const Rect& rect, const std::string& text);
  static void Box(const Rect& rect, const std::string& text, const GUIStyle& style);
  // A push button; true in the pass that sees the release of a press that began on it.
  static bool Button(const Rect& rect, const std::string& text);
  static bool Button(const Rect& rect, const std::string& text, const GUIStyle& style);
  // A picture stretched over the rectangle (nothing for a null picture).
  static void DrawTexture(const Rect& rect, const std::shared_ptr<const Picture>& picture);
  // A row of equal buttons, one chosen; returns the (possibly new) choice.
  static int Toolbar(const Rect& rect, int selected, const std::vector<std::string>& texts);
  static int Toolbar(const Rect& rect, int selected, const std::vector<std::string>& texts, const GUIStyle& style);
  // A vertical slider whose top end is `top` and bottom end `bottom`; returns the value.
  static float VerticalSlider(const Rect& rect, float value, float top, float bottom);

  // True while a GUI pass is being recorded.
  static bool inPass();

 private:
  friend class UiSystem;
  static void BeginPass(UiSystem* ui);
  static void EndPass();
  static GuiItem& RecordItem(GuiItemKind kind, const Rect& rect);
  // Records a text item (label or box) while a pass is running.
  static void RecordText(GuiItemKind kind, const Rect& rect, const std::string& text, const GUIStyle& style);
};

// ---------------------------------------------------------------------------------------------
// A size a layout item asks for (width or height, pixels); unset parts are measured.
struct GUILayoutOption {
  float width = -1.0f;
  float height = -1.0f;
};

// GUILayout: items placed one after another, down the screen from the top left, or across it
// inside BeginHorizontal/EndHorizontal. Sizes come from the text (or from Width/Height options).
class GUILayout {
 public:
  // Asks for a width.
  static GUILayoutOption Width(float w) { return {w, -1.0f}; }
  // Asks for a height.
  static GUILayoutOption Height(float h) { return {-1.0f, h}; }

  // Places the following items inside an area instead of the whole screen.
  static void BeginArea(const Rect& area);
  static void EndArea();
  // Items between these go left to right; the row then takes one step down.
  static void BeginHorizontal();
  static void EndHorizontal();
  // Items between these go top to bottom (the default at the top level).
  static void BeginVertical();
  static void EndVertical();
  // An empty gap along the current direction.
  static void Space(float pixels);

  static void Label(const std::string& text, std::initializer_list<GUILayoutOption> options = {});
  static void Label(const std::string& text, const GUIStyle& style,
                    std::initializer_list<GUILayoutOption> options = {});
  static void Box(const std::string& text, std::initializer_list<GUILayoutOption> options = {});
  static bool Button(const std::string& text, std::initializer_list<GUILayoutOption> options = {});
  static int Toolbar(int selected, const std::vector<std::string>& texts,
                     std::initializer_list<GUILayoutOption> options = {});
  static int Toolbar(int selected, const std::vector<std::string>& texts, const GUIStyle& style,
                     std::initializer_list<GUILayoutOption> options = {});

  // Spacing between items, pixels.
  static constexpr float kSpacing = 4.0f;
};

}  // namespace fp

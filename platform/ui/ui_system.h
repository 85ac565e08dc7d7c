// UiSystem: the interface toolkit's part of the frame. It routes the pointer and touches to
// the topmost control before any Update runs, takes named clicks and sets from input scripts,
// runs the immediate-mode GUI pass, and lists what the interface shows for tests and the state
// dump. Drawing is someone else's job (the ImGui painter in a window, nothing when headless); the
// state and the routing here are the same either way.
//
// Order of hit testing, topmost first: the rectangles the last GUI pass drew (buttons, boxes,
// toolbars, sliders), the list of an open dropdown, then canvases from the highest sortingOrder
// down (equal orders: the later-made canvas first), within a canvas the later sibling and the
// child before the parent. What the interface takes never reaches the scene: pointerOverUi()
// tells the pointer-on-collider delivery to hold back for the frame.
//
// Sections: UiNode · UiStateEntry · UiSystem
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"
#include "platform/input/input_script.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/gui.h"
#include "platform/ui/text_layout.h"

namespace fp {

// ---------------------------------------------------------------------------------------------
// One element to draw or hit, in drawing order.
struct UiNode {
  Component* element = nullptr;         // a Graphic or a Selectable
  Canvas* canvas = nullptr;             // the canvas it belongs to
  Rect rect;                            // screen pixels, origin bottom left
  Color tint = Color::white();          // state tint from the control it belongs to
  const Selectable* control = nullptr;  // the control whose face this graphic is, if any
};

// ---------------------------------------------------------------------------------------------
// One line of the interface's state: a canvas, a label, a slider, a toggle, a dropdown, or an
// item the last GUI pass drew.
struct UiStateEntry {
  std::string objectName;  // the object's name ("" for GUI items)
  // "canvas", "text", "slider", "toggle", "dropdown", "button", "image", or "gui-" + item kind.
  std::string kind;
  std::string value;     // canvas/toggle "on"/"off"; text; slider value; dropdown index
  std::string caption;   // dropdown: the chosen entry's text; GUI toolbar: the chosen text
  bool visible = false;  // drawn now (active, enabled, on a visible canvas)
  // Where a control (button, slider, toggle, dropdown, GUI item) is on the screen, in pixels from
  // the bottom left; empty for what the player cannot press.
  std::optional<Rect> rect;
  // A shown text (a label, a dropdown's caption, a GUI item's text): the room it is laid out in
  // and the block its lines cover there, both in pixels from the bottom left, with the font size
  // in pixels it is drawn at; empty for anything without text.
  std::optional<Rect> textBox;
  std::optional<Rect> textRect;
  float textSizePx = 0.0f;
  // A word of the text had to be split between lines: its place is too narrow for it.
  bool textSplit = false;
  // The control has the keyboard or controller focus.
  bool focused = false;
  // A dropdown's list is open.
  bool open = false;
};

// How a pointer event came about.
enum class PointerPhase { Down, Move, Up, Cancel };

// ---------------------------------------------------------------------------------------------
class UiSystem : public Subsystem, public ScriptUiTarget {
 public:
  // After the input (-100) and its feeders, before the pointer-on-collider delivery (which
  // must run later and ask pointerOverUi()).
  static constexpr int kOrder = -50;
  // The id of the mouse pointer; touches use their finger ids (0 and up).
  static constexpr int kMousePointer = -1;

  explicit UiSystem(World& world);
  ~UiSystem() override;
  int SubsystemOrder() const override { return kOrder; }

  // The interface system of a world, or nullptr.
  static UiSystem* Of(const World& world) { return world.GetSubsystem<UiSystem>(); }
  // True when the world's interface took the pointer this frame (false without an interface).
  static bool PointerTaken(const World& world);

  // --- screen ---
  // The size of the screen in pixels: the renderer's Screen size, which the window keeps
  // current, unless a fixed size was set (tests, headless layouts).
  Vector2 screenSize() const;
  // Fixes the screen size, no longer following Screen.
  void SetScreenSize(Vector2 pixels) {
    screen_ = pixels;
    followScreen_ = false;
  }

  // --- pointer ---
  // Reads the Input facade (pointer, or touches when there are any) unless disabled; tests that
  // feed PointerEvent directly may turn it off.
  bool readInput = true;
  // The whole interface is put away (photo mode): nothing of it is drawn and no pointer reaches
  // it. Back to false when the scene unloads.
  bool hidden = false;
  // The scene's own rules read the arrow keys, Space and the controller (driving): the keyboard
  // focus then moves only by Tab and Shift+Tab and presses with Return. Back to false when the
  // scene unloads.
  bool sceneTakesKeys = false;
  // One pointer event, delivered at once. Position in pixels, origin bottom left.
  void PointerEvent(Vector2 position, PointerPhase phase, int pointerId = kMousePointer);
  // The interface took a pointer this frame: pressed on it, dragging from it, or over it.
  bool pointerOverUi() const { return overUi_; }
  // Whether a point lies over something of the interface that takes the pointer.
  bool IsOverUi(Vector2 position) const;

  // --- lookup ---
  // Visible elements in drawing order (bottom first).
  std::vector<UiNode> Collect() const;
  // The control a press at this point would reach, or nullptr.
  Selectable* ControlAt(Vector2 position) const;
  // The first object of that name (or path) that carries a control of type T, visible first.
  template <class T>
  T* Find(std::string_view objectName) const {
    return dynamic_cast<T*>(FindControl(objectName, [](Selectable* s) { return dynamic_cast<T*>(s) != nullptr; }));
  }

  // --- keyboard and controller focus ---
  // On screens without a walk of their own, Tab and Shift+Tab step the focus through the
  // controls a press could reach in reading order, the arrows and the D-pad move it to the
  // nearest control that way (or move a focused slider, or step an open dropdown), and Return,
  // Space or the controller's A press it. Nothing is focused until one of those is used.
  Selectable* keyboardFocus() const { return focus_.get(); }

  // --- script target ---
  // Presses and releases the named control at its centre, as a real press would reach it.
  bool Click(std::string_view objectName, std::string& error) override;
  // A slider's value, a toggle's on/off (on, off, true, false, 1, 0), a dropdown's entry by
  // index or by text.
  bool Set(std::string_view objectName, std::string_view value, std::string& error) override;

  // --- immediate-mode GUI ---
  // The GUI pass is drawn over the canvases up to this sorting order and under the ones above
  // it, so that a scene's readouts stay under its panels, pop-ups and cards. Over every canvas
  // unless a scene lowers it; back to that when the scene unloads. Presses still reach the
  // pass's own controls first.
  static constexpr int kGuiOverEverything = std::numeric_limits<int>::max();
  int guiSortingOrder = kGuiOverEverything;
  // What the last finished GUI pass drew, in order.
  const std::vector<GuiItem>& guiItems() const { return guiDone_; }
  // Measures text (pixels) for GUI layout; the drawing backend installs its font's measure.
  // Headless runs use a fixed estimate so that layouts are deterministic.
  void SetTextMeasure(std::function<Vector2(std::string_view text, float fontSizePx)> measure);
  Vector2 MeasureText(std::string_view text, float fontSizePx) const;
  // A label laid out in its rectangle (screen pixels) as the painter draws it.
  ui::TextLayout LayOut(const Text& text, const Rect& rect) const;
  // A dropdown's chosen entry (`shown`, which the lines point into) laid out in the room its
  // arrow leaves it.
  ui::TextLayout LayOutCaption(const Dropdown& dropdown, const Rect& rect, std::string_view shown) const;
  // A dropdown's arrow is this share of its height wide on each side of its point.
  static constexpr float kDropdownArrow = 0.16f;
  // The room left of a dropdown's arrow for its caption, and the arrow's half width.
  static Rect DropdownCaptionRoom(const Dropdown& dropdown, const Rect& rect, float scale);

  // --- state ---
  // Every canvas, label, control and GUI item, in creation order.
  std::vector<UiStateEntry> Snapshot() const;

  // --- frame hooks ---
  void BeforeUpdate() override;
  void BeforeGUI() override;
  void AfterGUI() override;
  void SceneUnloading() override;

 private:
  friend class GUI;
  friend class GUILayout;
  struct Pointer {
    int id = kMousePointer;
    Vector2 position{};
    bool held = false;
    bool tracked = false;  // seen this frame (touches) or ever (mouse)
    Handle<Selectable> hovered;
    Handle<Selectable> pressed;  // the control this pointer pressed
    Handle<Dropdown> listOwner;  // pressed an entry of this dropdown's open list
    int listItem = -1;
    bool pressedUi = false;  // the press went to the interface (a control or a panel)
  };
  struct GuiEvent {
    PointerPhase phase;
    Vector2 position;  // top-left origin
  };

  Pointer& PointerFor(int id);
  void SetHovered(Pointer& p, Selectable* s);
  void Release(Pointer& p, Vector2 position, bool cancel);
  void ReadInput();
  void UpdateOverUi();
  bool OverGui(Vector2 position) const;
  // The interface as pointers hit it: taken once per input pass (and again after a click),
  // or afresh for every call outside one.
  const std::vector<UiNode>& HitNodes() const;
  // Drops the picture HitNodes keeps, unless an input pass is sharing it.
  void ForgetHitNodes() const;
  // IsOverUi and ControlAt on the picture HitNodes keeps.
  bool IsOverUiNow(Vector2 position) const;
  Selectable* ControlAtNow(Vector2 position) const;
  // The open dropdown's entry under the point; false when none.
  bool DropdownItemAt(Vector2 position, Dropdown*& owner, int& item) const;
  void CloseDropdowns(Dropdown* except = nullptr);
  Selectable* HandlerOf(const UiNode& node) const;
  Selectable* FindControl(std::string_view objectName, const std::function<bool(Selectable*)>& accept) const;
  // Active, enabled and on a visible canvas.
  static bool Visible(const Component* element);
  void Deliver(Vector2 position, PointerPhase phase, int pointerId, bool toCanvas, bool toGui);
  void CollectCanvas(Canvas* canvas, GameObject* object, std::vector<UiNode>& out) const;
  // The controls a press at their centre reaches, in reading order.
  std::vector<Selectable*> FocusCandidates() const;
  void SetFocus(Selectable* s);
  void StepFocus();
  // Presses the control at its centre, as a click of the pointer would.
  static void PressAtCentre(Selectable* s);

  World& world_;
  Vector2 screen_{1280.0f, 720.0f};
  bool followScreen_ = true;
  std::unordered_map<int, Pointer> pointers_;  // by pointer id
  mutable std::vector<UiNode> hitNodes_;
  mutable bool hitNodesValid_ = false;
  bool inInputPass_ = false;
  bool overUi_ = false;
  bool mouseSeen_ = false;
  Vector2 lastMouse_{};
  std::function<Vector2(std::string_view, float)> measure_;
  Handle<Selectable> focus_;  // the keyboard or controller focus, when this system set it

  // GUI pass state.
  std::vector<GuiItem> guiDraw_;     // being recorded
  std::vector<GuiItem> guiDone_;     // last finished pass
  std::vector<GuiEvent> guiEvents_;  // primary pointer events since the last pass
  Vector2 guiPointer_{};             // primary pointer, top-left origin
  bool guiHeld_ = false;
  int guiHot_ = 0;       // id of the GUI control holding the press
  int guiHotCell_ = -1;  // toolbar entry holding the press
  int guiNextId_ = 0;
};

}  // namespace fp

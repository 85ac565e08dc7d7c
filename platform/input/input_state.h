// InputState: what the players' devices did, frame by frame; the Input facade reads it.
//
// Feeding and frames. Backends (the SDL window, an input script, a test) call the feed
// functions at any time; what they feed waits until the next BeginFrame, which applies it all at
// once. A press fed before frame N therefore reads as "down" during frame N only and as "held"
// from frame N until the frame its release is applied; the release reads as "up" in that frame.
// A release of a control pressed in the same batch is kept for the next frame (with everything
// fed after it on the same control), so that a tap shorter than a frame is still seen held once.
//
// The primary pointer button is pressed by the mouse's primary button or by any touch; the
// pointer follows the first touch, so pointer-driven rules work with fingers.
//
// Sections: InputState · InputSubsystem
#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_map.h"
#include "platform/input/keys.h"

namespace fp {

// ---------------------------------------------------------------------------------------------
class InputState {
 public:
  // Mouse buttons tracked: primary, secondary, middle.
  static constexpr int kMouseButtons = 3;

  explicit InputState(InputMap map = InputMap::Default());
  ~InputState();
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;

  // The state the Input facade reads; null when none exists.
  static InputState* Current();
  // Makes this the state the Input facade reads.
  void MakeCurrent();

  // --- feed (applied at the next BeginFrame) ---
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  // Pointer position in pixels, origin bottom left.
  void PointerMove(Vector2 position);
  // Mouse button 0 primary, 1 secondary, 2 middle; others are ignored.
  void PointerDown(int button);
  void PointerUp(int button);
  // Wheel movement in notches, away from the player positive.
  void Scroll(float notches);
  void TouchBegin(int fingerId, Vector2 position);
  void TouchMove(int fingerId, Vector2 position);
  void TouchEnd(int fingerId, Vector2 position);
  // The system took the touch away (a call came in, a gesture was recognised).
  void TouchCancel(int fingerId);
  // Controllers are told apart by the backend's id; a disconnect releases its buttons.
  void ControllerConnected(int controllerId);
  void ControllerDisconnected(int controllerId);
  void ControllerButtonDown(int controllerId, ControllerButton button);
  void ControllerButtonUp(int controllerId, ControllerButton button);
  // Sticks -1..1 with right and up positive; triggers 0..1.
  void ControllerAxisMotion(int controllerId, ControllerAxis axis, float value);
  // Presses a named button directly (input scripts), whatever its bindings.
  void NamedButtonDown(std::string_view name);
  void NamedButtonUp(std::string_view name);
  // Holds a named axis at a value until set again (0 lets the bindings speak again).
  void SetNamedAxis(std::string_view name, float value);

  // --- frame ---
  // Ends the previous frame's "this frame" flags and applies everything fed since.
  void BeginFrame();
  // Events fed and not yet applied.
  std::size_t pendingCount() const { return pending_.size(); }

  // --- reads (what the current frame sees) ---
  bool GetKeyDown(KeyCode key) const;
  bool GetKey(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  // A key or mouse button went down this frame.
  bool anyKeyDown() const;
  Vector2 mousePosition() const { return pointer_; }
  // Pointer movement since the previous frame, pixels.
  Vector2 mouseDelta() const { return pointer_ - pointerAtFrameStart_; }
  // Wheel notches this frame.
  float scrollDelta() const { return scroll_; }
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonUp(int button) const;
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // The touch at index, in the order the fingers went down; a default touch out of range.
  Touch GetTouch(int index) const;
  // Named buttons and axes; an unknown name logs one warning and reads false or 0.
  bool GetButtonDown(std::string_view name) const;
  bool GetButton(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  float GetAxis(std::string_view name) const;
  bool anyControllerConnected() const { return !controllers_.empty(); }
  int controllerCount() const { return static_cast<int>(controllers_.size()); }

  // --- rumble (out to the controllers) ---
  // The last rumble asked for, whether or not a controller could play it.
  struct RumbleRequest {
    float strength = 0.0f;  // 0 to 1
    float seconds = 0.0f;
    int count = 0;  // rumbles asked for since the state was made
  };
  void Rumble(float strength, float seconds);
  const RumbleRequest& lastRumble() const { return lastRumble_; }
  // Where rumbles go: the window backend's controllers; none in headless runs.
  void SetRumbleOutput(std::function<void(float strength, float seconds)> output) { rumbleOutput_ = std::move(output); }

  const InputMap& map() const { return map_; }
  // Replaces the map; named states restart from "nothing held".
  void SetMap(InputMap map);

  // One fed event as it is applied at the start of a frame (what a recording writes down).
  enum class EventType {
    KeyDown,
    KeyUp,
    PointerMove,
    PointerDown,
    PointerUp,
    Scroll,
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    ControllerConnected,
    ControllerDisconnected,
    ControllerButtonDown,
    ControllerButtonUp,
    ControllerAxis,
    NamedDown,
    NamedUp,
    NamedAxis
  };
  struct Event {
    EventType type;
    int id = 0;    // finger or controller id, mouse button
    int code = 0;  // key, controller button or axis
    Vector2 position{};
    float value = 0.0f;
    std::string name;
  };
  // Called with every event as it is applied (in BeginFrame), in order; empty: nobody listens.
  void SetApplyObserver(std::function<void(const Event&)> observer) { observer_ = std::move(observer); }

 private:
  struct Edge {
    bool held = false, down = false, up = false;
    void Press() {
      if (!held) held = down = true;
    }
    void Release() {
      if (held) {
        held = false;
        up = true;
      }
    }
  };
  struct TouchRecord {
    int fingerId;
    Vector2 position, atFrameStart;
    TouchPhase phase;
  };
  struct Controller {
    std::array<bool, static_cast<size_t>(ControllerButton::Count)> buttons{};
    std::array<float, static_cast<size_t>(ControllerAxis::Count)> axes{};
  };

  void Feed(EventType type, int id = 0, int code = 0, Vector2 position = {}, float value = 0.0f, std::string name = {});
  static std::string Channel(const Event& e);
  static bool IsPress(EventType t);
  static bool IsRelease(EventType t);
  void Apply(const Event& e);
  void UpdatePrimary();
  TouchRecord* FindTouch(int fingerId);
  void IndexTouches();
  bool BindingHeld(const ButtonBinding& b) const;
  float BindingValue(const AxisBinding& b) const;
  bool NamedHeldNow(const std::string& name) const;
  void WarnUnknown(std::string_view kind, std::string_view name) const;

  InputMap map_;
  std::vector<Event> pending_;
  std::array<Edge, static_cast<size_t>(KeyCode::Count)> keys_{};
  std::array<Edge, kMouseButtons> mouse_{};  // raw mouse buttons
  Edge primary_;                             // mouse button 0 or any touch
  Vector2 pointer_{}, pointerAtFrameStart_{};
  float scroll_ = 0.0f;
  std::vector<TouchRecord> touches_;
  std::unordered_map<int, size_t> touchIndex_;  // finger id -> its place in touches_
  int liveTouches_ = 0;                         // touches not ended or cancelled
  std::map<int, Controller> controllers_;
  std::set<std::string, std::less<>> namedPressed_;      // pressed by a script
  std::map<std::string, float, std::less<>> namedAxes_;  // held by a script
  std::map<std::string, Edge, std::less<>> named_;       // evaluated at BeginFrame
  mutable std::set<std::string, std::less<>> warned_;
  std::function<void(const Event&)> observer_;
  RumbleRequest lastRumble_;
  std::function<void(float, float)> rumbleOutput_;
};

// ---------------------------------------------------------------------------------------------
// InputSubsystem: the world's input; applies the fed input first thing in every frame and makes
// its state the one the Input facade reads. Feeders that run in BeginFrame (the input script
// player) order themselves before it.
class InputSubsystem : public Subsystem {
 public:
  // Runs before every other BeginFrame except the feeders'.
  static constexpr int kOrder = -100;

  explicit InputSubsystem(InputMap map = InputMap::Default());
  int SubsystemOrder() const override { return kOrder; }
  void BeginFrame() override;
  InputState& state() { return state_; }

 private:
  InputState state_;
};

}  // namespace fp

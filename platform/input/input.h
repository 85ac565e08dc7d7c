// Input: keys, pointer, touches, named buttons and axes, game controllers; as game rules read
// them during a frame. Fed once per frame (before anything else runs) by the window backend or
// by an input script in headless runs.
//
// Pointer and touch positions are in pixels with the origin at the bottom left of the screen.
#pragma once

#include <string_view>

#include "platform/math/vector.h"

namespace fp {

// Key codes the game uses (more may be added; values are ours, not any backend's).
enum class KeyCode {
  None = 0,
  Escape,
  Home,
  Space,
  Return,
  Backspace,
  Tab,
  LeftControl,
  RightControl,
  LeftShift,
  RightShift,
  LeftAlt,
  RightAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  PageUp,
  PageDown,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Delete,
  Count
};

// The life of one touch.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame.
struct Touch {
  int fingerId = 0;
  Vector2 position{};       // pixels, origin bottom left
  Vector2 deltaPosition{};  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

// Input: static views of the current input state.
class Input {
 public:
  static bool GetKeyDown(KeyCode key);  // went down this frame
  static bool GetKey(KeyCode key);      // held
  static bool GetKeyUp(KeyCode key);    // went up this frame
  static bool anyKeyDown();

  static Vector2 mousePosition();
  // Button 0 primary, 1 secondary, 2 middle. A touch also presses button 0.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);

  static int touchCount();
  static Touch GetTouch(int index);

  // Named buttons and axes of the input map ("Fire1".."Fire9", "Horizontal", "Mouse X", ...).
  static bool GetButtonDown(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static float GetAxis(std::string_view name);
  // True when at least one game controller is connected.
  static bool anyControllerConnected();
  // Shakes every connected game controller that can: `strength` 0 to 1 for `seconds`. A
  // controller without a motor stays still and nothing is said about it.
  static void Rumble(float strength, float seconds);
};

}  // namespace fp

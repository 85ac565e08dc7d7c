// Input scripts: timed input for headless runs and tests.
//
// One event a line, `TIME ACTION ARGS`, TIME in seconds of game time (not decreasing from line to
// line); `#` starts a comment; a token with spaces goes in double quotes. Actions:
//   key NAME                    down this frame, up the next
//   keydown NAME / keyup NAME
//   button NAME down|up         a named button of the input map ("Fire1", "MouseClick")
//   axis NAME VALUE             holds a named axis ("Horizontal", "Mouse X") until set again
//   pointer down|move|up X Y [BUTTON]   pixels, origin bottom left; BUTTON 0 (default), 1 or 2
//   touch begin|move|end ID X Y
//   click OBJECTNAME            press and release on the interface control of that object
//   set OBJECTNAME VALUE        a slider's value, a toggle's state, a dropdown's entry
//   scroll NOTCHES              the mouse wheel (positive away from the player)
//   controller ID connect|disconnect
//   controller ID button NAME down|up    a game controller's own button ("A", "DPadUp")
//   controller ID axis NAME VALUE        a stick or trigger ("LeftX", "TriggerRight"), -1..1
//   frame SECONDS               a recording's frame length: a replay steps exactly these frames
// Names of buttons and axes may be written without quotes ("axis Mouse X 0.5").
//
// Sections: InputScript and its parser · ScriptUiTarget · InputScriptPlayer
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input_map.h"
#include "platform/input/input_state.h"

namespace fp {

// ---------------------------------------------------------------------------------------------
// What one line asks for.
enum class ScriptAction {
  Key,
  KeyDown,
  KeyUp,
  Button,
  Axis,
  Pointer,
  Touch,
  Click,
  Set,
  Scroll,
  ControllerConnect,
  ControllerDisconnect,
  ControllerButton,
  ControllerAxis,
  Frame
};

// The stage of a pointer or touch event: pointer down/move/up, touch begin/move/end.
enum class ScriptStage { Down, Move, Up };

// One event of a script.
struct ScriptEvent {
  double Time = 0.0;  // seconds of game time
  int Line = 0;       // line in the file, from 1
  ScriptAction Action = ScriptAction::Key;
  KeyCode Key = KeyCode::None;            // key actions
  std::string Name;                       // button, axis or object name
  bool Down = false;                      // button: down or up
  float Value = 0.0f;                     // axis value
  ScriptStage Stage = ScriptStage::Down;  // pointer and touch
  int Id = 0;                             // touch finger id; pointer button; controller id
  int Code = 0;                           // controller button or axis
  Vector2 Position{};                     // pointer and touch, pixels
  std::string Text;                       // set: the value as written
};

// The latest time a script may name, in seconds of game time (about eleven and a half days).
inline constexpr double kLatestScriptTime = 1e6;
// The largest script file read, and the longest line, in bytes.
inline constexpr std::size_t kLargestScript = 64u << 20;
inline constexpr std::size_t kLongestScriptLine = 4096;

// A parsed script.
struct InputScript {
  std::string File;                 // as given, for messages
  std::vector<ScriptEvent> Events;  // in time order
};

// Parses a script's text. On a malformed line returns false with error "FILE:LINE: message".
// Button and axis names are checked against the map.
bool ParseInputScript(std::string_view text, std::string_view fileName, InputScript& out, std::string& error,
                      const InputMap& map = InputMap::Default());
// Reads and parses a script file; an unreadable file gives "FILE: message".
bool LoadInputScript(const std::filesystem::path& file, InputScript& out, std::string& error,
                     const InputMap& map = InputMap::Default());

// ---------------------------------------------------------------------------------------------
// ScriptUiTarget: the interface toolkit's side of `click` and `set`. Both are called during the
// frame's input phase; the toolkit delivers them the way a real press would reach the control.
class ScriptUiTarget {
 public:
  virtual ~ScriptUiTarget() = default;
  // Presses and releases the control of the named object; false with a reason when it cannot.
  virtual bool Click(std::string_view objectName, std::string& error) = 0;
  // Sets a slider's value, a toggle's state or a dropdown's entry from the written value.
  virtual bool Set(std::string_view objectName, std::string_view value, std::string& error) = 0;
};

// ---------------------------------------------------------------------------------------------
// InputScriptPlayer: feeds each event once the world's game time has reached it, at the start
// of the frame, before the input subsystem applies what was fed. Time scale applies: a paused
// game holds the script. A click or set that fails logs a warning naming the line and the run
// goes on.
class InputScriptPlayer : public Subsystem {
 public:
  InputScriptPlayer(World& world, InputScript script, InputState& target, ScriptUiTarget* ui = nullptr);
  int SubsystemOrder() const override { return InputSubsystem::kOrder - 10; }
  void BeginFrame() override;

  // The toolkit that takes clicks and sets; may be set after construction.
  void SetUiTarget(ScriptUiTarget* ui) { ui_ = ui; }
  // Called with every click and set as it is played (a recording writes them down).
  void SetUiObserver(std::function<void(const ScriptEvent&)> observer) { uiObserver_ = std::move(observer); }
  // True once every event has been fed.
  bool finished() const { return next_ >= script_.Events.size(); }
  // Game time of the last event (0 for an empty script), so a run can last long enough.
  double duration() const { return script_.Events.empty() ? 0.0 : script_.Events.back().Time; }
  // Every warning about an event that could not act (clicks and sets that failed), in order.
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  void Play(const ScriptEvent& e);
  // What a press of this event holds down ("" for an event that presses nothing).
  static std::string PressChannel(const ScriptEvent& e);
  std::string Where(const ScriptEvent& e) const;

  World& world_;
  InputScript script_;
  InputState& target_;
  ScriptUiTarget* ui_;
  std::function<void(const ScriptEvent&)> uiObserver_;
  std::size_t next_ = 0;
  std::vector<std::string> failures_;
};

}  // namespace fp

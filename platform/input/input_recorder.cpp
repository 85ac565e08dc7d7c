/*
 * Turns the events an input state applies into timed lines of script text. Attach registers a
 * callback that leads to Write, which formats an event and passes it to Line. A pointer move is
 * held back in pointer_ until a press or release absorbs it, or until another kind of event, a
 * click or set, the end of the frame or Close writes it out. The first failure is kept in problem_
 * and decides what ok() reports.
 */
#include "platform/input/input_recorder.h"

#include <cerrno>
#include <cstring>

namespace fp {

namespace {

// Shortest text that reads back to the same float.
std::string Number(double v) {
  char buffer[40];
  // Nine significant digits bring a float back unchanged: 0.1f is written as 0.100000001.
  std::snprintf(buffer, sizeof buffer, "%.9g", v);
  return buffer;
}

std::string TimeText(double t) {
  char buffer[40];
  // Rounds to the microsecond, so 1/60 becomes 0.016667, slightly late. The script player's slack
  // of 1e-6 s covers that error, which is at most half a microsecond.
  std::snprintf(buffer, sizeof buffer, "%.6f", t);
  return buffer;
}

std::string Position(Vector2 p) { return Number(p.x) + " " + Number(p.y); }

// A name or value as one token of a script line: quoted when it holds a blank or a quote mark
// would start it.
std::string Token(const std::string& text) {
  // An empty text needs the quotes too, or the token would vanish from the line; a bare `#` would
  // cut the line short.
  const bool plain = !text.empty() && text.find_first_of(" \t\"#") == std::string::npos;
  return plain ? text : "\"" + text + "\"";
}

}  // namespace

InputRecorder::InputRecorder(const std::filesystem::path& file, const std::vector<std::string>& header) {
  file_ = std::fopen(file.c_str(), "wb");
  if (!file_) {
    problem_ = file.string() + ": " + std::strerror(errno);
    return;
  }
  for (const std::string& line : header) Line("# " + line);
}

InputRecorder::~InputRecorder() { Close(); }

// The callback keeps `this` and the clock's address, so both must outlive the last event the state
// applies.
void InputRecorder::Attach(InputState& state, const double& clock) {
  clock_ = &clock;
  state.SetApplyObserver([this](const InputState::Event& e) { Write(e); });
}

void InputRecorder::Line(const std::string& text) {
  if (!file_) return;
  if (std::fputs(text.c_str(), file_) < 0 || std::fputc('\n', file_) < 0)
    if (problem_.empty()) problem_ = std::string("writing the recording failed: ") + std::strerror(errno);
}

// Several moves in one frame leave one line, with the last position and the time of the latest
// event.
void InputRecorder::FlushMove() {
  if (!moveWaiting_) return;
  moveWaiting_ = false;
  Line(TimeText(eventTime_) + " pointer move " + Position(pointer_));
}

void InputRecorder::WriteUiAction(const ScriptEvent& e) {
  // Other actions go to the input state, whose applied events arrive through Write.
  if (e.Action != ScriptAction::Click && e.Action != ScriptAction::Set) return;
  FlushMove();
  const std::string at = TimeText(clock_ ? *clock_ : 0.0) + " ";
  if (e.Action == ScriptAction::Click)
    Line(at + "click " + Token(e.Name));
  else
    Line(at + "set " + Token(e.Name) + " " + Token(e.Text));
}

void InputRecorder::Write(const InputState::Event& e) {
  using T = InputState::EventType;
  // The events of a frame are applied at its start, after the clock has moved on.
  eventTime_ = clock_ ? *clock_ : 0.0;
  const std::string at = TimeText(eventTime_) + " ";
  switch (e.type) {
    case T::PointerMove:
      pointer_ = e.position;
      moveWaiting_ = true;
      return;
    case T::PointerDown:
    case T::PointerUp:
      moveWaiting_ = false;  // a press carries its position
      Line(at + "pointer " + (e.type == T::PointerDown ? "down " : "up ") + Position(pointer_) + " " +
           std::to_string(e.id));
      return;
    default:
      break;
  }
  // The waiting move goes out first, so that the replay has the pointer in place before this
  // event.
  FlushMove();
  switch (e.type) {
    case T::KeyDown:
      Line(at + "keydown " + std::string(KeyName(static_cast<KeyCode>(e.code))));
      break;
    case T::KeyUp:
      Line(at + "keyup " + std::string(KeyName(static_cast<KeyCode>(e.code))));
      break;
    case T::Scroll:
      Line(at + "scroll " + Number(e.value));
      break;
    case T::TouchBegin:
      Line(at + "touch begin " + std::to_string(e.id) + " " + Position(e.position));
      break;
    case T::TouchMove:
      Line(at + "touch move " + std::to_string(e.id) + " " + Position(e.position));
      break;
    case T::TouchEnd:
    // The script format has one word for a finger leaving, so a cancelled touch is recorded as an
    // end.
    case T::TouchCancel:
      Line(at + "touch end " + std::to_string(e.id) + " " + Position(e.position));
      break;
    case T::ControllerConnected:
      Line(at + "controller " + std::to_string(e.id) + " connect");
      break;
    case T::ControllerDisconnected:
      Line(at + "controller " + std::to_string(e.id) + " disconnect");
      break;
    case T::ControllerButtonDown:
    case T::ControllerButtonUp:
      Line(at + "controller " + std::to_string(e.id) + " button " +
           std::string(ControllerButtonName(static_cast<ControllerButton>(e.code))) +
           (e.type == T::ControllerButtonDown ? " down" : " up"));
      break;
    case T::ControllerAxis:
      Line(at + "controller " + std::to_string(e.id) + " axis " +
           std::string(ControllerAxisName(static_cast<ControllerAxis>(e.code))) + " " + Number(e.value));
      break;
    case T::NamedDown:
      Line(at + "button \"" + e.name + "\" down");
      break;
    case T::NamedUp:
      Line(at + "button \"" + e.name + "\" up");
      break;
    case T::NamedAxis:
      Line(at + "axis \"" + e.name + "\" " + Number(e.value));
      break;
    default:
      break;
  }
}

void InputRecorder::EndFrame(double time, float seconds) {
  FlushMove();
  Line(TimeText(time) + " frame " + Number(seconds));
}

// Buffered text may reach the disk only in fclose, so a full disk can show up here first. A second
// call, such as the destructor's, finds file_ null and just repeats the result.
bool InputRecorder::Close() {
  if (!file_) return ok();
  FlushMove();
  if (std::fclose(file_) != 0 && problem_.empty())
    problem_ = std::string("closing the recording failed: ") + std::strerror(errno);
  file_ = nullptr;
  return ok();
}

}  // namespace fp

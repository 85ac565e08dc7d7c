/*
 * Parses input scripts and plays them back into an input state. LoadInputScript reads a file up to
 * a size cap and passes the text to ParseInputScript, which tokenizes each line, checks that times
 * do not run backwards and has ParseAction fill one ScriptEvent. The caller's script is replaced
 * only when the whole text parses. InputScriptPlayer then walks the events in order: BeginFrame,
 * called once per frame after the world's clock has advanced, sends the due ones to the input
 * state, or to the interface for click and set. A failed click or set is noted in failures_ and
 * play goes on.
 */
#include "platform/input/input_script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/log.h"

namespace fp {

namespace {

// A message quoting the script shows its bytes safely on a terminal: control bytes and bytes
// that are not UTF-8 come out as \xNN, so a binary file cannot garble or drive the terminal.
std::string Printable(std::string_view text) {
  std::string out;
  static constexpr char kHex[] = "0123456789abcdef";
  // Two hex digits, high half first: byte 0x1b gives 1 and 11, written as \x1b.
  auto escape = [&](unsigned char b) {
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
  };
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '\t' || (b >= 0x20 && b < 0x7f)) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // The lead byte tells how many continuation bytes must follow: 0xC3 needs 1, 0xE2 needs 2,
    // 0xF0 needs 3. A stray continuation byte such as 0x80 gives -1 and is escaped.
    const int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // 0xC0 and 0xC1 match the two-byte pattern but cannot start valid UTF-8, hence the lower limit
    // of 0xC2.
    bool whole = extra > 0 && b >= 0xC2;
    for (int k = 1; whole && k <= extra; ++k)
      whole = i + static_cast<size_t>(k) < text.size() &&
              (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0xC0) == 0x80;
    if (whole) {
      out.append(text.substr(i, static_cast<size_t>(extra) + 1));
      i += static_cast<size_t>(extra) + 1;
    } else {
      // Just this one byte is consumed, so the next is judged afresh: 0xC3 followed by `A` comes
      // out as \xc3A, with the letter kept.
      escape(b);
      ++i;
    }
  }
  return out;
}

// Splits a line into tokens; double quotes group, `#` outside quotes ends the line.
bool Tokenize(std::string_view line, std::vector<std::string>& out, std::string& error) {
  std::string current;
  // inToken is separate from `current` being non-empty, so that `""` still yields a token, an
  // empty one. Quotes may also sit inside a token: `a"b c"d` gives the single token `ab cd`.
  bool inQuotes = false, inToken = false;
  for (char c : line) {
    if (inQuotes) {
      if (c == '"')
        inQuotes = false;
      else
        current += c;
      continue;
    }
    // This holds in the middle of a token as well: `a#b` gives `a`.
    if (c == '#') break;
    if (c == '"') {
      inQuotes = inToken = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (inToken) out.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is emptied before the next token
      // starts.
      current.clear();
      inToken = false;
    } else {
      current += c;
      inToken = true;
    }
  }
  // Each line is tokenized on its own, so a quote cannot run on into the next one.
  if (inQuotes) {
    error = "unclosed quote";
    return false;
  }
  if (inToken) out.push_back(std::move(current));
  return true;
}

bool ParseNumber(const std::string& token, double& value) {
  const char* end = token.data() + token.size();
  auto [ptr, ec] = std::from_chars(token.data(), end, value);
  // The whole token must be used up, which turns down `12abc`. from_chars also reads `inf` and
  // `nan`, so the finite check keeps those out of times, positions and values; the range checks of
  // the callers rely on it.
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool ParseInt(const std::string& token, int& value) {
  const char* end = token.data() + token.size();
  auto [ptr, ec] = std::from_chars(token.data(), end, value);
  // `1.5` stops at the point and is refused; a number too large for int sets ec.
  return ec == std::errc() && ptr == end;
}

// Joins the tokens from `from` up to but not including `to`, with one space between them, so a run
// of blanks in an unquoted name shrinks to one.
std::string Join(const std::vector<std::string>& tokens, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) out += (i > from ? " " : "") + tokens[i];
  return out;
}

// The body of one line after its time; fills e or says what is wrong.
bool ParseAction(const std::vector<std::string>& t, const InputMap& map, ScriptEvent& e, std::string& error) {
  // t[0] is the time and t[1] the action, so the caller must pass at least two tokens; with fewer,
  // the unsigned subtraction for argc would wrap. Keywords ignore case, while button and axis
  // names are looked up in the map exactly as written.
  const std::string action = AsciiLower(t[1]);
  const size_t argc = t.size() - 2;
  auto expect = [&](size_t n, const char* usage) {
    if (argc == n) return true;
    error = std::string("expected `") + usage + "`";
    return false;
  };
  auto key = [&](ScriptAction a, const char* usage) {
    if (!expect(1, usage)) return false;
    auto k = ParseKeyName(t[2]);
    if (!k) {
      error = "unknown key \"" + t[2] + "\"";
      return false;
    }
    e.Action = a;
    e.Key = *k;
    return true;
  };
  // Reads t[at] and t[at + 1] unchecked, so the argument count has to be verified before this is
  // called.
  auto position = [&](size_t at, const char* usage) {
    double x, y;
    if (!ParseNumber(t[at], x) || !ParseNumber(t[at + 1], y)) {
      error = std::string("bad position \"") + t[at] + " " + t[at + 1] + "\" in `" + usage + "`";
      return false;
    }
    e.Position = {static_cast<float>(x), static_cast<float>(y)};
    return true;
  };

  if (action == "key") return key(ScriptAction::Key, "key NAME");
  if (action == "keydown") return key(ScriptAction::KeyDown, "keydown NAME");
  if (action == "keyup") return key(ScriptAction::KeyUp, "keyup NAME");

  if (action == "button") {
    // With fewer than two arguments expect(2) cannot succeed; it is called to set the usage
    // message and return false. The axis and pointer branches use the same shortcut.
    if (argc < 2) return expect(2, "button NAME down|up");
    const std::string stage = AsciiLower(t.back());
    if (stage != "down" && stage != "up") {
      error = "button needs down or up, got \"" + t.back() + "\"";
      return false;
    }
    e.Action = ScriptAction::Button;
    e.Name = Join(t, 2, t.size() - 1);
    e.Down = stage == "down";
    // Looking the name up now reports a misspelling with its line number before anything is
    // played.
    if (!map.Button(e.Name)) {
      error = "unknown button \"" + e.Name + "\"";
      return false;
    }
    return true;
  }
  if (action == "axis") {
    if (argc < 2) return expect(2, "axis NAME VALUE");
    double v;
    if (!ParseNumber(t.back(), v)) {
      error = "bad axis value \"" + t.back() + "\"";
      return false;
    }
    e.Action = ScriptAction::Axis;
    // The value is the last token and whatever lies between is the name, so names with spaces need
    // no quotes: in `1 axis Mouse X 0.5` tokens 2 and 3 join to "Mouse X" and 0.5 is the value.
    e.Name = Join(t, 2, t.size() - 1);
    e.Value = static_cast<float>(v);
    if (!map.Axis(e.Name)) {
      error = "unknown axis \"" + e.Name + "\"";
      return false;
    }
    return true;
  }
  if (action == "pointer") {
    if (argc != 3 && argc != 4) return expect(3, "pointer down|move|up X Y [BUTTON]");
    const std::string stage = AsciiLower(t[2]);
    if (stage == "down")
      e.Stage = ScriptStage::Down;
    else if (stage == "move")
      e.Stage = ScriptStage::Move;
    else if (stage == "up")
      e.Stage = ScriptStage::Up;
    else {
      error = "pointer needs down, move or up, got \"" + t[2] + "\"";
      return false;
    }
    if (!position(3, "pointer down|move|up X Y [BUTTON]")) return false;
    // Without a fourth argument the button is 0.
    e.Id = 0;
    if (argc == 4 && (!ParseInt(t[5], e.Id) || e.Id < 0 || e.Id >= InputState::kMouseButtons)) {
      error = "pointer button must be 0, 1 or 2, got \"" + t[5] + "\"";
      return false;
    }
    e.Action = ScriptAction::Pointer;
    return true;
  }
  if (action == "touch") {
    if (!expect(4, "touch begin|move|end ID X Y")) return false;
    const std::string stage = AsciiLower(t[2]);
    if (stage == "begin")
      e.Stage = ScriptStage::Down;
    else if (stage == "move")
      e.Stage = ScriptStage::Move;
    else if (stage == "end")
      e.Stage = ScriptStage::Up;
    else {
      error = "touch needs begin, move or end, got \"" + t[2] + "\"";
      return false;
    }
    if (!ParseInt(t[3], e.Id) || e.Id < 0) {
      error = "touch id must be a whole number 0 or more, got \"" + t[3] + "\"";
      return false;
    }
    if (!position(4, "touch begin|move|end ID X Y")) return false;
    e.Action = ScriptAction::Touch;
    return true;
  }
  if (action == "click") {
    if (!expect(1, "click OBJECTNAME (quote a name with spaces)")) return false;
    e.Action = ScriptAction::Click;
    e.Name = t[2];
    return true;
  }
  if (action == "set") {
    if (!expect(2, "set OBJECTNAME VALUE (quote a name or value with spaces)")) return false;
    e.Action = ScriptAction::Set;
    e.Name = t[2];
    e.Text = t[3];
    return true;
  }
  if (action == "scroll") {
    if (!expect(1, "scroll NOTCHES")) return false;
    double v;
    if (!ParseNumber(t[2], v) || std::fabs(v) > 1e4) {
      error = "bad scroll amount \"" + t[2] + "\"";
      return false;
    }
    e.Action = ScriptAction::Scroll;
    e.Value = static_cast<float>(v);
    return true;
  }
  if (action == "controller") {
    // controller ID connect|disconnect · controller ID button NAME down|up · controller ID axis NAME VALUE
    const char* usage = "controller ID connect|disconnect|button NAME down|up|axis NAME VALUE";
    // The shortest form has two arguments, an id and a word, so t[3] exists once this check has
    // passed.
    if (argc < 2 || !ParseInt(t[2], e.Id) || e.Id < 0) {
      error = std::string("expected `") + usage + "`";
      return false;
    }
    const std::string what = AsciiLower(t[3]);
    // The count is part of the test: `connect` with extra words matches none of the forms and ends
    // at the usage message below.
    if ((what == "connect" || what == "disconnect") && argc == 2) {
      e.Action = what == "connect" ? ScriptAction::ControllerConnect : ScriptAction::ControllerDisconnect;
      return true;
    }
    if (what == "button" && argc == 4) {
      const auto b = ParseControllerButtonName(t[4]);
      const std::string stage = AsciiLower(t[5]);
      if (!b) {
        error = "unknown controller button \"" + t[4] + "\"";
        return false;
      }
      if (stage != "down" && stage != "up") {
        error = "controller button needs down or up, got \"" + t[5] + "\"";
        return false;
      }
      e.Action = ScriptAction::ControllerButton;
      e.Name = t[4];
      e.Code = static_cast<int>(*b);
      e.Down = stage == "down";
      return true;
    }
    if (what == "axis" && argc == 4) {
      double v;
      // -1 stands for not found. The names are compared with case ignored on both sides, and the
      // index of the match is what goes into Code.
      int axis = -1;
      for (int a = 0; a < static_cast<int>(ControllerAxis::Count); ++a)
        if (AsciiLower(ControllerAxisName(static_cast<ControllerAxis>(a))) == AsciiLower(t[4])) axis = a;
      if (axis < 0) {
        error = "unknown controller axis \"" + t[4] + "\"";
        return false;
      }
      if (!ParseNumber(t[5], v) || v < -1.0 || v > 1.0) {
        error = "controller axis value must be from -1 to 1, got \"" + t[5] + "\"";
        return false;
      }
      e.Action = ScriptAction::ControllerAxis;
      e.Name = t[4];
      e.Code = axis;
      e.Value = static_cast<float>(v);
      return true;
    }
    error = std::string("expected `") + usage + "`";
    return false;
  }
  if (action == "frame") {
    if (!expect(1, "frame SECONDS")) return false;
    double v;
    // Zero is allowed: a frame may pass without game time moving.
    if (!ParseNumber(t[2], v) || v < 0.0 || v > 1.0) {
      error = "a frame lasts from 0 to 1 second, got \"" + t[2] + "\"";
      return false;
    }
    e.Action = ScriptAction::Frame;
    e.Value = static_cast<float>(v);
    return true;
  }
  error = "unknown action \"" + t[1] + "\"";
  return false;
}

}  // namespace

// Stops at the first bad line, with file and line number in `error`. Events are gathered in a
// local script and moved to `out` at the end, so a failure leaves `out` as it was. An empty text
// is valid and gives a script with no events.
bool ParseInputScript(std::string_view text, std::string_view fileName, InputScript& out, std::string& error,
                      const InputMap& map) {
  InputScript script;
  script.File = std::string(fileName);
  int lineNumber = 0;
  double lastTime = 0.0;
  size_t start = 0;
  // `<=` lets the last line count even without a newline: `end` becomes text.size() and `start`
  // one more, which ends the loop. Text that does end in a newline gets one further empty line,
  // which is skipped.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Checked before tokenizing, so that an overlong line is not copied into tokens first.
    if (line.size() > kLongestScriptLine) {
      error = Printable(script.File) + ":" + std::to_string(lineNumber) + ": the line is longer than " +
              std::to_string(kLongestScriptLine) + " bytes";
      return false;
    }
    auto fail = [&](const std::string& message) {
      // The message may quote tokens straight from the script, so it goes through Printable as the
      // file name does.
      error = Printable(script.File) + ":" + std::to_string(lineNumber) + ": " + Printable(message);
      return false;
    };

    std::vector<std::string> tokens;
    std::string problem;
    if (!Tokenize(line, tokens, problem)) return fail(problem);
    // Blank and comment lines are skipped after being counted, so reported numbers match an
    // editor's.
    if (tokens.empty()) continue;
    ScriptEvent e;
    e.Line = lineNumber;
    if (!ParseNumber(tokens[0], e.Time) || e.Time < 0.0)
      return fail("expected a time in seconds (0 or more) first, got \"" + tokens[0] + "\"");
    if (e.Time > kLatestScriptTime)
      return fail("time " + tokens[0] + " is later than the latest a script may name (1000000 s)");
    // Equal times are fine and keep their order in the file. The player depends on this order,
    // since it stops at the first event that is not yet due.
    if (e.Time < lastTime) {
      std::ostringstream s;
      s << "time " << tokens[0] << " is earlier than the line before (" << lastTime << ")";
      return fail(s.str());
    }
    if (tokens.size() < 2) return fail("expected an action after the time");
    if (!ParseAction(tokens, map, e, problem)) return fail(problem);
    lastTime = e.Time;
    script.Events.push_back(std::move(e));
  }
  out = std::move(script);
  return true;
}

bool LoadInputScript(const std::filesystem::path& file, InputScript& out, std::string& error, const InputMap& map) {
  std::error_code ec;
  // On some systems a folder can be opened as a stream and fails only on reading, which would look
  // like an empty script. The error_code form does not throw; a missing file gives false here and
  // is reported by the open check below.
  if (std::filesystem::is_directory(file, ec)) {
    error = Printable(file.string()) + ": is a folder, not an input script";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = Printable(file.string()) + ": cannot read the input script";
    return false;
  }
  // Read in pieces up to the cap, so that an endless file (a device, a pipe) ends in an error
  // rather than in all the memory there is.
  std::string text;
  char piece[1 << 16];
  // The last read usually comes up short and sets the fail state, yet gcount still tells how many
  // bytes arrived. Testing it as well keeps that final piece; the next read then yields 0 and ends
  // the loop.
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    text.append(piece, static_cast<std::size_t>(in.gcount()));
    // Tested after each piece, so the text goes past the cap by at most one piece of 65536 bytes.
    if (text.size() > kLargestScript) {
      error = Printable(file.string()) + ": the input script is larger than " + std::to_string(kLargestScript >> 20) +
              " MB";
      return false;
    }
  }
  return ParseInputScript(text, file.string(), out, error, map);
}

// =============================================================================================
// InputScriptPlayer

InputScriptPlayer::InputScriptPlayer(World& world, InputScript script, InputState& target, ScriptUiTarget* ui)
    : world_(world), script_(std::move(script)), target_(target), ui_(ui) {}

// next_ is the first event not yet played and only moves forward, so each event is played at most
// once. If a long frame covers several event times, the due events are played together in script
// order, up to a repeated press.
void InputScriptPlayer::BeginFrame() {
  // The world has already added this frame's time; the slack absorbs float steps (60 × 1/60).
  const double now = world_.clock().runTime + 1e-6;
  // A second press of one key, button, pointer or finger in a frame waits for the next frame,
  // and so does everything after it, in order. The input state would hold it back anyway; held
  // here, a script of a million presses at one moment costs a frame each, not a rescan of
  // everything still waiting on every frame.
  std::set<std::string> pressed;
  while (next_ < script_.Events.size() && script_.Events[next_].Time <= now) {
    const ScriptEvent& e = script_.Events[next_];
    // insert reports false when the channel was already pressed in this frame. With two `key`
    // lines for one key at time 1, the first plays and the second breaks the loop before next_
    // advances; the next frame starts with an empty set and plays it.
    if (const std::string channel = PressChannel(e); !channel.empty() && !pressed.insert(channel).second) break;
    Play(e);
    ++next_;
  }
}

// Names what an event presses, or returns an empty string for one that never has to wait, such as
// a move or a release. The leading letter keeps the kinds apart: pointer button 0 is "p0" and
// finger 0 is "t0". Key and KeyDown share a channel because both press the key.
std::string InputScriptPlayer::PressChannel(const ScriptEvent& e) {
  switch (e.Action) {
    case ScriptAction::Key:
    case ScriptAction::KeyDown:
      return "k" + std::to_string(static_cast<int>(e.Key));
    case ScriptAction::Button:
      return e.Down ? "n" + e.Name : "";
    case ScriptAction::Pointer:
      return e.Stage == ScriptStage::Down ? "p" + std::to_string(e.Id) : "";
    case ScriptAction::Touch:
      return e.Stage == ScriptStage::Down ? "t" + std::to_string(e.Id) : "";
    default:
      return "";
  }
}

std::string InputScriptPlayer::Where(const ScriptEvent& e) const { return script_.File + ":" + std::to_string(e.Line); }

void InputScriptPlayer::Play(const ScriptEvent& e) {
  switch (e.Action) {
    case ScriptAction::Key:
      // Both at once: the input state holds the release for the next frame.
      target_.KeyDown(e.Key);
      target_.KeyUp(e.Key);
      break;
    case ScriptAction::KeyDown:
      target_.KeyDown(e.Key);
      break;
    case ScriptAction::KeyUp:
      target_.KeyUp(e.Key);
      break;
    case ScriptAction::Button:
      if (e.Down)
        target_.NamedButtonDown(e.Name);
      else
        target_.NamedButtonUp(e.Name);
      break;
    case ScriptAction::Axis:
      target_.SetNamedAxis(e.Name, e.Value);
      break;
    case ScriptAction::Pointer:
      // A press or release in the script carries its own position, so the pointer is moved there
      // first; otherwise it would act at the previous place.
      target_.PointerMove(e.Position);
      if (e.Stage == ScriptStage::Down) target_.PointerDown(e.Id);
      if (e.Stage == ScriptStage::Up) target_.PointerUp(e.Id);
      break;
    case ScriptAction::Scroll:
      target_.Scroll(e.Value);
      break;
    case ScriptAction::ControllerConnect:
      target_.ControllerConnected(e.Id);
      break;
    case ScriptAction::ControllerDisconnect:
      target_.ControllerDisconnected(e.Id);
      break;
    case ScriptAction::ControllerButton:
      if (e.Down)
        target_.ControllerButtonDown(e.Id, static_cast<ControllerButton>(e.Code));
      else
        target_.ControllerButtonUp(e.Id, static_cast<ControllerButton>(e.Code));
      break;
    case ScriptAction::ControllerAxis:
      target_.ControllerAxisMotion(e.Id, static_cast<ControllerAxis>(e.Code), e.Value);
      break;
    case ScriptAction::Frame:
      break;  // the program's frame loop reads these
    case ScriptAction::Touch:
      if (e.Stage == ScriptStage::Down)
        target_.TouchBegin(e.Id, e.Position);
      else if (e.Stage == ScriptStage::Move)
        target_.TouchMove(e.Id, e.Position);
      else
        target_.TouchEnd(e.Id, e.Position);
      break;
    case ScriptAction::Click:
    case ScriptAction::Set: {
      const char* verb = e.Action == ScriptAction::Click ? "click" : "set";
      // The observer hears of the action before it is tried, so it is told even when the click or
      // set then fails.
      if (uiObserver_) uiObserver_(e);
      std::string error;
      // Both failing branches add an entry and fall through to the warning, which logs that entry.
      // Success takes the `break` in the last branch and logs nothing.
      if (!ui_)
        failures_.push_back(Where(e) + ": " + verb + " \"" + e.Name + "\" found no interface to act on");
      else if (!(e.Action == ScriptAction::Click ? ui_->Click(e.Name, error) : ui_->Set(e.Name, e.Text, error)))
        failures_.push_back(Where(e) + ": " + verb + " \"" + e.Name +
                            "\" failed: " + (error.empty() ? std::string("no such interface object") : error));
      else
        break;
      Log::Warning(failures_.back());
      break;
    }
  }
}

}  // namespace fp

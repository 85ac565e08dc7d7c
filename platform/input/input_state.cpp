/*
 * Queues fed device events and turns them into the state that one frame reads. The feed functions
 * append to pending_; BeginFrame clears the last frame's edges, passes each event it does not hold
 * back to Apply, and then evaluates the named buttons from the resulting keys, mouse, touches and
 * controllers. Named buttons are therefore fixed for the frame, while axes are worked out from the
 * same state on every GetAxis call. The static Input functions forward to whichever InputState
 * gCurrent points at, which the constructor, MakeCurrent and the destructor maintain.
 */
#include "platform/input/input_state.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace fp {

namespace {
// Not owned: each InputState clears it on destruction if it is the one pointed at.
InputState* gCurrent = nullptr;

// The Valid checks keep codes inside the arrays sized by Count; KeyCode::None is refused too, so
// it never reads as pressed.
bool ValidKey(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }
bool ValidButton(ControllerButton b) { return static_cast<int>(b) >= 0 && b < ControllerButton::Count; }
bool ValidAxis(ControllerAxis a) { return static_cast<int>(a) >= 0 && a < ControllerAxis::Count; }
bool Ending(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

// =============================================================================================
// InputState: life cycle

InputState::InputState(InputMap map) : map_(std::move(map)) {
  // Only the first state registers itself; a later one must call MakeCurrent to take over.
  if (!gCurrent) gCurrent = this;
}

InputState::~InputState() {
  // Destroying a state that is not current leaves the current one in place. When the current one
  // goes, no other state is promoted and the facade reads defaults until the next MakeCurrent or a
  // new state.
  if (gCurrent == this) gCurrent = nullptr;
}

InputState* InputState::Current() { return gCurrent; }
void InputState::MakeCurrent() { gCurrent = this; }

// Dropping named_ gives every name a fresh, released edge, so a button still held through the new
// map reads as down again at the next BeginFrame. Script presses and script axis values are kept.
// Clearing warned_ lets a name be reported again if the new map lacks it too.
void InputState::SetMap(InputMap map) {
  map_ = std::move(map);
  named_.clear();
  warned_.clear();
}

// =============================================================================================
// Feed

void InputState::Feed(EventType type, int id, int code, Vector2 position, float value, std::string name) {
  // Nothing is validated or applied here; out-of-range codes are dropped later, in Apply.
  pending_.push_back({type, id, code, position, value, std::move(name)});
}

void InputState::KeyDown(KeyCode key) { Feed(EventType::KeyDown, 0, static_cast<int>(key)); }
void InputState::KeyUp(KeyCode key) { Feed(EventType::KeyUp, 0, static_cast<int>(key)); }
void InputState::PointerMove(Vector2 position) { Feed(EventType::PointerMove, 0, 0, position); }
void InputState::PointerDown(int button) { Feed(EventType::PointerDown, button); }
void InputState::PointerUp(int button) { Feed(EventType::PointerUp, button); }
void InputState::Scroll(float notches) { Feed(EventType::Scroll, 0, 0, {}, notches); }
void InputState::TouchBegin(int fingerId, Vector2 position) { Feed(EventType::TouchBegin, fingerId, 0, position); }
void InputState::TouchMove(int fingerId, Vector2 position) { Feed(EventType::TouchMove, fingerId, 0, position); }
void InputState::TouchEnd(int fingerId, Vector2 position) { Feed(EventType::TouchEnd, fingerId, 0, position); }
void InputState::TouchCancel(int fingerId) { Feed(EventType::TouchCancel, fingerId); }
void InputState::ControllerConnected(int id) { Feed(EventType::ControllerConnected, id); }
void InputState::ControllerDisconnected(int id) { Feed(EventType::ControllerDisconnected, id); }
void InputState::ControllerButtonDown(int id, ControllerButton b) {
  Feed(EventType::ControllerButtonDown, id, static_cast<int>(b));
}
void InputState::ControllerButtonUp(int id, ControllerButton b) {
  Feed(EventType::ControllerButtonUp, id, static_cast<int>(b));
}
void InputState::ControllerAxisMotion(int id, ControllerAxis a, float value) {
  Feed(EventType::ControllerAxis, id, static_cast<int>(a), {}, value);
}
void InputState::NamedButtonDown(std::string_view name) {
  Feed(EventType::NamedDown, 0, 0, {}, 0.0f, std::string(name));
}
void InputState::NamedButtonUp(std::string_view name) { Feed(EventType::NamedUp, 0, 0, {}, 0.0f, std::string(name)); }
void InputState::SetNamedAxis(std::string_view name, float value) {
  Feed(EventType::NamedAxis, 0, 0, {}, value, std::string(name));
}

// =============================================================================================
// Frame

// Events on one channel keep their order when part of them waits for the next frame.
std::string InputState::Channel(const Event& e) {
  switch (e.type) {
    case EventType::KeyDown:
    case EventType::KeyUp:
      return "k" + std::to_string(e.code);
    case EventType::PointerMove:
    case EventType::PointerDown:
    case EventType::PointerUp:
      // All mouse buttons share one channel with movement, so a move fed after a held-back release
      // also waits and the release still happens at the position where it was made.
      return "p";
    case EventType::TouchBegin:
    case EventType::TouchMove:
    case EventType::TouchEnd:
    case EventType::TouchCancel:
      return "t" + std::to_string(e.id);
    case EventType::ControllerButtonDown:
    case EventType::ControllerButtonUp:
      return "c" + std::to_string(e.id) + ":" + std::to_string(e.code);
    case EventType::NamedDown:
    case EventType::NamedUp:
      return "n" + e.name;
    default:
      return {};
  }
}

bool InputState::IsPress(EventType t) {
  return t == EventType::KeyDown || t == EventType::PointerDown || t == EventType::TouchBegin ||
         t == EventType::ControllerButtonDown || t == EventType::NamedDown;
}
bool InputState::IsRelease(EventType t) {
  return t == EventType::KeyUp || t == EventType::PointerUp || t == EventType::TouchEnd ||
         t == EventType::TouchCancel || t == EventType::ControllerButtonUp || t == EventType::NamedUp;
}

// The order matters: old edges and ended touches go first, then the queue is applied, and named
// buttons come last because their bindings read the state the queue has just changed.
void InputState::BeginFrame() {
  for (auto& k : keys_) k.down = k.up = false;
  for (auto& m : mouse_) m.down = m.up = false;
  primary_.down = primary_.up = false;
  for (auto& [_, n] : named_) n.down = n.up = false;
  scroll_ = 0.0f;
  // Taken before any event is applied, so mouseDelta covers exactly this frame's movement.
  pointerAtFrameStart_ = pointer_;
  // A finished touch stays listed for the frame in which it ended, so that its final phase can be
  // read, and is removed here.
  std::erase_if(touches_, [](const TouchRecord& t) { return Ending(t.phase); });
  // Erasing shifts the later records, so the stored indices must be rebuilt before Apply looks up
  // a finger.
  IndexTouches();
  for (auto& t : touches_) {
    // A finger with no event this frame keeps this phase and a zero delta; Apply overwrites it
    // when something arrives.
    t.phase = TouchPhase::Stationary;
    t.atFrameStart = t.position;
  }

  std::vector<Event> later;
  std::set<std::string> pressed, deferred;
  for (Event& e : pending_) {
    const std::string channel = Channel(e);
    // Feeding down, up, down for one key in a batch applies the first down now and keeps the other
    // two. Next frame the up is applied, since nothing was pressed in that batch, and then the
    // second down, so that frame shows both edges and ends held. A release of a control pressed in
    // an earlier frame is not delayed.
    const bool hold = !channel.empty() && (deferred.count(channel) || (IsRelease(e.type) && pressed.count(channel)));
    if (hold) {
      deferred.insert(channel);
      later.push_back(std::move(e));
      continue;
    }
    if (!channel.empty() && IsPress(e.type)) pressed.insert(channel);
    Apply(e);
  }
  // Held-back events lead the queue, ahead of anything fed before the next BeginFrame, which keeps
  // each channel in order.
  pending_ = std::move(later);

  // Named buttons: edges from one frame's evaluation to the next.
  for (const std::string& name : map_.ButtonNames()) {
    // Indexing creates the entry, so after the first BeginFrame every button of the map is found
    // by the getters without consulting the map.
    Edge& n = named_[name];
    // Combining all bindings before touching the edge means that moving from one bound key to
    // another without a gap in between frames gives no extra up or down.
    if (NamedHeldNow(name))
      n.Press();
    else
      n.Release();
  }
  for (const std::string& name : namedPressed_) {
    // Names in the map were handled above, where NamedHeldNow also counts script presses.
    if (map_.Button(name)) continue;
    named_[name].Press();
  }
  // Lets go of names outside the map once the script has released them. Their entries stay, so
  // reading them later returns false without a warning.
  for (auto& [name, n] : named_)
    if (!map_.Button(name) && !namedPressed_.count(name)) n.Release();
}

// The pointer is into touches_ and is invalid after any insertion or erasure there.
InputState::TouchRecord* InputState::FindTouch(int fingerId) {
  const auto it = touchIndex_.find(fingerId);
  return it == touchIndex_.end() ? nullptr : &touches_[it->second];
}

// A frame may bring thousands of fingers: finding one, and knowing whether any is down, must
// not walk all the others.
void InputState::IndexTouches() {
  // Rebuilds both the index and the live count from touches_; needed after every erasure, whereas
  // an append can update the two directly.
  touchIndex_.clear();
  liveTouches_ = 0;
  for (size_t i = 0; i < touches_.size(); ++i) {
    touchIndex_[touches_[i].fingerId] = i;
    if (!Ending(touches_[i].phase)) ++liveTouches_;
  }
}

// Merges mouse button 0 and all live touches into one edge: lifting one of two fingers, or a
// finger while the mouse button is down, does not release it. Repeated calls without a change
// produce no edge.
void InputState::UpdatePrimary() {
  if (mouse_[0].held || liveTouches_ > 0)
    primary_.Press();
  else
    primary_.Release();
}

void InputState::Apply(const Event& e) {
  // The observer sees an event in the frame it takes effect, so a held-back release is reported a
  // frame after its press, and events that the switch then ignores are reported too.
  if (observer_) observer_(e);
  switch (e.type) {
    case EventType::KeyDown:
      if (ValidKey(static_cast<KeyCode>(e.code))) keys_[e.code].Press();
      break;
    case EventType::KeyUp:
      if (ValidKey(static_cast<KeyCode>(e.code))) keys_[e.code].Release();
      break;
    case EventType::PointerMove:
      pointer_ = e.position;
      break;
    case EventType::PointerDown:
      if (e.id >= 0 && e.id < kMouseButtons) mouse_[e.id].Press();
      UpdatePrimary();
      break;
    case EventType::PointerUp:
      if (e.id >= 0 && e.id < kMouseButtons) mouse_[e.id].Release();
      UpdatePrimary();
      break;
    case EventType::Scroll:
      scroll_ += e.value;
      break;
    case EventType::TouchBegin: {
      TouchRecord* t = FindTouch(e.id);
      if (t && !Ending(t->phase)) {
        // A second begin for a finger we think is down: the backend lost an end; treat as a move.
        t->position = e.position;
        // A touch that began this frame keeps Began even if it also moves, so readers do not miss
        // the start.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      } else {
        if (t) {
          // The finger lifted and landed again within one batch. Its ended record is replaced by a
          // new one at the back, keeping a single record per finger for the index.
          std::erase_if(touches_, [&](const TouchRecord& r) { return r.fingerId == e.id; });
          IndexTouches();
        }
        touches_.push_back({e.id, e.position, e.position, TouchPhase::Began});
        touchIndex_[e.id] = touches_.size() - 1;
        ++liveTouches_;
        // Fetched again because push_back may have moved the records.
        t = &touches_.back();
        if (t == &touches_.front()) pointerAtFrameStart_ = e.position;  // no jump in "Mouse X"
      }
      // Only the oldest listed touch steers the pointer; other fingers leave it alone.
      if (t == &touches_.front()) pointer_ = e.position;
      UpdatePrimary();
      break;
    }
    case EventType::TouchMove:
    case EventType::TouchEnd:
    case EventType::TouchCancel: {
      TouchRecord* t = FindTouch(e.id);
      // Moves and ends for an unknown or already finished finger are ignored, which also stops
      // liveTouches_ from being decremented twice.
      if (!t || Ending(t->phase)) break;
      // TouchCancel is fed without a position, so copying it would throw the touch to the default
      // point.
      if (e.type != EventType::TouchCancel) t->position = e.position;
      if (e.type == EventType::TouchMove) {
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      } else {
        t->phase = e.type == EventType::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
        // The record remains until the next BeginFrame, but the count must drop now for
        // UpdatePrimary to release in this frame.
        --liveTouches_;
      }
      if (t == &touches_.front()) pointer_ = t->position;
      UpdatePrimary();
      break;
    }
    case EventType::ControllerConnected:
      // A repeated connect keeps the buttons and axes already recorded.
      controllers_.try_emplace(e.id);
      break;
    case EventType::ControllerDisconnected:
      // Removing the record drops its held buttons and axes at once, so bindings that relied on
      // them read as released later in this same BeginFrame.
      controllers_.erase(e.id);
      break;
    case EventType::ControllerButtonDown:
    case EventType::ControllerButtonUp:
      // Indexing by id creates the controller if no connect event came first; the same holds for
      // axes below.
      if (ValidButton(static_cast<ControllerButton>(e.code)))
        controllers_[e.id].buttons[e.code] = e.type == EventType::ControllerButtonDown;
      break;
    case EventType::ControllerAxis:
      if (ValidAxis(static_cast<ControllerAxis>(e.code)))
        controllers_[e.id].axes[e.code] = std::clamp(e.value, -1.0f, 1.0f);
      break;
    case EventType::NamedDown:
      namedPressed_.insert(e.name);
      break;
    case EventType::NamedUp:
      namedPressed_.erase(e.name);
      break;
    case EventType::NamedAxis:
      // Zero removes the entry instead of storing it, so a name the map lacks becomes unknown
      // again to GetAxis.
      if (e.value == 0.0f)
        namedAxes_.erase(e.name);
      else
        namedAxes_[e.name] = e.value;
      break;
  }
}

// =============================================================================================
// Reads

bool InputState::GetKeyDown(KeyCode key) const { return ValidKey(key) && keys_[static_cast<int>(key)].down; }
bool InputState::GetKey(KeyCode key) const { return ValidKey(key) && keys_[static_cast<int>(key)].held; }
bool InputState::GetKeyUp(KeyCode key) const { return ValidKey(key) && keys_[static_cast<int>(key)].up; }

bool InputState::anyKeyDown() const {
  // The raw buttons are checked as well, because a mouse click made while a finger is down sets
  // mouse_[0].down but gives primary_ no new edge.
  if (primary_.down) return true;
  for (const auto& m : mouse_)
    if (m.down) return true;
  for (const auto& k : keys_)
    if (k.down) return true;
  return false;
}

bool InputState::GetMouseButtonDown(int button) const {
  // Button 0 means the merged primary button, so touches count; buttons 1 and 2 come from the
  // mouse alone.
  if (button == 0) return primary_.down;
  return button > 0 && button < kMouseButtons && mouse_[button].down;
}
bool InputState::GetMouseButton(int button) const {
  if (button == 0) return primary_.held;
  return button > 0 && button < kMouseButtons && mouse_[button].held;
}
bool InputState::GetMouseButtonUp(int button) const {
  if (button == 0) return primary_.up;
  return button > 0 && button < kMouseButtons && mouse_[button].up;
}

Touch InputState::GetTouch(int index) const {
  // touchCount includes touches that ended this frame.
  if (index < 0 || index >= touchCount()) {
    WarnUnknown("touch index", std::to_string(index));
    return {};
  }
  const TouchRecord& t = touches_[index];
  // The delta runs from the frame's start, or from the landing point for a new touch: one that
  // begins at x 10 and moves to x 15 in the same batch reports 5.
  return {t.fingerId, t.position, t.position - t.atFrameStart, t.phase};
}

bool InputState::BindingHeld(const ButtonBinding& b) const {
  switch (b.From) {
    case ButtonBinding::Source::Key:
      return GetKey(b.Key);
    case ButtonBinding::Source::MouseButton:
      // Reads the raw button, so a MouseButton binding to 0 ignores touches, unlike the Primary
      // source.
      return b.MouseButton >= 0 && b.MouseButton < kMouseButtons && mouse_[b.MouseButton].held;
    case ButtonBinding::Source::Primary:
      return primary_.held;
    case ButtonBinding::Source::ControllerButton:
      for (const auto& [_, c] : controllers_)
        if (c.buttons[static_cast<size_t>(b.Button)]) return true;
      return false;
    case ButtonBinding::Source::ControllerAxis:
      for (const auto& [_, c] : controllers_) {
        const float v = c.axes[static_cast<size_t>(b.Axis)];
        // The threshold's sign picks the direction: 0.5 is held at 0.6, and -0.5 is held at -0.6
        // but not at 0.6. The comparison is strict, so a value equal to the threshold does not
        // count.
        if (b.Threshold >= 0.0f ? v > b.Threshold : v < b.Threshold) return true;
      }
      return false;
  }
  return false;
}

bool InputState::NamedHeldNow(const std::string& name) const {
  if (namedPressed_.count(name)) return true;
  if (const auto* bindings = map_.Button(name))
    for (const auto& b : *bindings)
      if (BindingHeld(b)) return true;
  return false;
}

float InputState::BindingValue(const AxisBinding& b) const {
  // Takes the value furthest from zero among all controllers, with its sign; on a tie the lowest
  // id wins because the map is ordered by id. With no controllers the result is 0.
  auto strongest = [&](auto valueOf) {
    float best = 0.0f;
    for (const auto& [_, c] : controllers_) {
      const float v = valueOf(c);
      if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
  };
  switch (b.From) {
    case AxisBinding::Source::Keys:
      // Opposite keys held together cancel to 0.
      return ((GetKey(b.PositiveKey) ? 1.0f : 0.0f) - (GetKey(b.NegativeKey) ? 1.0f : 0.0f)) * b.Scale;
    case AxisBinding::Source::ControllerButtons:
      return strongest([&](const Controller& c) {
               return (c.buttons[static_cast<size_t>(b.PositiveButton)] ? 1.0f : 0.0f) -
                      (c.buttons[static_cast<size_t>(b.NegativeButton)] ? 1.0f : 0.0f);
             }) *
             b.Scale;
    case AxisBinding::Source::ControllerAxis:
      return strongest([&](const Controller& c) {
               const float v = c.axes[static_cast<size_t>(b.Axis)];
               // Values inside the dead zone become 0 and the rest pass unscaled: with a dead zone
               // of 0.2, 0.19 gives 0 and 0.21 stays 0.21.
               return std::fabs(v) < b.DeadZone ? 0.0f : v;
             }) *
             b.Scale;
    case AxisBinding::Source::PointerX:
      // Pointer sources give pixels moved this frame times Scale, so unlike sticks they are not
      // limited to -1..1.
      return mouseDelta().x * b.Scale;
    case AxisBinding::Source::PointerY:
      return mouseDelta().y * b.Scale;
    case AxisBinding::Source::Wheel:
      return scroll_ * b.Scale;
  }
  return 0.0f;
}

bool InputState::GetButtonDown(std::string_view name) const {
  auto it = named_.find(name);
  if (it == named_.end()) {
    // A name can be in the map but not yet in named_ before the first BeginFrame or just after
    // SetMap; that reads false without a warning.
    if (!map_.Button(name)) WarnUnknown("button", name);
    return false;
  }
  return it->second.down;
}
bool InputState::GetButton(std::string_view name) const {
  auto it = named_.find(name);
  if (it == named_.end()) {
    if (!map_.Button(name)) WarnUnknown("button", name);
    return false;
  }
  return it->second.held;
}
bool InputState::GetButtonUp(std::string_view name) const {
  auto it = named_.find(name);
  if (it == named_.end()) {
    if (!map_.Button(name)) WarnUnknown("button", name);
    return false;
  }
  return it->second.up;
}

float InputState::GetAxis(std::string_view name) const {
  const auto* bindings = map_.Axis(name);
  auto held = namedAxes_.find(name);
  if (!bindings && held == namedAxes_.end()) {
    WarnUnknown("axis", name);
    return 0.0f;
  }
  // A script's value competes with the bindings by magnitude: held at 0.3 against a key giving -1,
  // the result is -1, while on a tie the script's value stays.
  float best = held != namedAxes_.end() ? held->second : 0.0f;
  if (bindings)
    for (const auto& b : *bindings) {
      const float v = BindingValue(b);
      if (std::fabs(v) > std::fabs(best)) best = v;
    }
  return best;
}

void InputState::WarnUnknown(std::string_view kind, std::string_view name) const {
  std::string key = std::string(kind) + ":" + std::string(name);
  // Each kind and name is logged once until SetMap, so a lookup repeated every frame does not
  // flood the log.
  if (!warned_.insert(key).second) return;
  Log::Warning("Input found no " + std::string(kind) + " \"" + std::string(name) + "\"");
}

// =============================================================================================
// InputSubsystem

InputSubsystem::InputSubsystem(InputMap map) : state_(std::move(map)) { state_.MakeCurrent(); }

void InputSubsystem::BeginFrame() {
  // Repeated every frame so that, with several worlds alive, the facade reads the one whose frame
  // began last.
  state_.MakeCurrent();
  state_.BeginFrame();
}

// =============================================================================================
// Input facade: without any state, nothing is pressed.

bool Input::GetKeyDown(KeyCode key) { return gCurrent && gCurrent->GetKeyDown(key); }
bool Input::GetKey(KeyCode key) { return gCurrent && gCurrent->GetKey(key); }
bool Input::GetKeyUp(KeyCode key) { return gCurrent && gCurrent->GetKeyUp(key); }
bool Input::anyKeyDown() { return gCurrent && gCurrent->anyKeyDown(); }
Vector2 Input::mousePosition() { return gCurrent ? gCurrent->mousePosition() : Vector2{}; }
bool Input::GetMouseButtonDown(int button) { return gCurrent && gCurrent->GetMouseButtonDown(button); }
bool Input::GetMouseButton(int button) { return gCurrent && gCurrent->GetMouseButton(button); }
bool Input::GetMouseButtonUp(int button) { return gCurrent && gCurrent->GetMouseButtonUp(button); }
int Input::touchCount() { return gCurrent ? gCurrent->touchCount() : 0; }
Touch Input::GetTouch(int index) { return gCurrent ? gCurrent->GetTouch(index) : Touch{}; }
bool Input::GetButtonDown(std::string_view name) { return gCurrent && gCurrent->GetButtonDown(name); }
bool Input::GetButton(std::string_view name) { return gCurrent && gCurrent->GetButton(name); }
bool Input::GetButtonUp(std::string_view name) { return gCurrent && gCurrent->GetButtonUp(name); }
float Input::GetAxis(std::string_view name) { return gCurrent ? gCurrent->GetAxis(name) : 0.0f; }
bool Input::anyControllerConnected() { return gCurrent && gCurrent->anyControllerConnected(); }
void Input::Rumble(float strength, float seconds) {
  if (gCurrent) gCurrent->Rumble(strength, seconds);
}

void InputState::Rumble(float strength, float seconds) {
  // Written as negated comparisons so that NaN is rejected along with zero and negative values;
  // such requests are not counted.
  if (!(strength > 0.0f) || !(seconds > 0.0f)) return;
  // Recorded even without an output, so headless runs can inspect it. A strength of 2 is stored
  // and sent as 1, while the duration is passed on unchanged.
  lastRumble_ = {std::min(strength, 1.0f), seconds, lastRumble_.count + 1};
  if (rumbleOutput_) rumbleOutput_(lastRumble_.strength, seconds);
}

}  // namespace fp

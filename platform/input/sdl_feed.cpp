/*
 * Translates SDL events into calls on an InputState, and carries rumble requests the other way,
 * from the state to the open controllers. Handle takes one event at a time, maps SDL's codes to
 * the game's own and drops what has no counterpart. Mouse and finger positions leave here in
 * pixels with y growing upwards from the bottom edge. Two maps live between events: the open
 * controllers by instance id, and the small ids given to fingers that are down. Events must
 * therefore arrive in SDL's order, a finger's or pad's start before its later events.
 */
#include "platform/input/sdl_feed.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/log.h"

namespace fp {

namespace {

// SDL's key symbols for our key codes; letters and digits by symbol, so that the key marked
// "A" is A whatever the layout.
KeyCode FromSdlKey(SDL_Keycode sym) {
  // Relies on A to Z being consecutive in KeyCode: SDLK_c is 2 past SDLK_a, so it becomes A + 2,
  // which is C. The same holds for the digits and function keys below.
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_AC_BACK:
      return KeyCode::Escape;  // Android's back button
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_AC_HOME:
      return KeyCode::Home;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
      return KeyCode::Return;
    // Keypad Enter and main Enter share one code, so game code cannot tell them apart.
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    // Handle drops the event on None, so unmapped keys never reach the state.
    default:
      return KeyCode::None;
  }
}

// SDL button numbers are 1 left, 2 middle, 3 right; ours 0 primary, 1 secondary, 2 middle.
int FromSdlMouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    // Extra side buttons end up here; Handle skips negative results.
    default:
      return -1;
  }
}

// Returns false and leaves `out` untouched when the button has no counterpart, so `out` may be
// read only after true. The explicit pairs keep ControllerButton's order independent of SDL's
// numbering.
bool FromSdlControllerButton(Uint8 b, ControllerButton& out) {
  static constexpr std::pair<SDL_GameControllerButton, ControllerButton> kButtons[] = {
      {SDL_CONTROLLER_BUTTON_A, ControllerButton::A},
      {SDL_CONTROLLER_BUTTON_B, ControllerButton::B},
      {SDL_CONTROLLER_BUTTON_X, ControllerButton::X},
      {SDL_CONTROLLER_BUTTON_Y, ControllerButton::Y},
      {SDL_CONTROLLER_BUTTON_BACK, ControllerButton::Back},
      {SDL_CONTROLLER_BUTTON_GUIDE, ControllerButton::Guide},
      {SDL_CONTROLLER_BUTTON_START, ControllerButton::Start},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, ControllerButton::LeftStick},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, ControllerButton::RightStick},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ControllerButton::LeftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, ControllerButton::RightShoulder},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, ControllerButton::DPadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, ControllerButton::DPadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, ControllerButton::DPadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, ControllerButton::DPadRight}};
  for (const auto& [sdl, ours] : kButtons)
    if (sdl == b) {
      out = ours;
      return true;
    }
  return false;
}

}  // namespace

// The callback holds a raw `this` plus a weak reference to alive_. Once the feed is destroyed the
// weak reference has expired, and the callback returns before it touches the members.
SdlInputFeed::SdlInputFeed(InputState& state) : state_(state), alive_(std::make_shared<bool>(true)) {
  // The feed outlives the world that owns the state (and so the state), but not always the
  // other way round: the state reaches the controllers only while the feed is there.
  state_.SetRumbleOutput([this, alive = std::weak_ptr<bool>(alive_)](float strength, float seconds) {
    if (alive.expired()) return;
    // Strength is expected in 0..1, which spans the motor's 16-bit range: 0.5 gives 32767 after
    // truncation. Both motors get the same value.
    const auto motor = static_cast<Uint16>(strength * 0xFFFF);
    const auto ms = static_cast<Uint32>(seconds * 1000.0f);
    // A pad without motors answers -1; it simply does not shake.
    for (auto& [_, controller] : controllers_) SDL_GameControllerRumble(controller, motor, motor, ms);
  });
}

// Each open controller is closed once here. alive_ is the last member declared, so it is the first
// destroyed after this body, ahead of controllers_.
SdlInputFeed::~SdlInputFeed() {
  for (auto& [_, controller] : controllers_) SDL_GameControllerClose(controller);
}

// Gives the small id for an SDL finger. An unknown finger gets a new id only when `allocate` is
// set; otherwise the result is -1 and nothing is stored.
int SdlInputFeed::FingerSlot(int64_t sdlFinger, bool allocate) {
  if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  // The smallest id not in use, as touch screens number fingers.
  int id = 0;
  // Tries 0, 1, 2 and so on until no entry holds the id. With 0 and 2 in use, 0 is taken and 1 is
  // free, so the new finger gets 1.
  for (bool taken = true; taken;) {
    taken = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; });
    if (taken) ++id;
  }
  fingers_[sdlFinger] = id;
  return id;
}

void SdlInputFeed::Handle(const SDL_Event& e, SdlWindowSize window) {
  // A zero or negative ratio counts as 1, so that positions do not collapse to 0 or change sign.
  const float ratio = window.PixelRatio > 0.0f ? window.PixelRatio : 1.0f;
  const float heightPx = static_cast<float>(window.Height) * ratio;
  // SDL counts y down from the top in window units. With height 600 and ratio 2, heightPx is 1200
  // and y = 100 becomes 1200 - 200 = 1000.
  auto pointerAt = [&](int x, int y) {
    return Vector2{static_cast<float>(x) * ratio, heightPx - static_cast<float>(y) * ratio};
  };

  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;  // held keys stay held; auto-repeat is for text fields
      const KeyCode k = FromSdlKey(e.key.keysym.sym);
      if (k == KeyCode::None) break;
      if (e.type == SDL_KEYDOWN)
        state_.KeyDown(k);
      else
        state_.KeyUp(k);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it already
      state_.PointerMove(pointerAt(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const int b = FromSdlMouseButton(e.button.button);
      if (b < 0) break;
      // Moves the pointer first, so that the press or release happens at the event's own position
      // and not at that of the last motion.
      state_.PointerMove(pointerAt(e.button.x, e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN)
        state_.PointerDown(b);
      else
        state_.PointerUp(b);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float y = static_cast<float>(e.wheel.y);
      // SDL flags a reversed wheel instead of correcting it; negating gives the same sign for
      // either setting.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      state_.Scroll(y);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // a mouse pretending to be a finger
      // Finger positions come normalised 0..1 from the top left.
      const Vector2 p{e.tfinger.x * static_cast<float>(window.Width) * ratio, (1.0f - e.tfinger.y) * heightPx};
      // Only a finger going down may claim an id. A move or lift of a finger that was not seen
      // going down gets -1 and is dropped.
      const int id = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      if (e.type == SDL_FINGERDOWN)
        state_.TouchBegin(id, p);
      else if (e.type == SDL_FINGERMOTION)
        state_.TouchMove(id, p);
      else {
        state_.TouchEnd(id, p);
        // Frees the id, so the next finger to go down can take it again.
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is a device index here, an instance id in every later event.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) {
        Log::Warning(std::string("SdlInputFeed could not open game controller: ") + SDL_GetError());
        break;
      }
      const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      // SDL counts opens per device, so closing the second handle only gives back that extra open;
      // the pad already in controllers_ stays usable.
      if (controllers_.count(id)) {
        SDL_GameControllerClose(c);  // SDL reports pads present at start twice at times
        break;
      }
      controllers_[id] = c;
      Log::Info(std::string("game controller connected: ") +
                (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
      state_.ControllerConnected(id);
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const int32_t id = e.cdevice.which;
      if (auto it = controllers_.find(id); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
      }
      // Reported even when the id is not in controllers_, as for a pad that could not be opened.
      state_.ControllerDisconnected(id);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      ControllerButton b;
      if (!FromSdlControllerButton(e.cbutton.button, b)) break;
      if (e.type == SDL_CONTROLLERBUTTONDOWN)
        state_.ControllerButtonDown(e.cbutton.which, b);
      else
        state_.ControllerButtonUp(e.cbutton.which, b);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // SDL's range is lopsided: -32768 / 32767 lies just below -1, and the max brings it back to
      // -1. Triggers run from 0 to 32767, so they come out as 0..1.
      const float v = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
      switch (e.caxis.axis) {
        // SDL's sticks grow downwards; the game's axes grow upwards.
        case SDL_CONTROLLER_AXIS_LEFTX:
          state_.ControllerAxisMotion(e.caxis.which, ControllerAxis::LeftX, v);
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          // A stick pushed fully up reads -1 here and is passed on as 1.
          state_.ControllerAxisMotion(e.caxis.which, ControllerAxis::LeftY, -v);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          state_.ControllerAxisMotion(e.caxis.which, ControllerAxis::RightX, v);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          state_.ControllerAxisMotion(e.caxis.which, ControllerAxis::RightY, -v);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          state_.ControllerAxisMotion(e.caxis.which, ControllerAxis::TriggerLeft, v);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          state_.ControllerAxisMotion(e.caxis.which, ControllerAxis::TriggerRight, v);
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace fp

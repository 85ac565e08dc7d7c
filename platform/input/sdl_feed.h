// Backend header: turns SDL2 events into input feed calls. Only app/ (the window driver) includes
// this; game code reads the Input facade.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/input/input_state.h"

union SDL_Event;
struct _SDL_GameController;

namespace fp {

// The window size SDL reports events against, and the drawable's pixels per window unit (more
// than 1 on high-density screens), so that positions come out in pixels.
struct SdlWindowSize {
  int Width = 0;
  int Height = 0;
  float PixelRatio = 1.0f;
};

// SdlInputFeed: one per window. Opens game controllers as they are plugged in and closes them
// when they go, so that their buttons and axes arrive as controller events.
class SdlInputFeed {
 public:
  explicit SdlInputFeed(InputState& state);
  ~SdlInputFeed();
  SdlInputFeed(const SdlInputFeed&) = delete;
  SdlInputFeed& operator=(const SdlInputFeed&) = delete;

  // Translates one event; events that are not input are ignored.
  void Handle(const SDL_Event& event, SdlWindowSize window);
  // Controllers open now.
  int openControllers() const { return static_cast<int>(controllers_.size()); }

 private:
  int FingerSlot(int64_t sdlFinger, bool allocate);

  InputState& state_;
  std::map<int32_t, _SDL_GameController*> controllers_;  // by joystick instance id
  std::map<int64_t, int> fingers_;                       // SDL finger id -> our small id
  std::shared_ptr<bool> alive_;                          // rumbles reach the controllers while set
};

}  // namespace fp

/*
 * Checks the translation of SDL events into InputState feed calls. A test fills in an SDL_Event,
 * passes it with the window size to SdlInputFeed, then calls BeginFrame and reads the result from
 * the state. Coordinates need the most care: SDL measures y downwards from the top, while the
 * state holds pixels measured upwards from the bottom left.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/sdl_feed.h"

namespace fp {
namespace {

// Events are built by hand: translation needs no video or controller subsystem.
class SdlFeedTest : public ::testing::Test {
 protected:
  void Send(SDL_Event e) { feed.Handle(e, window); }
  InputState state;
  SdlInputFeed feed{state};
  SdlWindowSize window{800, 600, 1.0f};
};

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

TEST_F(SdlFeedTest, KeysMapToOurCodesAndRepeatsAreDropped) {
  Send(Key(SDL_KEYDOWN, SDLK_a));
  Send(Key(SDL_KEYDOWN, SDLK_RCTRL));
  // The Android back key is reported as Escape, so code that handles Escape covers both.
  Send(Key(SDL_KEYDOWN, SDLK_AC_BACK));
  state.BeginFrame();
  EXPECT_TRUE(state.GetKeyDown(KeyCode::A));
  EXPECT_TRUE(state.GetKeyDown(KeyCode::RightControl));
  EXPECT_TRUE(state.GetKeyDown(KeyCode::Escape));
  // Key repeat from the system must not look like a second press: the down edge stays off and the
  // key stays held.
  Send(Key(SDL_KEYDOWN, SDLK_a, 1));
  state.BeginFrame();
  EXPECT_FALSE(state.GetKeyDown(KeyCode::A));
  EXPECT_TRUE(state.GetKey(KeyCode::A));
}

TEST_F(SdlFeedTest, MouseYIsFlippedToABottomLeftOriginAndScaledToPixels) {
  window.PixelRatio = 2.0f;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 10;
  e.button.y = 100;
  Send(e);
  state.BeginFrame();
  // The y axis is flipped in window units and then scaled: (600 - 100) * 2 = 1000. For x it is 10
  // * 2 = 20.
  EXPECT_EQ(state.mousePosition(), Vector2(20, 1000));
  EXPECT_TRUE(state.GetMouseButtonDown(1));
  EXPECT_FALSE(state.GetMouseButton(0));
}

TEST_F(SdlFeedTest, MouseEventsSynthesisedFromTouchesAreIgnored) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  // SDL marks mouse events it makes up from touches with this id. Fingers already press button 0
  // by themselves, so accepting these as well would feed the same contact twice.
  e.button.which = SDL_TOUCH_MOUSEID;
  e.button.button = SDL_BUTTON_LEFT;
  Send(e);
  state.BeginFrame();
  EXPECT_FALSE(state.GetMouseButton(0));
}

TEST_F(SdlFeedTest, FingersBecomeSmallIdsInPixelsFromTheBottomLeft) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 1;
  // SDL finger ids can be large, so the feed hands out small ones starting at 0.
  e.tfinger.fingerId = 987654321;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.25f;
  Send(e);
  state.BeginFrame();
  ASSERT_EQ(state.touchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).fingerId, 0);
  // Finger positions are fractions of the window: 0.25 * 800 = 200 across, and (1 - 0.25) * 600 =
  // 450 up from the bottom.
  EXPECT_EQ(state.GetTouch(0).position, Vector2(200, 450));
  EXPECT_TRUE(state.GetMouseButton(0));
  e.type = SDL_FINGERUP;
  Send(e);
  state.BeginFrame();
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlFeedTest, ControllerButtonsAndSticksWithUpPositive) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.which = 4;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_B;
  Send(e);
  SDL_Event a{};
  a.type = SDL_CONTROLLERAXISMOTION;
  a.caxis.which = 4;
  a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // SDL reports stick up as negative. The feed turns the sign round and scales the full range to
  // 1.
  a.caxis.value = -32768;  // pushed fully up
  Send(a);
  state.BeginFrame();
  EXPECT_TRUE(state.GetButtonDown("Fire2"));
  EXPECT_FLOAT_EQ(state.GetAxis("Vertical"), 1.0f);
  // Removal alone must release B, since no button-up event is sent for it.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 4;
  Send(removed);
  state.BeginFrame();
  EXPECT_FALSE(state.anyControllerConnected());
  EXPECT_TRUE(state.GetButtonUp("Fire2"));
}

}  // namespace
}  // namespace fp

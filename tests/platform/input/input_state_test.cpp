/*
 * Drives an InputState by hand to pin how raw key, pointer, touch, controller and named events
 * become per-frame answers. Fed events wait in a queue until BeginFrame applies them and works out
 * the down and up edges, so the tests feed, begin a frame and then read. They read from the state
 * itself or through the static Input calls, which answer from the state made current. A table
 * walks the default names one control at a time, and the last test leaves beginning the frames to
 * the InputSubsystem of a world.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/input/input_state.h"
#include "tests/support/headless_world.h"

namespace fp {
namespace {

class InputStateTest : public ::testing::Test {
 protected:
  // The log is cleared because some tests count warnings exactly, and lines left by an earlier
  // test would spoil the counts. MakeCurrent is what lets the static Input calls read this state.
  InputStateTest() {
    Log::SetEcho(false);
    Log::Clear();
    state.MakeCurrent();
  }
  // Echo is a setting of the shared log, not of this fixture, so it is switched back on for
  // whatever runs next.
  ~InputStateTest() override { Log::SetEcho(true); }
  InputState state;
};

// An edge lasts for the one frame that applied the event. In the frame of the release GetKeyUp is
// already true and GetKey already false, so the two do not overlap.
TEST_F(InputStateTest, APressReadsDownForOneFrameHeldUntilReleasedThenUp) {
  state.KeyDown(KeyCode::Space);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "nothing applies before the frame begins";
  state.BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::anyKeyDown());
  state.BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  state.KeyUp(KeyCode::Space);
  state.BeginFrame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  state.BeginFrame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

// Applying both events at once would leave B up again before the game could see it held. The
// release is therefore put off by a frame.
TEST_F(InputStateTest, ATapWithinOneFrameIsHeldOnceAndReleasedTheNextFrame) {
  state.KeyDown(KeyCode::B);
  state.KeyUp(KeyCode::B);
  state.KeyDown(KeyCode::C);  // other keys are not held back by B's release
  state.BeginFrame();
  EXPECT_TRUE(state.GetKeyDown(KeyCode::B));
  EXPECT_TRUE(state.GetKey(KeyCode::B));
  EXPECT_TRUE(state.GetKeyDown(KeyCode::C));
  // The one event left over is B's release; C, though queued after it, has already been applied.
  EXPECT_EQ(state.pendingCount(), 1u);
  state.BeginFrame();
  EXPECT_TRUE(state.GetKeyUp(KeyCode::B));
  EXPECT_FALSE(state.GetKey(KeyCode::B));
  EXPECT_TRUE(state.GetKey(KeyCode::C));
}

TEST_F(InputStateTest, TouchPressesThePrimaryButtonAndMovesThePointer) {
  state.TouchBegin(0, {100, 200});
  state.BeginFrame();
  ASSERT_EQ(state.touchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(state.GetMouseButtonDown(0));
  EXPECT_TRUE(state.GetButtonDown("MouseClick"));
  EXPECT_EQ(state.mousePosition(), Vector2(100, 200));
  EXPECT_EQ(state.GetAxis("Mouse X"), 0.0f) << "a touch landing is not a pointer movement";

  // With nothing fed, a resting touch turns Stationary, and the button it presses stays held
  // without a second down edge.
  state.BeginFrame();
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_FALSE(state.GetMouseButtonDown(0));
  EXPECT_TRUE(state.GetMouseButton(0));

  state.TouchMove(0, {130, 190});
  state.BeginFrame();
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(state.GetTouch(0).deltaPosition, Vector2(30, -10));
  // The axis is a tenth of the distance moved: from x 100 to 130 is 30, which reads as 3.0.
  EXPECT_FLOAT_EQ(state.GetAxis("Mouse X"), 3.0f);

  state.TouchEnd(0, {130, 190});
  state.BeginFrame();
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(state.GetMouseButtonUp(0));
  EXPECT_TRUE(state.GetButtonUp("MouseClick"));
  // A finished touch stays in the list for the frame that reports Ended and is dropped by the next
  // BeginFrame.
  state.BeginFrame();
  EXPECT_EQ(state.touchCount(), 0);
}

// Button 0 is held as long as the mouse or a touch holds it. Letting go of the mouse leaves touch
// 3 holding on, so there is no up edge yet; cancelling the touch ends the last hold and counts as
// a release.
TEST_F(InputStateTest, MouseAndTouchTogetherReleasePrimaryOnlyWhenBothAreUp) {
  state.PointerDown(0);
  state.TouchBegin(3, {5, 5});
  state.BeginFrame();
  state.PointerUp(0);
  state.BeginFrame();
  EXPECT_TRUE(state.GetMouseButton(0));
  EXPECT_FALSE(state.GetMouseButtonUp(0));
  state.TouchCancel(3);
  state.BeginFrame();
  // GetTouch takes a place in the list of current touches, not an id: touch 3 is the sole one and
  // so sits at 0.
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(state.GetMouseButtonUp(0));
}

// The end of the touch must not make an up edge on button 1, which the mouse still holds.
TEST_F(InputStateTest, SecondaryButtonIsNotPressedByTouches) {
  state.TouchBegin(0, {1, 1});
  state.PointerDown(1);
  state.BeginFrame();
  EXPECT_TRUE(state.GetMouseButtonDown(1));
  state.TouchEnd(0, {1, 1});
  state.BeginFrame();
  EXPECT_TRUE(state.GetMouseButton(1));
  EXPECT_FALSE(state.GetMouseButtonUp(1));
}

// The default map, one physical control at a time.
struct NamedCase {
  const char* what;
  // A plain function pointer is enough, since the lambdas in the table capture nothing.
  void (*feed)(InputState&);
  const char* name;
  // Chooses the check: axis rows compare GetAxis with expected, while button rows ask for the down
  // edge and the hold and do not read expected.
  bool isAxis;
  float expected;  // axis value, or 1 for a held button
};

// Mind the signs: up is positive on Vertical for both arrow and stick, but on Vertical3 D-pad up
// is -1 and down is 1. A stick at 0.1 falls in the dead zone and reads 0, while 0.7 comes through
// as 0.7 and is not rescaled from the zone's edge. A trigger pulled to 0.8 counts as a pressed
// button.
const NamedCase kNamedCases[] = {
    {"A is Fire1", [](InputState& s) { s.ControllerButtonDown(1, ControllerButton::A); }, "Fire1", false, 1},
    {"B is Fire2", [](InputState& s) { s.ControllerButtonDown(1, ControllerButton::B); }, "Fire2", false, 1},
    {"X is Fire3", [](InputState& s) { s.ControllerButtonDown(1, ControllerButton::X); }, "Fire3", false, 1},
    {"Y is Fire4", [](InputState& s) { s.ControllerButtonDown(1, ControllerButton::Y); }, "Fire4", false, 1},
    {"left shoulder is Fire5", [](InputState& s) { s.ControllerButtonDown(1, ControllerButton::LeftShoulder); },
     "Fire5", false, 1},
    {"right shoulder is Fire6", [](InputState& s) { s.ControllerButtonDown(1, ControllerButton::RightShoulder); },
     "Fire6", false, 1},
    {"Back is Fire7", [](InputState& s) { s.ControllerButtonDown(1, ControllerButton::Back); }, "Fire7", false, 1},
    {"Start is Fire8", [](InputState& s) { s.ControllerButtonDown(1, ControllerButton::Start); }, "Fire8", false, 1},
    {"left trigger is Fire9", [](InputState& s) { s.ControllerAxisMotion(1, ControllerAxis::TriggerLeft, 0.8f); },
     "Fire9", false, 1},
    {"mouse click", [](InputState& s) { s.PointerDown(0); }, "MouseClick", false, 1},
    {"right arrow", [](InputState& s) { s.KeyDown(KeyCode::RightArrow); }, "Horizontal", true, 1},
    {"left arrow", [](InputState& s) { s.KeyDown(KeyCode::LeftArrow); }, "Horizontal", true, -1},
    {"up arrow", [](InputState& s) { s.KeyDown(KeyCode::UpArrow); }, "Vertical", true, 1},
    {"down arrow", [](InputState& s) { s.KeyDown(KeyCode::DownArrow); }, "Vertical", true, -1},
    {"left stick right", [](InputState& s) { s.ControllerAxisMotion(1, ControllerAxis::LeftX, 0.7f); }, "Horizontal",
     true, 0.7f},
    {"left stick up", [](InputState& s) { s.ControllerAxisMotion(1, ControllerAxis::LeftY, 0.6f); }, "Vertical", true,
     0.6f},
    {"stick inside the dead zone", [](InputState& s) { s.ControllerAxisMotion(1, ControllerAxis::LeftX, 0.1f); },
     "Horizontal", true, 0},
    {"right stick down", [](InputState& s) { s.ControllerAxisMotion(1, ControllerAxis::RightY, -0.5f); }, "Vertical2",
     true, -0.5f},
    {"D-pad left", [](InputState& s) { s.ControllerButtonDown(1, ControllerButton::DPadLeft); }, "Horizontal3", true,
     -1},
    {"D-pad down", [](InputState& s) { s.ControllerButtonDown(1, ControllerButton::DPadDown); }, "Vertical3", true, 1},
    {"D-pad up", [](InputState& s) { s.ControllerButtonDown(1, ControllerButton::DPadUp); }, "Vertical3", true, -1},
    {"pointer moves up",
     [](InputState& s) {
       // Measured from (0, 0) in a new state, 20 units up at a tenth each read as 2. The wheel row
       // below uses the same factor: 2 becomes 0.2.
       s.PointerMove({0, 20});
     },
     "Mouse Y", true, 2},
    {"wheel", [](InputState& s) { s.Scroll(2); }, "Mouse ScrollWheel", true, 0.2f},
};

TEST_F(InputStateTest, DefaultMapBindsEachNamedInput) {
  for (const auto& c : kNamedCases) {
    SCOPED_TRACE(c.what);
    // A new state for each row, so that nothing held by one row leaks into the next.
    InputState s;
    s.ControllerConnected(1);
    // Applies the connection on its own, which leaves the fed control as the sole event of the
    // frame that is checked.
    s.BeginFrame();
    c.feed(s);
    s.BeginFrame();
    if (c.isAxis) {
      // Compared with a tolerance because factors such as 0.1 have no exact float value.
      EXPECT_NEAR(s.GetAxis(c.name), c.expected, 1e-5f);
    } else {
      EXPECT_TRUE(s.GetButtonDown(c.name));
      EXPECT_TRUE(s.GetButton(c.name));
    }
  }
}

// Left Control, Space and the primary mouse button are all down, yet Fire1 to Fire9 must stay up;
// the mouse answers to MouseClick instead.
TEST_F(InputStateTest, FireButtonsIgnoreTheKeyboardAndThePointer) {
  state.KeyDown(KeyCode::LeftControl);
  state.KeyDown(KeyCode::Space);
  state.PointerDown(0);
  state.BeginFrame();
  for (int i = 1; i <= 9; ++i) EXPECT_FALSE(state.GetButton("Fire" + std::to_string(i))) << i;
}

// The pad is unplugged while A is down and no button-up is ever fed. Without a release made on its
// behalf, the game would see Fire1 held for good.
TEST_F(InputStateTest, NamedButtonEdgesFollowTheControllerAndItsUnplugging) {
  state.ControllerConnected(7);
  state.BeginFrame();
  EXPECT_TRUE(Input::anyControllerConnected());
  state.ControllerButtonDown(7, ControllerButton::A);
  state.BeginFrame();
  EXPECT_TRUE(state.GetButtonDown("Fire1"));
  state.BeginFrame();
  EXPECT_FALSE(state.GetButtonDown("Fire1"));
  EXPECT_TRUE(state.GetButton("Fire1"));
  state.ControllerDisconnected(7);
  state.BeginFrame();
  EXPECT_FALSE(Input::anyControllerConnected());
  EXPECT_TRUE(state.GetButtonUp("Fire1")) << "unplugging releases what the pad held";
  EXPECT_FALSE(state.GetButton("Fire1"));
}

// Stronger means larger in size whatever the sign: -0.9 beats 0.3, and the two are not added up to
// -0.6. No connection is fed either, so motion from a new id is enough for a controller to be
// counted.
TEST_F(InputStateTest, TwoControllersTheStrongerStickWins) {
  state.ControllerAxisMotion(1, ControllerAxis::LeftX, 0.3f);
  state.ControllerAxisMotion(2, ControllerAxis::LeftX, -0.9f);
  state.BeginFrame();
  EXPECT_EQ(state.controllerCount(), 2);
  EXPECT_FLOAT_EQ(state.GetAxis("Horizontal"), -0.9f);
}

// A named input has no device behind it to report a change, so it keeps its value from frame to
// frame. Whoever sets one has to undo it, with NamedButtonUp or by setting the axis to 0.
TEST_F(InputStateTest, ScriptedNamedInputsHoldUntilReleased) {
  state.NamedButtonDown("Fire3");
  state.SetNamedAxis("Horizontal", 0.5f);
  state.BeginFrame();
  EXPECT_TRUE(state.GetButtonDown("Fire3"));
  EXPECT_FLOAT_EQ(state.GetAxis("Horizontal"), 0.5f);
  state.BeginFrame();
  EXPECT_TRUE(state.GetButton("Fire3"));
  EXPECT_FLOAT_EQ(state.GetAxis("Horizontal"), 0.5f);
  state.NamedButtonUp("Fire3");
  state.SetNamedAxis("Horizontal", 0.0f);
  state.BeginFrame();
  EXPECT_TRUE(state.GetButtonUp("Fire3"));
  EXPECT_FLOAT_EQ(state.GetAxis("Horizontal"), 0.0f);
}

// Each name is asked for twice, the button through two different methods, yet logs a single
// warning. A game that polls a wrong name every frame would otherwise flood the log.
TEST_F(InputStateTest, UnknownNamesReadNothingAndWarnOnce) {
  state.BeginFrame();
  EXPECT_FALSE(state.GetButton("Fire11"));
  EXPECT_FALSE(state.GetButtonDown("Fire11"));
  EXPECT_EQ(state.GetAxis("Sideways"), 0.0f);
  EXPECT_EQ(state.GetAxis("Sideways"), 0.0f);
  EXPECT_EQ(Log::Count("\"Fire11\""), 1u);
  EXPECT_EQ(Log::Count("\"Sideways\""), 1u);
}

TEST_F(InputStateTest, WithoutAnyStateTheFacadeReadsNothing) {
  {
    // Takes over as the current state from the fixture's. When it is destroyed the current state
    // becomes null and does not fall back to the fixture's, so the static calls have to answer
    // without any state.
    InputState other;
    other.MakeCurrent();
  }
  EXPECT_EQ(InputState::Current(), nullptr);
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

// In a world: what is fed between frames is seen during the next frame's Update.
class Probe : public Behaviour {
 public:
  void Update() override {
    if (Input::GetKeyDown(KeyCode::N)) downFrames.push_back(Time::frameCount());
  }
  std::vector<uint64_t> downFrames;
};

class InputWorldTest : public testing::WorldTest {};

// The key is fed after frame 1, so the press must show in frame 2 and, being an edge, not again in
// frames 3 and 4. Were input applied after Update, the list would hold 3 instead.
TEST_F(InputWorldTest, TheSubsystemAppliesFedInputBeforeUpdate) {
  auto* input = world.AddSubsystem<InputSubsystem>();
  auto* probe = Make("probe")->AddComponent<Probe>();
  Frames(1);
  input->state().KeyDown(KeyCode::N);
  Frames(3);
  EXPECT_EQ(probe->downFrames, std::vector<uint64_t>{2});
}

}  // namespace
}  // namespace fp

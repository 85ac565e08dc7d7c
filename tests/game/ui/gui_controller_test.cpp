// The driving interface, driven the way the player drives it: pointer and touches on the
// interface, keys and controller buttons through the input state, one frame at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/progress/achievement_status.h"
#include "tests/game/ui/gui_fixture.h"

namespace fp::testing {
namespace {

// Each test loads a level, acts on it through input, settings or fields, steps frames, and reads
// back the train's speed, the slider, the canvases or the counts of recorded calls. Time is the
// world's clock, which moves on as frames run, so a wait is measured as the gap between two
// entries of SpeedChanges and allowed a few frames of slack, this constant being the length of one
// frame. Settings that start-up reads go into Prefs before LoadLevel, which runs the first frame
// and clears the counts. Tests that need an undisturbed speed store "False" under "Slider",
// because a shown slider keeps pulling the train to its value.
constexpr float kFrame = 1.0f / 60.0f;

// The wait before the step that left `from`, read off the speed changes.
double WaitAfter(const std::vector<std::pair<double, float>>& changes, float from) {
  // Starts at the second entry because a wait needs a change on both sides; the last recorded
  // speed therefore has no wait. The exact comparison of floats works because the speeds here are
  // multiples of 0.5, which binary floats hold exactly.
  for (size_t i = 1; i < changes.size(); ++i)
    if (changes[i - 1].second == from) return changes[i].first - changes[i - 1].first;
  // A speed that was never left gives -1, which is below any real wait and so fails the caller's
  // lower bound.
  return -1.0;
}

// ---------------------------------------------------------------------------------------------
// Speed following

TEST_F(GuiTest, SliderBringsTheTrainUpInHalfStepsWithShorterWaitsFarFromTheValue) {
  LoadLevel();  // the slider opens at 10; the train sets off at 0.5
  // From 0.5 to 10 there are 19 half steps. By the waits listed below they take about 8.4 s, plus
  // a frame or two per step, so 12 s is enough for the train to settle.
  const auto changes = SpeedChanges(12.0);
  // This has to be an ASSERT, since back() on an empty vector is undefined.
  ASSERT_FALSE(changes.empty());
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_FLOAT_EQ(changes[i].second - changes[i - 1].second, 0.5f);
  EXPECT_FLOAT_EQ(changes.back().second, 10.0f) << "the train must settle on the slider's value";
  EXPECT_FLOAT_EQ(Train().CurrentSpeed, 10.0f);

  // (speed when the step began, its wait): 0.2 s far below, the ratio in between, 0.6 s close.
  const std::pair<float, double> waits[] = {{1.0f, 0.2}, {2.0f, 0.2}, {3.0f, 0.3}, {4.0f, 0.4},
                                            {5.0f, 0.5}, {6.0f, 0.6}, {9.0f, 0.6}};
  // The wait in seconds is the speed divided by the slider's value, held between 0.2 and 0.6:
  // leaving 3 for 10 gives 3 / 10 = 0.3, leaving 1 gives 0.1 and is raised to 0.2, and leaving 9
  // gives 0.9 and is cut to 0.6. The starting speed 0.5 is not listed because SpeedChanges records
  // only speeds reached while it watches.
  for (auto [from, wait] : waits) {
    const double measured = WaitAfter(changes, from);
    EXPECT_GE(measured, wait - 1e-6) << "step from " << from;
    // The step lands on the first frame after its wait; the next one starts a frame later.
    EXPECT_LE(measured, wait + 2.5 * kFrame) << "step from " << from;
  }
  // Settled: no step is pending and nothing moves.
  EXPECT_TRUE(SpeedChanges(2.0).empty());
}

TEST_F(GuiTest, DraggingTheSliderDownSlowsTheTrainAtTheSlowWait) {
  LoadLevel();
  ASSERT_TRUE(RunUntilSpeed(10.0f, 12.0));
  Slider& slider = SpeedSlider();
  const Rect rect = ScreenRectOf(slider.gameObject());
  const Rect handle = slider.HandleRect(rect);
  // The handle stays inside the slider, so its centre covers only the height left over by the
  // handle itself, starting half a handle above the bottom edge. The range is -40 to 40, so a
  // quarter of this travel is -40 + 0.25 * 80 = -20.
  const float travel = rect.height - handle.height;
  const float target = 0.25f;                                   // a quarter of the way up: -20
  input().PointerMove(handle.center() - Vector2{0.0f, 30.0f});  // in from below, which wakes the interface
  Frames(1);
  input().PointerMove(handle.center());
  input().PointerDown(0);
  Frames(1);
  // The target is given for the handle's centre, which is also where the pointer took hold of it,
  // so the drag carries no offset.
  input().PointerMove({handle.center().x, rect.y + handle.height / 2 + target * travel});
  Frames(1);
  input().PointerUp(0);
  Frames(1);
  // A drag lands on a screen position, not on an exact value, hence the tolerance; SetSlider is
  // the way to get exact values.
  EXPECT_NEAR(slider.value, -20.0f, 0.5f);

  const auto changes = SpeedChanges(3.0);
  // The wait is read between the second and third changes, so three entries must exist before they
  // are indexed.
  ASSERT_GE(changes.size(), 3u);
  // The ratio 10 / -20 is inside the cap, so the shortest slowing wait applies.
  const double wait = changes[2].first - changes[1].first;
  EXPECT_GE(wait, 0.25 - 1e-6);
  EXPECT_LE(wait, 0.25 + 2.5 * kFrame);
  EXPECT_LT(changes.back().second, 10.0f);
}

TEST_F(GuiTest, AValueBetweenHalfStepsMakesTheTrainAlternate) {
  LoadLevel();
  ASSERT_TRUE(RunUntilSpeed(10.0f, 12.0));
  // 10.3 can't be reached in half steps: from 10.0 the train is too slow and goes to 10.5, from
  // there it is too fast and goes back to 10.0, and so on for as long as the slider stays there.
  SetSlider(10.3f);
  const auto changes = SpeedChanges(4.0);
  ASSERT_GE(changes.size(), 4u);
  for (const auto& [when, speed] : changes) EXPECT_TRUE(speed == 10.5f || speed == 10.0f) << speed;
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_NE(changes[i].second, changes[i - 1].second);
}

TEST_F(GuiTest, TheSliderRangeFollowsTheEngineTopSpeed) {
  LoadLevel();
  EXPECT_FLOAT_EQ(SpeedSlider().minValue, -40.0f) << "without real speeds every engine tops out at 40";
  EXPECT_FLOAT_EQ(SpeedSlider().maxValue, 40.0f);
  // 30 is valid in the range of ±40 but not in the one of ±15 set next, so the clamping shows in
  // the value as well as in the limits.
  SetSlider(30.0f);
  Train().SelectedEntry()->BendyTopSpeed = 15.0f;
  // The interface takes over the engine's new top speed while a frame runs, so the range is only
  // looked at after one.
  Frames(1);
  EXPECT_FLOAT_EQ(SpeedSlider().maxValue, 15.0f);
  EXPECT_FLOAT_EQ(SpeedSlider().value, 15.0f) << "the value must stay inside the new range";
}

// ---------------------------------------------------------------------------------------------
// Dead band

struct DeadBandCase {
  // The value put on the slider, which one frame later must read `expected` with `engine`
  // selected.
  float value;
  int engine;
  float expected;
};

TEST_F(GuiTest, SliderValuesNearZeroSnapToZeroExceptOnTheRocketAndHandCar) {
  LoadLevel();
  // The band includes its edges: 2.0 and -2.0 become 0 while 2.01 and -2.01 stay. On engines 60
  // and 62 there is no band, so 1.5 and -1.0 are kept although they lie inside it.
  const DeadBandCase cases[] = {
      {2.0f, 9, 0.0f},   {1.0f, 9, 0.0f},     {0.5f, 9, 0.0f},  {-0.5f, 9, 0.0f},   {-2.0f, 9, 0.0f},
      {2.01f, 9, 2.01f}, {-2.01f, 9, -2.01f}, {1.5f, 60, 1.5f}, {-1.0f, 62, -1.0f}, {10.0f, 9, 10.0f},
  };
  for (const auto& c : cases) {
    Train().SelectedEngine = c.engine;
    SetSlider(c.value);
    Frames(1);
    EXPECT_FLOAT_EQ(SpeedSlider().value, c.expected) << "value " << c.value << " on engine " << c.engine;
  }
}

// ---------------------------------------------------------------------------------------------
// Brake button

TEST_F(GuiTest, BrakingWithTheSliderStopsAtTheBrakeWaitAndTheSecondPressRestoresTheValue) {
  LoadLevel();
  ASSERT_TRUE(RunUntilSpeed(10.0f, 12.0));
  // The first press moves the slider's value into StopSpeed and puts the slider to 0; the second
  // press further down puts the stored 10 back.
  Tap("BreakButton");
  EXPECT_FLOAT_EQ(SpeedSlider().value, 0.0f);
  EXPECT_TRUE(Gui().BreaksOn);
  EXPECT_EQ(Gui().StopSpeed, 10);
  EXPECT_EQ(Calls("brake"), 1);

  // 20 steps of 0.2 s take 4 s, and the frames lost between steps add less than one more, so 6 s
  // covers the whole stop. The exact count also shows that no step was taken during the tap,
  // before the recording began.
  const auto changes = SpeedChanges(6.0);
  ASSERT_EQ(changes.size(), 20u) << "20 half steps from 10 to rest";
  EXPECT_FLOAT_EQ(changes.back().second, 0.0f);
  for (size_t i = 1; i < changes.size(); ++i) {
    EXPECT_GE(changes[i].first - changes[i - 1].first, 0.2 - 1e-6);
    EXPECT_LE(changes[i].first - changes[i - 1].first, 0.2 + 2.5 * kFrame);
  }
  EXPECT_TRUE(Gui().BreaksOn) << "the brake stays on at rest";

  Tap("BreakButton");
  EXPECT_FLOAT_EQ(SpeedSlider().value, 10.0f);
  EXPECT_FALSE(Gui().BreaksOn);
  EXPECT_TRUE(RunUntilSpeed(10.0f, 12.0)) << "the restored value must bring the train back up";
}

TEST_F(GuiTest, FastBrakingEnginesStepEveryTenthOfASecond) {
  LoadLevel();
  // The flag belongs to the selected engine's entry and halves the brake wait from 0.2 s to 0.1 s;
  // the number of steps from 10 to rest stays 20.
  Train().SelectedEntry()->FastBreaking = true;
  ASSERT_TRUE(RunUntilSpeed(10.0f, 12.0));
  Tap("BreakButton");
  const auto changes = SpeedChanges(4.0);
  ASSERT_EQ(changes.size(), 20u);
  for (size_t i = 1; i < changes.size(); ++i) {
    EXPECT_GE(changes[i].first - changes[i - 1].first, 0.1 - 1e-6);
    EXPECT_LE(changes[i].first - changes[i - 1].first, 0.1 + 2.5 * kFrame);
  }
}

TEST_F(GuiTest, MovingTheSliderTakesTheBrakeOff) {
  LoadLevel();
  ASSERT_TRUE(RunUntilSpeed(10.0f, 12.0));
  Tap("BreakButton");
  ASSERT_TRUE(Gui().BreaksOn);
  // The brake has put the slider to 0, so any other value means the player wants to drive again.
  // SetSlider only sets the value; the brake comes off in the frame after it.
  SetSlider(20.0f);
  Frames(1);
  EXPECT_FALSE(Gui().BreaksOn);
}

TEST_F(GuiTest, WithoutTheSliderTheBrakeUsesTheTrainsOwnStopAndStart) {
  // This must be stored before LoadLevel, because the choice between the slider and the speed
  // buttons is made as the level starts.
  Prefs::SetString("Slider", "False");
  LoadLevel();
  EXPECT_FALSE(Gui().SpeedSlider->gameObject()->activeSelf());
  EXPECT_TRUE(Gui().ButtonSpeed->activeSelf());
  // Each tap adds a half step to the starting 0.5: 0.5 + 7 * 0.5 = 4.0.
  for (int i = 0; i < 7; ++i) Tap("FasterButton");
  ASSERT_FLOAT_EQ(Train().CurrentSpeed, 4.0f);

  Tap("BreakButton");
  EXPECT_TRUE(Gui().BreaksOn);
  // In this mode the speed is remembered in the train's own StopSpeed; with the slider shown it is
  // the interface's StopSpeed.
  EXPECT_EQ(Train().StopSpeed, 4);
  EXPECT_TRUE(RunUntilSpeed(0.0f, 3.0));
  EXPECT_GE(Calls("brake"), 1);

  Tap("BreakButton");
  EXPECT_FALSE(Gui().BreaksOn) << "a press at rest calls the train's start and takes the brake off";
  EXPECT_TRUE(SpeedChanges(2.0).empty()) << "a start from rest leaves the train standing";
}

TEST_F(GuiTest, TheBrakeButtonIsHiddenOnTheRocketAndTheHandCar) {
  LoadLevel();
  // The button depends on the exact engine number, not on a range: 61 lies between the two
  // exceptions and shows it. Going from 60 to 61 and from 62 to 0 also proves that a hidden button
  // comes back.
  const std::pair<int, bool> cases[] = {{9, true}, {60, false}, {61, true}, {62, false}, {0, true}};
  for (auto [engine, shown] : cases) {
    Train().SelectedEngine = engine;
    Frames(1);
    EXPECT_EQ(Gui().BreakButton->activeSelf(), shown) << "engine " << engine;
  }
}

// ---------------------------------------------------------------------------------------------
// Keyboard

TEST_F(GuiTest, TheKeyboardStopBringsTheTrainToRestAndLeavesTheSliderValue) {
  Prefs::SetString("Slider", "False");
  LoadLevel();
  // 0.5 + 9 * 0.5 = 5.0, a speed chosen apart from the slider's 12 below so that the two can't be
  // mistaken for each other.
  for (int i = 0; i < 9; ++i) Tap("FasterButton");
  ASSERT_FLOAT_EQ(Train().CurrentSpeed, 5.0f);
  SpeedSlider().SetValue(12.0f);  // hidden, so no pointer reaches it

  Press(KeyCode::Space);
  EXPECT_FLOAT_EQ(SpeedSlider().value, 12.0f) << "the keyboard stop leaves the slider alone";
  // The stored value comes from the slider, even though it is hidden, and not from the train's
  // speed of 5.
  EXPECT_EQ(Gui().StopSpeed, 12);
  const auto changes = SpeedChanges(4.0);
  // Ten half steps from 5 to rest. At 0.25 s each they take 2.5 s plus a few frames, inside the 4
  // s watched.
  ASSERT_EQ(changes.size(), 10u);
  EXPECT_FLOAT_EQ(changes.back().second, 0.0f);
  EXPECT_GE(changes[1].first - changes[0].first, 0.25 - 1e-6) << "the keyboard stop is the slow stop";

  // From rest the keyboard start leaves the train standing.
  Press(KeyCode::Space);
  EXPECT_TRUE(SpeedChanges(2.0).empty());
}

TEST_F(GuiTest, WithTheSliderShownTheKeyboardStopPutsTheSliderToZeroAndTheTrainStaysStopped) {
  LoadLevel();
  ASSERT_TRUE(RunUntilSpeed(10.0f, 12.0));
  // The slider has to drop to 0 together with the stop. If it stayed at 10 it would speed the
  // train up again while the stop slows it, and the two could balance at some speed above rest.
  Press(KeyCode::Space);
  EXPECT_FLOAT_EQ(SpeedSlider().value, 0.0f) << "a stop asks for zero, as the brake button does";
  EXPECT_EQ(Gui().StopSpeed, 10);
  EXPECT_TRUE(RunUntilSpeed(0.0f, 8.0)) << "the stop must reach rest, not hover where the two step rates meet";
  // 600 frames are about 10 s, many times the longest following wait of 0.6 s, so any remaining
  // pull towards the old value would show.
  Frames(600);
  EXPECT_FLOAT_EQ(Train().CurrentSpeed, 0.0f) << "and it stays a stop";
  // The player moves the slider to drive on.
  SpeedSlider().SetValue(6.0f);
  EXPECT_TRUE(RunUntilSpeed(6.0f, 8.0));
}

TEST_F(GuiTest, TheKeyboardStopBacksAReversingTrainUpToRest) {
  Prefs::SetString("Slider", "False");
  LoadLevel();
  // The speed passes through zero into reverse: 0.5 - 5 * 0.5 = -2.0. The stop must then step
  // upwards, four half steps to 0.
  for (int i = 0; i < 5; ++i) Tap("SlowerButton");
  ASSERT_FLOAT_EQ(Train().CurrentSpeed, -2.0f);
  Press(KeyCode::Space);
  EXPECT_TRUE(RunUntilSpeed(0.0f, 2.0));
  EXPECT_TRUE(SpeedChanges(1.0).empty());
}

TEST_F(GuiTest, EscapeLeavesForTheMenuAndBrakesInTheSameFrame) {
  Prefs::SetString("Slider", "False");
  LoadLevel();
  for (int i = 0; i < 5; ++i) Tap("FasterButton");
  ASSERT_FLOAT_EQ(Train().CurrentSpeed, 3.0f);

  // Press would run a second frame after the release, so the key is handled by hand here to look
  // at the state after exactly one frame.
  input().KeyDown(KeyCode::Escape);
  Frames(1);
  // The recorder on this hook only counts the call and returns true, so the test can go on
  // watching this level's train brake.
  EXPECT_EQ(Calls("leave"), 1);
  EXPECT_EQ(Prefs::GetString("LevelRequested"), "Menu3d");
  EXPECT_TRUE(iface.loading->activeSelf());
  EXPECT_FALSE(iface.canvasOld->activeSelf());
  EXPECT_FALSE(iface.canvasNew->activeSelf());
  EXPECT_EQ(Gui().StopSpeed, 10) << "the stop takes the hidden slider's value";
  input().KeyUp(KeyCode::Escape);
  EXPECT_TRUE(RunUntilSpeed(0.0f, 2.0)) << "the same press must brake the train";
}

// What a key press did: which hook it reached and how the speed moved.
struct KeyCase {
  KeyCode key;
  const char* hook;   // the recorder that must count one call ("" for none)
  float speedChange;  // of the train, right after the press
};

TEST_F(GuiTest, EachKeyLineReachesItsCommand) {
  Prefs::SetString("Slider", "False");  // keeps the slider from moving the train between presses
  // The D and A keys change the speed by a whole 1.0, unlike the on-screen buttons with their 0.5.
  // Q is a key without a command and must neither reach a hook nor move the train.
  const KeyCase cases[] = {
      {KeyCode::LeftControl, "horn", 0.0f},
      {KeyCode::RightControl, "horn", 0.0f},
      {KeyCode::B, "bell", 0.0f},
      {KeyCode::C, "cars", 0.0f},
      {KeyCode::UpArrow, "engine", 0.0f},
      {KeyCode::W, "engine", 0.0f},
      {KeyCode::S, "engine", 0.0f},
      {KeyCode::DownArrow, "engine", 0.0f},
      {KeyCode::M, "leave", 0.0f},
      {KeyCode::D, "", 1.0f},
      {KeyCode::A, "", -1.0f},
      {KeyCode::N, "dayNight", 0.0f},
      {KeyCode::Q, "", 0.0f},
  };
  LoadLevel();
  for (const auto& c : cases) {
    // The counts are judged for one key at a time, so those of the previous key have to go.
    calls.clear();
    const float before = Train().CurrentSpeed;
    input().KeyDown(c.key);
    Frames(1);
    input().KeyUp(c.key);
    EXPECT_FLOAT_EQ(Train().CurrentSpeed - before, c.speedChange) << KeyName(c.key);
    // Summing over every recorder catches a key that reaches a second command besides its own; the
    // check of the named hook alone would miss that.
    int total = 0;
    for (const auto& [name, n] : calls)
      if (!(name == "cars" && std::string(c.hook) == "engine")) total += n;  // a new engine shows its cars
    EXPECT_EQ(total, *c.hook ? 1 : 0) << KeyName(c.key);
    if (*c.hook) {
      EXPECT_EQ(Calls(c.hook), 1) << KeyName(c.key);
    }
    // A frame with the key up, so that the next case starts with no key held.
    Frames(1);
  }
}

TEST_F(GuiTest, TheSpeedKeysMoveTheSliderToTheNewSpeed) {
  LoadLevel();
  ASSERT_TRUE(RunUntilSpeed(10.0f, 12.0));
  Press(KeyCode::D);
  EXPECT_FLOAT_EQ(SpeedSlider().value, 11.0f);
  // 0.1 s is shorter than the shortest following wait of 0.2 s, so the train can't have followed
  // the slider here: the key itself must have changed the speed from 10 to 11.
  EXPECT_TRUE(RunUntilSpeed(11.0f, 0.1));
  Press(KeyCode::A);
  Press(KeyCode::A);
  EXPECT_FLOAT_EQ(SpeedSlider().value, 9.0f);
  EXPECT_TRUE(SpeedChanges(2.0).empty()) << "train and slider agree, so nothing follows";
}

TEST_F(GuiTest, OnlyTheFirstMatchingKeyLineActs) {
  LoadLevel();
  // Both keys go down before the frame runs, so they are seen together in a single check.
  input().KeyDown(KeyCode::B);
  input().KeyDown(KeyCode::C);
  Frames(1);
  EXPECT_EQ(Calls("bell"), 1);
  EXPECT_EQ(Calls("cars"), 0) << "the bell line comes first and ends the check";
}

TEST_F(GuiTest, TheHandCarChangesNoCars) {
  LoadLevel();
  Train().SelectedEngine = 62;
  Press(KeyCode::C);
  EXPECT_EQ(Calls("cars"), 0);
  // The same key on an ordinary engine shows that the zero above comes from the engine and not
  // from a dead key.
  Train().SelectedEngine = 9;
  Press(KeyCode::C);
  EXPECT_EQ(Calls("cars"), 1);
}

// ---------------------------------------------------------------------------------------------
// Game controller

struct ControllerCase {
  ControllerButton button;
  // Names a recorder as in KeyCase, except for "camera": no recorder counts that command, so it is
  // judged by comparing CameraState before and after.
  const char* hook;
};

TEST_F(GuiTest, ControllerButtonsReachTheirCommands) {
  // The camera button needs views to switch between, which the plain LoadLevel does not build.
  LoadLevelWithViews();
  ASSERT_TRUE(RunUntilSpeed(10.0f, 12.0));  // moving, so the brake row brakes
  const ControllerCase cases[] = {
      {ControllerButton::A, "engine"},       {ControllerButton::B, "cars"},
      {ControllerButton::X, "horn"},         {ControllerButton::Y, "bell"},
      {ControllerButton::Back, "leave"},     {ControllerButton::DPadDown, "camera"},
      {ControllerButton::DPadUp, "weather"}, {ControllerButton::DPadLeft, "lights"},
      {ControllerButton::DPadRight, ""},     {ControllerButton::Start, ""},
  };
  input().ControllerConnected(0);
  Frames(1);
  for (const auto& c : cases) {
    calls.clear();
    const auto camera = CameraState();
    input().ControllerButtonDown(0, c.button);
    RunFor(0.15);  // held through at least one poll
    input().ControllerButtonUp(0, c.button);
    // The release gets the same time as the press, so that a poll sees the button up before the
    // next case begins.
    RunFor(0.15);
    const std::string hook = c.hook;
    for (const auto& [name, n] : calls) {
      // Changing the engine raises the cars hook as well, so that one extra call is allowed.
      const bool expected = name == hook || (hook == "engine" && name == "cars");
      if (!expected) {
        EXPECT_EQ(n, 0) << ControllerButtonName(c.button) << " reached " << name;
      }
    }
    if (hook == "camera") {
      EXPECT_NE(CameraState(), camera) << "DPadDown showed no other view";
    } else if (hook != "engine") {  // a new engine shows its view as well
      EXPECT_EQ(CameraState(), camera) << ControllerButtonName(c.button) << " changed the view";
    }
    if (!hook.empty() && hook != "camera") {
      // At about one poll in 0.1 s, a hold of 0.15 s may meet one poll or two, so the exact count
      // is left open.
      EXPECT_GE(Calls(hook), 1) << ControllerButtonName(c.button);
    }
  }
}

TEST_F(GuiTest, TheLeftTriggerBrakesAndTheShouldersStepTheSpeed) {
  Prefs::SetString("Slider", "False");
  LoadLevel();
  for (int i = 0; i < 9; ++i) Tap("FasterButton");
  ASSERT_FLOAT_EQ(Train().CurrentSpeed, 5.0f);
  input().ControllerConnected(0);
  input().ControllerButtonDown(0, ControllerButton::RightShoulder);
  // Long enough for one poll at about 0.1 s and too short for a second, which would add another
  // half step.
  RunFor(0.12);
  input().ControllerButtonUp(0, ControllerButton::RightShoulder);
  Frames(1);
  EXPECT_FLOAT_EQ(Train().CurrentSpeed, 5.5f) << "one poll, one half step";
  // The slider is hidden here but is still kept at the train's new speed.
  EXPECT_FLOAT_EQ(SpeedSlider().value, 5.5f);
  input().ControllerButtonDown(0, ControllerButton::LeftShoulder);
  RunFor(0.12);
  input().ControllerButtonUp(0, ControllerButton::LeftShoulder);
  Frames(1);
  EXPECT_FLOAT_EQ(Train().CurrentSpeed, 5.0f);
  EXPECT_FLOAT_EQ(SpeedSlider().value, 5.0f);

  input().ControllerAxisMotion(0, ControllerAxis::TriggerLeft, 1.0f);
  RunFor(0.12);
  // The trigger is let go before a second poll can read it, so the brake command is given once.
  input().ControllerAxisMotion(0, ControllerAxis::TriggerLeft, 0.0f);
  Frames(1);
  EXPECT_TRUE(Gui().BreaksOn);
  EXPECT_TRUE(RunUntilSpeed(0.0f, 2.0));
}

TEST_F(GuiTest, AHeldControllerButtonRepeatsAboutTenTimesASecond) {
  LoadLevel();
  input().ControllerConnected(0);
  input().ControllerButtonDown(0, ControllerButton::Y);
  RunFor(2.0);
  const int held = Calls("bell");
  // At 60 frames a second, a poll every 6 frames gives 20 calls in 2 s, and one every 7 frames,
  // with a frame lost per round, gives about 17. The bounds allow for both.
  EXPECT_GE(held, 16);
  EXPECT_LE(held, 20);
  input().ControllerButtonUp(0, ControllerButton::Y);
  Frames(1);
  RunFor(1.0);
  // One further call is tolerated for a poll already under way when the button goes up.
  EXPECT_LE(Calls("bell") - held, 1) << "the repeat ends with the release";
}

// ---------------------------------------------------------------------------------------------
// Showing and hiding

TEST_F(GuiTest, TheInterfaceHidesFiveSecondsAfterStartWithoutInput) {
  LoadLevel();
  EXPECT_TRUE(CanvasOn(iface.canvasShared));
  RunFor(4.9);
  EXPECT_TRUE(Gui().GUIOn);
  RunFor(0.2);
  EXPECT_FALSE(Gui().GUIOn);
  // The canvases get one more frame to follow the flag.
  Frames(1);
  EXPECT_FALSE(CanvasOn(iface.canvasShared));
  EXPECT_FALSE(CanvasOn(iface.canvasNew));
  EXPECT_FALSE(CanvasOn(iface.canvasOld));
  EXPECT_TRUE(iface.canvasShared->activeSelf()) << "only the canvases are switched";
}

TEST_F(GuiTest, TheInterfaceGoesBetweenFiveAndTenSecondsAfterTheLastInput) {
  // The limits fit a cycle of five seconds that hides the interface only when no input came during
  // it. A tap at 0.5 s saves the first cycle and the interface goes at 10 s, 9.5 s later; a tap at
  // 4.8 s also ends at 10 s, only 5.2 s later. At 6.0 s the interface is already hidden and the
  // tap first brings it back.
  for (double inputAt : {0.5, 2.5, 4.8, 6.0}) {
    SCOPED_TRACE(inputAt);
    LoadLevel();
    const double start = world.clock().time;
    RunFor(inputAt);
    input().PointerDown(0);
    Frames(1);
    input().PointerUp(0);
    // The loop below gives up 30 s after the start, so an interface that stays up fails the upper
    // limit instead of hanging the test.
    const double tapped = world.clock().time;
    while (Gui().GUIOn && world.clock().time < start + 30) Frames(1);
    const double hidden = world.clock().time - tapped;
    EXPECT_GE(hidden, 5.0 - kFrame);
    EXPECT_LE(hidden, 10.0 + 2 * kFrame);
  }
}

TEST_F(GuiTest, MovingThePointerLeftOrDownDoesNotCountAsInputButRightAndTouchesDo) {
  LoadLevel();
  input().PointerMove({640, 360});  // in from the corner: counts, so the first cycle keeps it up
  RunFor(10.5);
  ASSERT_FALSE(Gui().GUIOn);
  Vector2 at{640, 360};
  for (int i = 0; i < 30; ++i) {
    at = at + Vector2{-20, -20};
    // Each move needs its own frame, because the reading is the movement since the frame before.
    input().PointerMove(at);
    Frames(1);
  }
  EXPECT_FALSE(Gui().GUIOn) << "negative readings of Mouse X and Mouse Y are no activity";
  EXPECT_FALSE(CanvasOn(iface.canvasShared));

  input().PointerMove(at + Vector2{20, 0});
  Frames(1);
  EXPECT_TRUE(Gui().GUIOn);
  EXPECT_TRUE(CanvasOn(iface.canvasShared)) << "the first input shows the interface at once";

  RunFor(10.5);
  ASSERT_FALSE(Gui().GUIOn);
  input().TouchBegin(0, {300, 300});
  Frames(1);
  EXPECT_TRUE(Gui().GUIOn) << "a touch counts";
}

TEST_F(GuiTest, TheAchievementPopUpKeepsTheInterfaceUp) {
  LoadLevel({}, {}, [](World& w) { w.CreateGameObject("AchievementPopUp"); });
  // The pop-up is created during the scene build and connected here by hand, so that the interface
  // has an active message to watch.
  Gui().AchievementMessageGUI = Object("AchievementPopUp");
  // 12 s is beyond the 10 s within which an interface without input would have gone.
  RunFor(12.0);
  EXPECT_TRUE(Gui().GUIOn);
  Object("AchievementPopUp")->SetActive(false);
  // Once the pop-up is inactive the normal limit applies again, at most 10 s, with a little to
  // spare.
  RunFor(10.1);
  EXPECT_FALSE(Gui().GUIOn);
}

TEST_F(GuiTest, TheInterfaceSettingPicksTheCanvas) {
  struct Case {
    int stored;  // -1: no key
    bool newShown;
  };
  for (const Case c : {Case{-1, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
    SCOPED_TRACE(c.stored);
    // The value from the previous round would otherwise still be stored in the case that needs no
    // key.
    Prefs::DeleteKey("NewInterface");
    if (c.stored >= 0) Prefs::SetInt("NewInterface", c.stored);
    LoadLevel();
    EXPECT_EQ(CanvasOn(iface.canvasNew), c.newShown);
    EXPECT_EQ(CanvasOn(iface.canvasOld), !c.newShown);
    EXPECT_TRUE(CanvasOn(iface.canvasShared));
    // The choice is made by enabling the Canvas components; both objects stay active whichever one
    // is shown.
    EXPECT_TRUE(iface.canvasNew->activeSelf() && iface.canvasOld->activeSelf());
  }
}

// ---------------------------------------------------------------------------------------------
// Start-up

TEST_F(GuiTest, StartSetsLabelsFogAndClearsTheWeatherFlags) {
  // The flags and fog are given values that start-up must change or remember, and they are set
  // before LoadLevel because start-up runs inside it.
  AchievementStatus::Night = AchievementStatus::Day = AchievementStatus::DayRain = AchievementStatus::NightRain = true;
  RenderSettings::fog = true;
  RenderSettings::fogStartDistance = 40.0f;
  RenderSettings::fogEndDistance = 300.0f;
  Prefs::SetString("PerformanceLevel", "High");
  LoadLevel();
  EXPECT_EQ(Gui().EngineText->text, "Engine");
  EXPECT_EQ(Gui().WeatherText->text, "Day");
  EXPECT_EQ(Gui().CameraText->text, "Outside");
  EXPECT_EQ(Gui().MenuText->text, "Menu");
  EXPECT_FALSE(AchievementStatus::Night || AchievementStatus::Day || AchievementStatus::DayRain ||
               AchievementStatus::NightRain);
  EXPECT_TRUE(Gui().WasFogOn);
  // The scene's own distance is kept in the interface, while the render settings below already
  // hold the longer one.
  EXPECT_FLOAT_EQ(Gui().OriginalFogStartDistance, 40.0f);
  EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, 1028.5714f);
  EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 1200.0f);
  EXPECT_EQ(Gui().performanceLevel, "High");
}

TEST_F(GuiTest, StartingStoppedPutsTheSliderAtZero) {
  Prefs::SetString("StartStopped", "True");
  LoadLevel();
  EXPECT_FLOAT_EQ(SpeedSlider().value, 0.0f);
  EXPECT_TRUE(RunUntilSpeed(0.0f, 2.0)) << "the slider brings the train's first half step back";
  EXPECT_TRUE(SpeedChanges(1.0).empty());
}

TEST_F(GuiTest, TheClockShowsTheLocalLongTime) {
  // Both overrides must be in place before the level loads, so that the first frame already
  // formats the fixed time: 15:04:05 becomes 3:04:05 PM in the US English culture. The fixture's
  // destructor removes them.
  Device::SetNow(LocalDateTime{2024, 3, 7, 15, 4, 5});
  Device::SetCulture(CultureOfLocale("en_US"));
  LoadLevel();
  EXPECT_EQ(Gui().CurrentTime->text, "3:04:05 PM");
}

TEST_F(GuiTest, InTheSubwayTheWeatherAndCarsButtonsHideAndEngineChangesStayInside) {
  LoadLevelWithViews();
  // An engine change above ground comes first, so that the later "Inside" label can only be due to
  // the subway flag.
  Press(KeyCode::W);
  EXPECT_EQ(Gui().CameraText->text, I18n::Text("MobileGUI.Outside")) << "a new engine is shown from outside";
  Train().Subway = true;
  Frames(1);
  EXPECT_FALSE(Gui().WeatherButton->activeSelf());
  EXPECT_FALSE(Gui().CarsButton->activeSelf());
  Press(KeyCode::W);
  EXPECT_EQ(Gui().CameraText->text, I18n::Text("MobileGUI.Inside")) << "underground a new engine is shown from its cab";
  Train().Subway = false;
  Frames(1);
  EXPECT_TRUE(Gui().WeatherButton->activeSelf());
}

TEST_F(GuiTest, AnEngineChangeAtNightTurnsTheLampsOn) {
  LoadLevel();
  // Night is recognised by the skybox being this material. Until the skybox is set to it below, an
  // engine change must leave the lamps alone.
  Gui().nightMaterial = SkyMaterial::MakeSolid(Color::black());
  Press(KeyCode::W);
  EXPECT_EQ(Calls("lampsOn"), 0);
  RenderSettings::skybox = Gui().nightMaterial;
  Press(KeyCode::W);
  EXPECT_EQ(Calls("lampsOn"), 1);
}

TEST_F(GuiTest, TheButtonsOnScreenReachTheirCommands) {
  LoadLevelWithViews();
  const auto camera = CameraState();
  Tap("CameraButton");
  EXPECT_NE(CameraState(), camera) << "the camera button showed no other view";
  // MenuButton has to stay last, since leaving switches the old and new canvases off, as the
  // Escape test shows.
  const std::pair<const char*, const char*> cases[] = {
      {"HornButton", "horn"},       {"BellButton", "bell"},     {"EngineButton", "engine"}, {"CarsButton", "cars"},
      {"WeatherButton", "weather"}, {"LightsButton", "lights"}, {"MenuButton", "leave"},
  };
  for (auto [button, hook] : cases) {
    calls.clear();
    Tap(button);
    EXPECT_EQ(Calls(hook), 1) << button;
  }
}

TEST_F(GuiTest, ARestartAfterDisablingTheInterfaceStillFollowsTheSlider) {
  LoadLevel();
  // 0.1 s is less than the shortest wait of 0.2 s, so a step is still pending when the interface
  // is switched off. The ASSERT makes sure of that; without a pending step the test would prove
  // nothing.
  RunFor(0.1);
  ASSERT_TRUE(Gui().Waiting);
  // Deactivation cuts the pending step off before it can end its wait, so coming back has to clear
  // Waiting or no further step would start.
  iface.gui->gameObject()->SetActive(false);
  iface.gui->gameObject()->SetActive(true);
  const float before = Train().CurrentSpeed;
  RunFor(1.0);
  EXPECT_GT(Train().CurrentSpeed, before) << "a step cut off by the deactivation must not block the next";
}

}  // namespace
}  // namespace fp::testing

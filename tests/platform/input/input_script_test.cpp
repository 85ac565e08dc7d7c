/*
 * Covers scripted input from text to game: parsing lines into ScriptEvents, feeding those events
 * to an InputState as game time passes, and writing live input back out as a script. The parser
 * tests use strings and paths alone and compare whole error messages. The player tests go through
 * one helper that parses a script and adds the input subsystem and then the player that feeds its
 * state; stepping the world then lets a probe behaviour log what Update saw. The recorder test
 * runs two worlds in turn, the second driven by the file the first one wrote.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/input/input_recorder.h"
#include "platform/input/input_script.h"
#include "tests/support/headless_world.h"

namespace fp {
namespace {

// One accepted line and the event it must give. KeyCode::None and an empty name mean "not
// checked", so the pointer, touch, scroll and frame rows pin just the action, the time and the
// line number.
struct GoodLine {
  const char* line;
  ScriptAction action;
  double time;
  KeyCode key;
  const char* name;
};

// The rows also pin spelling rules: key names ignore case (uparrow), Esc is taken for Escape, an
// axis name with a space works bare or quoted, leading blanks are skipped and # starts a comment.
// A controller control keeps the name as it was typed, so dpadup stays in lower case.
TEST(InputScriptParser, ReadsEveryAction) {
  const GoodLine cases[] = {
      {"0 key Space", ScriptAction::Key, 0, KeyCode::Space, ""},
      {"0.5 keydown LeftControl", ScriptAction::KeyDown, 0.5, KeyCode::LeftControl, ""},
      {"1 keyup uparrow", ScriptAction::KeyUp, 1, KeyCode::UpArrow, ""},
      {"1.25 key Esc", ScriptAction::Key, 1.25, KeyCode::Escape, ""},
      {"2 button Fire1 down", ScriptAction::Button, 2, KeyCode::None, "Fire1"},
      {"2 axis Mouse X 0.5", ScriptAction::Axis, 2, KeyCode::None, "Mouse X"},
      {"2 axis \"Mouse ScrollWheel\" -1", ScriptAction::Axis, 2, KeyCode::None, "Mouse ScrollWheel"},
      {"3 pointer down 10 20", ScriptAction::Pointer, 3, KeyCode::None, ""},
      {"3 pointer up 10 20 1", ScriptAction::Pointer, 3, KeyCode::None, ""},
      {"4 touch begin 2 100.5 50", ScriptAction::Touch, 4, KeyCode::None, ""},
      {"5 click StartButton   # the menu's start", ScriptAction::Click, 5, KeyCode::None, "StartButton"},
      {"5 click \"Speed Slider\"", ScriptAction::Click, 5, KeyCode::None, "Speed Slider"},
      {"  6 set SpeedSlider 12.5", ScriptAction::Set, 6, KeyCode::None, "SpeedSlider"},
      {"7 scroll -2", ScriptAction::Scroll, 7, KeyCode::None, ""},
      {"7 controller 0 connect", ScriptAction::ControllerConnect, 7, KeyCode::None, ""},
      {"7 controller 1 button dpadup down", ScriptAction::ControllerButton, 7, KeyCode::None, "dpadup"},
      {"7 controller 0 axis TriggerRight 0.75", ScriptAction::ControllerAxis, 7, KeyCode::None, "TriggerRight"},
      {"7 controller 0 disconnect", ScriptAction::ControllerDisconnect, 7, KeyCode::None, ""},
      {"8 frame 0.0166", ScriptAction::Frame, 8, KeyCode::None, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript(c.line, "t.txt", script, error)) << error;
    // Has to stop the test on a mismatch, because Events[0] is read next and an empty list has no
    // such element.
    ASSERT_EQ(script.Events.size(), 1u);
    const ScriptEvent& e = script.Events[0];
    EXPECT_EQ(e.Action, c.action);
    EXPECT_DOUBLE_EQ(e.Time, c.time);
    EXPECT_EQ(e.Line, 1);
    if (c.key != KeyCode::None) {
      EXPECT_EQ(e.Key, c.key);
    }
    // Looks at the first character, so an empty string counts as no expectation.
    if (*c.name) {
      EXPECT_EQ(e.Name, c.name);
    }
  }
}

TEST(InputScriptParser, KeepsArgumentsOfPointerTouchAndSet) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(
      ParseInputScript("# header\n\n1 pointer up 10 20 1\n2 touch end 3 4 5\n3 set Lang \"Pусский\"\n"
                       "4 button Fire2 up\n",
                       "t.txt", script, error))
      << error;
  ASSERT_EQ(script.Events.size(), 4u);
  EXPECT_EQ(script.Events[0].Line, 3);
  EXPECT_EQ(script.Events[0].Stage, ScriptStage::Up);
  EXPECT_EQ(script.Events[0].Id, 1);
  EXPECT_EQ(script.Events[0].Position, Vector2(10, 20));
  EXPECT_EQ(script.Events[1].Stage, ScriptStage::Up);
  EXPECT_EQ(script.Events[1].Id, 3);
  // The quotes are dropped and the bytes between them, not all ASCII here, come through unchanged.
  EXPECT_EQ(script.Events[2].Text, "Pусский");
  EXPECT_FALSE(script.Events[3].Down);
}

// The text is a std::string because the overlong row is put together at run time; the messages are
// all literals.
struct BadLine {
  std::string text;
  const char* message;  // expected whole error, file and line included
};

TEST(InputScriptParser, RejectsMalformedLinesNamingFileAndLine) {
  const BadLine cases[] = {
      {"key Space", "s.txt:1: expected a time in seconds (0 or more) first, got \"key\""},
      {"-1 key Space", "s.txt:1: expected a time in seconds (0 or more) first, got \"-1\""},
      {"nan key Space", "s.txt:1: expected a time in seconds (0 or more) first, got \"nan\""},
      {"1", "s.txt:1: expected an action after the time"},
      {"1 jump", "s.txt:1: unknown action \"jump\""},
      {"1 key Spacebar", "s.txt:1: unknown key \"Spacebar\""},
      {"1 key", "s.txt:1: expected `key NAME`"},
      {"1 keydown A B", "s.txt:1: expected `keydown NAME`"},
      {"1 button Fire1", "s.txt:1: expected `button NAME down|up`"},
      {"1 button Fire1 pressed", "s.txt:1: button needs down or up, got \"pressed\""},
      {"1 button Fire11 down", "s.txt:1: unknown button \"Fire11\""},
      {"1 axis Horizontal fast", "s.txt:1: bad axis value \"fast\""},
      {"1 axis Sideways 1", "s.txt:1: unknown axis \"Sideways\""},
      {"1 pointer drag 1 2", "s.txt:1: pointer needs down, move or up, got \"drag\""},
      {"1 pointer down 1", "s.txt:1: expected `pointer down|move|up X Y [BUTTON]`"},
      {"1 pointer down x 2", "s.txt:1: bad position \"x 2\" in `pointer down|move|up X Y [BUTTON]`"},
      {"1 pointer down 1 2 3", "s.txt:1: pointer button must be 0, 1 or 2, got \"3\""},
      {"1 touch begin -1 2 3", "s.txt:1: touch id must be a whole number 0 or more, got \"-1\""},
      {"1 touch press 0 2 3", "s.txt:1: touch needs begin, move or end, got \"press\""},
      {"1 touch begin 0 2", "s.txt:1: expected `touch begin|move|end ID X Y`"},
      {"1 click Start Button", "s.txt:1: expected `click OBJECTNAME (quote a name with spaces)`"},
      {"1 set Slider", "s.txt:1: expected `set OBJECTNAME VALUE (quote a name or value with spaces)`"},
      {"1 click \"Start", "s.txt:1: unclosed quote"},
      {"1 key A\n# fine\n0.5 key B", "s.txt:3: time 0.5 is earlier than the line before (1)"},
      {"1e300 key A", "s.txt:1: time 1e300 is later than the latest a script may name (1000000 s)"},
      {"1 jump\x1b[2J\xff", "s.txt:1: unknown action \"jump\\x1b[2J\\xff\""},
      {"1 click " + std::string(5000, 'x'), "s.txt:1: the line is longer than 4096 bytes"},
      {"1 scroll lots", "s.txt:1: bad scroll amount \"lots\""},
      {"1 controller x connect",
       "s.txt:1: expected `controller ID connect|disconnect|button NAME down|up|axis NAME VALUE`"},
      {"1 controller 0 button Z down", "s.txt:1: unknown controller button \"Z\""},
      {"1 controller 0 button A held", "s.txt:1: controller button needs down or up, got \"held\""},
      {"1 controller 0 axis LeftZ 1", "s.txt:1: unknown controller axis \"LeftZ\""},
      {"1 controller 0 axis LeftX 2", "s.txt:1: controller axis value must be from -1 to 1, got \"2\""},
      {"1 frame 5", "s.txt:1: a frame lasts from 0 to 1 second, got \"5\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    InputScript script;
    // A marker set beforehand: with an empty File, a parser that cleared the output before failing
    // would look the same as one that left it alone.
    script.File = "untouched";
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.text, "s.txt", script, error));
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(script.File, "untouched") << "a failed parse leaves the output alone";
  }
}

// Reading /dev/zero never reaches an end and its file size says nothing, so the limit has to hold
// while bytes are being read, not just against a size asked for up front. Both paths assume a Unix
// system.
TEST(InputScriptParser, AnEndlessFileEndsInAnError) {
  InputScript script;
  std::string error;
  EXPECT_FALSE(LoadInputScript("/dev/zero", script, error));
  EXPECT_EQ(error, "/dev/zero: the input script is larger than 64 MB");
  EXPECT_FALSE(LoadInputScript("/tmp", script, error));
  EXPECT_EQ(error, "/tmp: is a folder, not an input script");
}

// No line was read, so the message carries the path without a line number, unlike the parser's own
// errors.
TEST(InputScriptParser, AMissingFileSaysSo) {
  InputScript script;
  std::string error;
  EXPECT_FALSE(LoadInputScript("/nonexistent/run.txt", script, error));
  EXPECT_EQ(error, "/nonexistent/run.txt: cannot read the input script");
}

// A toolkit stand-in that knows one object.
class FakeUi : public ScriptUiTarget {
 public:
  // Refuses an unknown name without writing to error, so the reason in the log, "no such interface
  // object", has to come from the player.
  bool Click(std::string_view name, std::string& error) override {
    calls.push_back("click " + std::string(name));
    if (name != "StartButton") return false;
    (void)error;
    return true;
  }
  // Covers the other way to fail: error is filled in, and that text must reach the log. Any name
  // but Speed fails, even the StartButton that Click accepts.
  bool Set(std::string_view name, std::string_view value, std::string& error) override {
    calls.push_back("set " + std::string(name) + "=" + std::string(value));
    if (name == "Speed") return true;
    error = "not a slider, toggle or dropdown";
    return false;
  }
  // Calls in order of arrival. Each is added before its outcome is decided, so failed ones are
  // listed too.
  std::vector<std::string> calls;
};

// Logs each edge with the frame in which Update saw it, such as down@2, or click@4:40 for a click
// at x 40. Within a frame the order is fixed by the checks below (down, up, click), not by the
// order in which the events happened.
class KeyProbe : public Behaviour {
 public:
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Space)) log.push_back("down@" + std::to_string(Time::frameCount()));
    if (Input::GetKeyUp(KeyCode::Space)) log.push_back("up@" + std::to_string(Time::frameCount()));
    if (Input::GetMouseButtonDown(0))
      log.push_back("click@" + std::to_string(Time::frameCount()) + ":" +
                    std::to_string(int(Input::mousePosition().x)));
  }
  std::vector<std::string> log;
};

class InputScriptPlayerTest : public testing::WorldTest {
 protected:
  // The subsystem must be added first, because the player is handed its state. A script that does
  // not parse fails the test but does not end it; the player then runs an empty script, as a
  // failed parse writes nothing.
  InputScriptPlayer* Play(const char* text) {
    InputScript script;
    std::string error;
    EXPECT_TRUE(ParseInputScript(text, "run.txt", script, error)) << error;
    auto* input = world.AddSubsystem<InputSubsystem>();
    return world.AddSubsystem<InputScriptPlayer>(world, std::move(script), input->state(), &ui);
  }
  FakeUi ui;
};

// `key` is a press and a release, and they are spread over two frames: down in frame 2, up in
// frame 3. Both pointer events fall due in frame 4, where the probe logs the press at x 40. The
// player reports finished once the fifth frame has run, and its duration is the time of the last
// event.
TEST_F(InputScriptPlayerTest, FeedsEventsWhenGameTimeReachesThem) {
  auto* probe = Make("probe")->AddComponent<KeyProbe>();
  auto* player = Play("0.1 key Space\n0.2 pointer down 40 50\n0.2 pointer up 40 50\n");
  // Frames of 0.05 s: frame 2 ends at 0.1 s, frame 4 at 0.2 s.
  Frames(3, 0.05f);
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down@2", "up@3"}));
  EXPECT_FALSE(player->finished());
  Frames(2, 0.05f);
  EXPECT_EQ(probe->log.back(), "click@4:40");
  EXPECT_TRUE(player->finished());
  EXPECT_DOUBLE_EQ(player->duration(), 0.2);
}

// All 10000 taps are due at time 0. Frame 1 presses the key, and each later frame releases the
// last press and makes the next one, hence down@2 with up@2. The single event that may still be
// pending is the release of the newest press.
TEST_F(InputScriptPlayerTest, PressesOfOneKeyAtOneMomentComeAFrameEachWithoutPilingUp) {
  auto* probe = Make("probe")->AddComponent<KeyProbe>();
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "0 key Space\n";
  auto* player = Play(text.c_str());
  auto& state = world.GetSubsystem<InputSubsystem>()->state();
  Frames(3);
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down@1", "down@2", "up@2", "down@3", "up@3"}))
      << "one press a frame";
  EXPECT_LE(state.pendingCount(), 1u) << "the rest waits in the script, not in the input state";
  EXPECT_FALSE(player->finished());
}

// Script times are game time, so ten frames at scale 0 bring 0.1 s no nearer. With the scale back
// at 1, two frames of 0.05 s reach it and the press is logged; its release would come a frame
// later, so the log holds one entry.
TEST_F(InputScriptPlayerTest, APausedGameHoldsTheScript) {
  auto* probe = Make("probe")->AddComponent<KeyProbe>();
  Play("0.1 key Space\n");
  world.clock().timeScale = 0.0f;
  Frames(10, 0.05f);
  EXPECT_TRUE(probe->log.empty());
  world.clock().timeScale = 1.0f;
  Frames(2, 0.05f);
  EXPECT_EQ(probe->log.size(), 1u);
}

TEST_F(InputScriptPlayerTest, ClicksAndSetsGoToTheToolkitAndFailuresNameTheLine) {
  Play("0 click StartButton\n0 click Nothing\n0 set Speed 10\n0 set StartButton on\n");
  Frames(1);
  EXPECT_EQ(ui.calls,
            (std::vector<std::string>{"click StartButton", "click Nothing", "set Speed=10", "set StartButton=on"}));
  EXPECT_EQ(Log::Count("run.txt:2: click \"Nothing\" failed: no such interface object"), 1u);
  EXPECT_EQ(Log::Count("run.txt:4: set \"StartButton\" failed: not a slider, toggle or dropdown"), 1u);
  EXPECT_EQ(Log::Count("run.txt:1"), 0u);
}

TEST_F(InputScriptPlayerTest, WithoutAToolkitAClickIsAWarning) {
  auto* player = Play("0 click StartButton\n");
  // Must come before the first frame, since the click is due at time 0 and would otherwise go to
  // ui.
  player->SetUiTarget(nullptr);
  Frames(1);
  EXPECT_EQ(Log::Count("run.txt:1: click \"StartButton\" found no interface to act on"), 1u);
}

// What a player did, written down by the recorder and played back, reads the same to the game:
// every kind of event arrives in the same frame with the same values.
class InputProbe : public Behaviour {
 public:
  // Adds a line every frame, even when there is nothing to tell, so that an event arriving one
  // frame off shows as a difference between the logs. A quiet frame reads like "1:" with no space,
  // which the last check of the recorder test uses to tell it from a busy one.
  void Update() override {
    std::string s = std::to_string(Time::frameCount()) + ":";
    if (Input::GetKeyDown(KeyCode::D)) s += " D down";
    if (Input::GetKeyUp(KeyCode::D)) s += " D up";
    if (Input::GetMouseButtonDown(0)) s += " click " + std::to_string(int(Input::mousePosition().x));
    if (Input::GetMouseButtonUp(0)) s += " release";
    if (Input::GetAxis("Mouse ScrollWheel") != 0.0f)
      s += " scroll " + std::to_string(Input::GetAxis("Mouse ScrollWheel"));
    if (Input::GetButtonDown("Fire1")) s += " Fire1";
    if (Input::GetAxis("Horizontal") != 0.0f) s += " h " + std::to_string(Input::GetAxis("Horizontal"));
    if (Input::touchCount() > 0) s += " touch " + std::to_string(int(Input::GetTouch(0).position.x));
    log.push_back(s);
  }
  std::vector<std::string> log;
};

// The first world is gone before the second is built, so the static Input calls cannot read the
// wrong state.
TEST(InputRecorder, ARecordingPlaysBackToTheSameInput) {
  // The process id keeps test runs going on at the same time from sharing a file.
  const auto file = std::filesystem::temp_directory_path() / ("fp-recording-" + std::to_string(::getpid()) + ".txt");
  std::vector<std::string> recorded, replayed;
  std::vector<float> frames;
  {
    World world;
    auto* input = world.AddSubsystem<InputSubsystem>();
    auto* probe = world.CreateGameObject("probe")->AddComponent<InputProbe>();
    InputRecorder recorder(file, {"test"});
    ASSERT_TRUE(recorder.ok()) << recorder.problem();
    // Attached before anything is fed, so the recording has the first event, and given the clock's
    // time as its starting point.
    recorder.Attach(input->state(), world.clock().time);
    InputState& s = input->state();
    // The lengths differ, so a replay that stepped evenly would drop events into the wrong frames.
    const float dts[] = {0.016f, 0.02f, 0.031f, 0.016f, 0.016f, 0.05f, 0.016f, 0.016f};
    // What is fed at step i is read by the Update of that same step. Steps 0 and 7 feed nothing
    // and give a quiet frame at either end.
    for (int i = 0; i < 8; ++i) {
      switch (i) {
        case 1:
          s.KeyDown(KeyCode::D);
          break;
        case 2:
          s.KeyUp(KeyCode::D);
          s.PointerMove({100, 200});
          // A second move in the same frame checks that order survives the recording: the click
          // must read x 120, not 100.
          s.PointerMove({120, 210});
          s.PointerDown(0);
          break;
        case 3:
          s.PointerUp(0);
          s.Scroll(2);
          break;
        // The probe sees the pad through the named inputs, A as Fire1 and LeftX as Horizontal. The
        // stick is left at 0.75 until step 6 puts it back to 0.
        case 4:
          s.ControllerConnected(0);
          s.ControllerButtonDown(0, ControllerButton::A);
          s.ControllerAxisMotion(0, ControllerAxis::LeftX, 0.75f);
          break;
        case 5:
          s.ControllerButtonUp(0, ControllerButton::A);
          s.TouchBegin(1, {300, 40});
          break;
        case 6:
          s.TouchEnd(1, {310, 40});
          s.ControllerAxisMotion(0, ControllerAxis::LeftX, 0.0f);
          break;
        default:
          break;
      }
      world.Step(dts[i]);
      // Called after Step, when the clock stands at the end of the frame, once per step; that is
      // why the file must hold eight Frame events.
      recorder.EndFrame(world.clock().time, dts[i]);
    }
    // Closed before the file is loaded below, with the result checked so that a failed write is
    // reported here rather than as a puzzling parse error.
    ASSERT_TRUE(recorder.Close()) << recorder.problem();
    // Copied out because the probe goes away with its world.
    recorded = probe->log;
  }
  InputScript script;
  std::string error;
  ASSERT_TRUE(LoadInputScript(file, script, error)) << error;
  // The frame lengths come from the file, not from dts, so the replay rests on the recording
  // alone. They are taken out now because the script is moved into the player below.
  for (const ScriptEvent& e : script.Events)
    if (e.Action == ScriptAction::Frame) frames.push_back(e.Value);
  ASSERT_EQ(frames.size(), 8u);
  {
    World world;
    auto* input = world.AddSubsystem<InputSubsystem>();
    world.AddSubsystem<InputScriptPlayer>(world, std::move(script), input->state());
    auto* probe = world.CreateGameObject("probe")->AddComponent<InputProbe>();
    for (float dt : frames) world.Step(dt);
    replayed = probe->log;
  }
  std::filesystem::remove(file);
  EXPECT_EQ(replayed, recorded);
  // The recording saw what was fed, not nothing.
  EXPECT_NE(std::count_if(recorded.begin(), recorded.end(),
                          [](const std::string& l) { return l.find(' ') != std::string::npos; }),
            0);
}

}  // namespace
}  // namespace fp

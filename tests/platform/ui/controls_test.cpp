// Controls by pointer and by name (the script target).
#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.h"

namespace fp::testing {
namespace {

// The slider spans y 100 to 540, and the handle's centre travels from 120 to 520, half a handle
// short of each end. One step is 50 px, so a press at 250 is 2.6 steps up: -4 + 2.6 = -1.4, which
// rounds to -1.
TEST_F(UiTest, VerticalWholeNumberSliderSnapsAndClamps) {
  Canvas* canvas = MakeCanvas("Hud");
  auto* slider = MakeAt<Slider>("Speed", canvas, {100, 100, 40, 440});
  slider->direction = SliderDirection::BottomToTop;
  slider->minValue = -4;
  slider->maxValue = 4;
  slider->wholeNumbers = true;
  std::vector<float> heard;
  slider->onValueChanged.Add([&](float v) { heard.push_back(v); });
  // A press on the track (not the handle) jumps there; travel is 400 px for 8 steps.
  ui->PointerEvent({120, 250}, PointerPhase::Down);  // 2.6 steps up from the bottom
  EXPECT_FLOAT_EQ(slider->value, -1.0f);
  // (294 - 120) / 50 = 3.48 steps, or -0.52, which still rounds to -1, so this move adds no event.
  ui->PointerEvent({120, 294}, PointerPhase::Move);  // just short of rounding to the next step
  EXPECT_FLOAT_EQ(slider->value, -1.0f);
  // The release also sets the value, and a position far beyond the track is held at the maximum.
  ui->PointerEvent({120, 9000}, PointerPhase::Up);
  EXPECT_FLOAT_EQ(slider->value, 4.0f);
  EXPECT_EQ(heard, (std::vector<float>{-1.0f, 4.0f}));

  // Setting from code follows the same rounding and raises the third event.
  slider->SetValue(2.4f);
  EXPECT_FLOAT_EQ(slider->value, 2.0f);
  slider->SetValue(2.2f);  // rounds to the same value: no event
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(UiTest, ReversedSliderGrowsTowardsItsStart) {
  Canvas* canvas = MakeCanvas("Hud");
  auto* slider = MakeAt<Slider>("Brake", canvas, {100, 100, 440, 40});
  slider->direction = SliderDirection::RightToLeft;
  // x = 120 is the left end of the handle's travel: the rect starts at 100 and half the 40 px
  // handle is 20.
  ui->PointerEvent({120, 120}, PointerPhase::Down);  // the left end is the top of the range
  ui->PointerEvent({120, 120}, PointerPhase::Up);
  EXPECT_FLOAT_EQ(slider->value, 1.0f);
  // At full value the handle lies flush with the left edge of the rect.
  EXPECT_FLOAT_EQ(slider->HandleRect(ScreenRectOf(slider->gameObject())).x, 100.0f);
}

TEST_F(UiTest, NonInteractableControlTakesThePointerButDoesNothing) {
  Canvas* canvas = MakeCanvas("Hud");
  auto* button = MakeAt<Button>("Doors", canvas, {100, 100, 100, 100});
  button->interactable = false;
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  Tap({150, 150});
  EXPECT_EQ(clicks, 0);
  // The press still counts as being on the interface, so a disabled button does not let it through
  // to what lies behind.
  EXPECT_TRUE(ui->pointerOverUi());
  EXPECT_EQ(button->currentTint(), button->disabledColor);
}

TEST_F(UiTest, TintFollowsHoverAndPress) {
  Canvas* canvas = MakeCanvas("Hud");
  auto* button = MakeAt<Button>("Horn", canvas, {100, 100, 100, 100});
  auto* face = button->gameObject()->AddComponent<ui::Image>();
  auto tintOfFace = [&] {
    for (const UiNode& n : ui->Collect())
      if (n.element == face) return n.tint;
    // Clear stands for a face that was not collected at all, so a missing node fails the colour
    // comparisons below.
    return Color::clear();
  };
  EXPECT_EQ(tintOfFace(), button->normalColor);
  ui->PointerEvent({150, 150}, PointerPhase::Move);
  EXPECT_EQ(tintOfFace(), button->highlightedColor);
  ui->PointerEvent({150, 150}, PointerPhase::Down);
  EXPECT_EQ(tintOfFace(), button->pressedColor);
  ui->PointerEvent({150, 150}, PointerPhase::Up);
  // The pointer has to leave the button as well: after the release alone it would still be
  // hovering.
  ui->PointerEvent({500, 500}, PointerPhase::Move);
  EXPECT_EQ(tintOfFace(), button->normalColor);
}

TEST_F(UiTest, ToggleFlipsOnClickAndHidesItsCheckMarkWhenOff) {
  Canvas* canvas = MakeCanvas("Options");
  auto* toggle = MakeAt<Toggle>("Metric", canvas, {100, 100, 200, 40});
  auto* check = MakeAt<ui::Image>("Check", toggle, {0, 0, 40, 40});
  toggle->graphic = check;
  std::vector<bool> heard;
  toggle->onValueChanged.Add([&](bool on) { heard.push_back(on); });
  // The check mark counts as shown when it is among the collected nodes; an off toggle leaves it
  // out rather than tinting it.
  auto shown = [&] {
    for (const UiNode& n : ui->Collect())
      if (n.element == check) return true;
    return false;
  };
  EXPECT_FALSE(shown());
  Tap({150, 120});
  EXPECT_TRUE(toggle->isOn);
  EXPECT_TRUE(shown());
  Tap({120, 120});  // on the check mark: the press goes up to the toggle
  EXPECT_FALSE(toggle->isOn);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(UiTest, DropdownOpensPicksAndClosesOnAPressBeside) {
  Canvas* canvas = MakeCanvas("Options");
  auto* dropdown = MakeAt<Dropdown>("Quality", canvas, {100, 400, 200, 40});
  dropdown->options = {"Very Low", "Low", "Medium"};
  auto* caption = MakeAt<Text>("Label", dropdown, {0, 0, 200, 40});
  dropdown->captionText = caption;
  // The options were assigned directly to the field, so the caption is brought up to date by hand
  // before the first pick.
  dropdown->RefreshShownValue();
  EXPECT_EQ(caption->text, "Very Low");
  std::vector<int> heard;
  dropdown->onValueChanged.Add([&](int v) { heard.push_back(v); });
  // The three open rows cover y 280 to 400, across the whole of this button.
  auto* behind = MakeAt<Button>("Behind", canvas, {100, 300, 200, 100});  // under the open list
  int behindClicks = 0;
  behind->onClick.Add([&] { ++behindClicks; });

  Tap({150, 420});
  ASSERT_TRUE(dropdown->isExpanded());
  const Rect medium = dropdown->ItemRect(ScreenRectOf(dropdown->gameObject()), 2);
  EXPECT_FLOAT_EQ(medium.y, 400.0f - 3 * 40.0f) << "entries stack downwards";
  Tap(medium.center());
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(dropdown->value, 2);
  EXPECT_EQ(caption->text, "Medium");
  EXPECT_EQ(behindClicks, 0) << "the open list covers the button";

  Tap({150, 420});
  ASSERT_TRUE(dropdown->isExpanded());
  Tap({900, 100});  // beside the list: closes it, picks nothing, reaches nothing
  EXPECT_FALSE(dropdown->isExpanded());
  // One event for the pick; opening the list and closing it without a choice raise none.
  EXPECT_EQ(heard, (std::vector<int>{2}));
}

// Three rows of 40 need 120 px, but only 20 lie below the control. The list goes above it instead,
// from 60 to 180, and keeps its order from top to bottom: entry 0 at 140, entry 2 at 60.
TEST_F(UiTest, DropdownNearTheBottomOpensUpwards) {
  Canvas* canvas = MakeCanvas("Options");
  auto* dropdown = MakeAt<Dropdown>("Language", canvas, {100, 20, 200, 40});
  dropdown->options = {"English", "Polski", "中文"};
  const Rect r = ScreenRectOf(dropdown->gameObject());
  EXPECT_FLOAT_EQ(dropdown->ItemRect(r, 0).y, 60.0f + 2 * 40.0f);
  EXPECT_FLOAT_EQ(dropdown->ItemRect(r, 2).y, 60.0f);
}

// --- the script target ---

class ScriptTargetTest : public UiTest {
 protected:
  ScriptTargetTest() {
    Canvas* hud = MakeCanvas("Hud");
    horn = MakeAt<Button>("Horn", hud, {100, 100, 100, 100});
    horn->onClick.Add([this] { ++clicks; });
    throttle = MakeAt<Slider>("Throttle", hud, {300, 100, 400, 40});
    throttle->minValue = 0;
    throttle->maxValue = 20;
    metric = MakeAt<Toggle>("Metric", hud, {800, 100, 200, 40});
    quality = MakeAt<Dropdown>("Quality", hud, {800, 300, 200, 40});
    quality->options = {"Low", "Medium", "High"};
    Canvas* pause = MakeCanvas("Pause");
    resume = MakeAt<Button>("Resume", pause, {100, 100, 100, 100});
    // Resume exists but its canvas is off, which lets the tests tell a hidden control from an
    // unknown name.
    pause->SetEnabled(false);
  }
  Button* horn = nullptr;
  Button* resume = nullptr;
  Slider* throttle = nullptr;
  Toggle* metric = nullptr;
  Dropdown* quality = nullptr;
  int clicks = 0;
};

TEST_F(ScriptTargetTest, ClickAndSetReachControlsByName) {
  std::string error;
  EXPECT_TRUE(ui->Click("Horn", error)) << error;
  EXPECT_EQ(clicks, 1);
  // A named click runs the press to its end and leaves no control held down.
  EXPECT_FALSE(horn->isPressed());

  float heard = -1;
  throttle->onValueChanged.Add([&](float v) { heard = v; });
  // The text is parsed to a number and goes through the change event, as a drag would.
  EXPECT_TRUE(ui->Set("Throttle", "12.5", error)) << error;
  EXPECT_FLOAT_EQ(throttle->value, 12.5f);
  EXPECT_FLOAT_EQ(heard, 12.5f);

  EXPECT_TRUE(ui->Set("Metric", "on", error)) << error;
  EXPECT_TRUE(metric->isOn);
  EXPECT_TRUE(ui->Click("Metric", error)) << error;
  EXPECT_FALSE(metric->isOn);

  // A dropdown takes either an index or the text of an entry: "2" picks High, and "Medium" below
  // picks index 1.
  EXPECT_TRUE(ui->Set("Quality", "2", error)) << error;
  EXPECT_EQ(quality->value, 2);
  EXPECT_TRUE(ui->Set("Quality", "Medium", error)) << error;
  EXPECT_EQ(quality->value, 1);

  EXPECT_TRUE(ui->Click("Quality", error)) << error;
  EXPECT_TRUE(quality->isExpanded());
  EXPECT_TRUE(ui->Click("Horn", error)) << error;  // a named click closes the list and goes through
  EXPECT_FALSE(quality->isExpanded());
  EXPECT_EQ(clicks, 2);
}

// One refused call and a piece of the message it must give. Matching a piece leaves the wording
// around it free to change.
struct BadCall {
  const char* object;
  const char* value;  // nullptr: a click
  const char* fragment;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of BadCall. It also keeps the null value of a click from being streamed as a
// string.
void PrintTo(const BadCall& c, std::ostream* os) { *os << c.object << " " << (c.value ? c.value : "(click)"); }

// The fixture already is a GoogleTest test, so only the parameter interface is mixed in;
// TestWithParam would bring a second Test base.
class ScriptTargetErrors : public ScriptTargetTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(ScriptTargetErrors, RefusedWithAReason) {
  const BadCall& c = GetParam();
  std::string error;
  const bool ok = c.value ? ui->Set(c.object, c.value, error) : ui->Click(c.object, error);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  // A refused call must also change nothing: the controls keep the values they started with.
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(throttle->value, 0.0f);
  EXPECT_EQ(quality->value, 0);
}

// A number outside the slider's range is refused here, whereas a pointer drag past the end is
// clamped. For a dropdown, an index that is too large reports the entry count, and unknown text
// lists the entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptTargetErrors,
    ::testing::Values(BadCall{"Whistle", nullptr, "no interface control named 'Whistle'"},
                      BadCall{"Resume", nullptr, "not shown"}, BadCall{"Horn", "1", "no slider, toggle or dropdown"},
                      BadCall{"Throttle", "fast", "not a number"}, BadCall{"Throttle", "21", "takes 0 to 20"},
                      BadCall{"Metric", "maybe", "use on or off"}, BadCall{"Quality", "5", "has 3 entries"},
                      BadCall{"Quality", "Ultra", "entries: 'Low', 'Medium', 'High'"}));

// A script is told why the click failed, while a pointer tap on such a button is silently
// absorbed.
TEST_F(ScriptTargetTest, NotInteractableIsRefused) {
  horn->interactable = false;
  std::string error;
  EXPECT_FALSE(ui->Click("Horn", error));
  EXPECT_NE(error.find("not interactable"), std::string::npos) << error;
}

TEST_F(ScriptTargetTest, ThePlayerSeesTheSystemAsItsTarget) {
  // The conversion to the interface pointer is part of the test: it compiles only while the system
  // implements ScriptUiTarget.
  ScriptUiTarget* target = ui;
  std::string error;
  EXPECT_TRUE(target->Click("Horn", error)) << error;
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace fp::testing

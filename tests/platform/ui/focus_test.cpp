// The keyboard and controller focus of screens without a walk of their own: what it reaches, in
// which order, and what its keys do to the control it is on.
#include <gtest/gtest.h>

#include "platform/input/input_state.h"
#include "tests/platform/ui/ui_fixture.h"

namespace fp::testing {
namespace {

class FocusTest : public UiTest {
 protected:
  FocusTest() {
    input = world.AddSubsystem<InputSubsystem>();
    input->state().MakeCurrent();
    canvas = MakeCanvas("Screen");
  }
  // A key down for one frame, then up for one.
  void Key(KeyCode key) {
    // Down and up fall in separate frames, so each call is seen as one whole press and a repeated
    // key counts again.
    input->state().KeyDown(key);
    Frames(1);
    input->state().KeyUp(key);
    Frames(1);
  }
  // An empty string means that nothing has the focus.
  std::string FocusName() const { return ui->keyboardFocus() ? ui->keyboardFocus()->gameObject()->name : ""; }
  InputSubsystem* input = nullptr;
  Canvas* canvas = nullptr;
};

TEST_F(FocusTest, TabWalksReadingOrderAndSkipsWhatAPressCannotReach) {
  // Two rows a few pixels out of line, a switched-off button, and one under a panel.
  MakeAt<Button>("TopRight", canvas, {600, 500, 200, 80});
  // Five pixels lower than TopRight, yet in the same row, so left comes before right although it
  // was created second and sits lower.
  MakeAt<Button>("TopLeft", canvas, {100, 495, 200, 80});
  MakeAt<Button>("Low", canvas, {100, 100, 200, 80});
  MakeAt<Button>("Off", canvas, {600, 300, 200, 80})->interactable = false;
  MakeAt<Button>("Covered", canvas, {100, 300, 200, 80});
  // Spans 50..350 by 280..400, which hides Covered completely; a press there would land on the
  // panel.
  MakeAt<ui::Image>("Panel", canvas, {50, 280, 300, 120});
  Frames(1);
  EXPECT_EQ(FocusName(), "") << "nothing is ringed before a key";
  std::vector<std::string> seen;
  // Three controls can be reached, so the fourth Tab shows the wrap back to the first.
  for (int i = 0; i < 4; ++i) {
    Key(KeyCode::Tab);
    seen.push_back(FocusName());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"TopLeft", "TopRight", "Low", "TopLeft"}));
  EXPECT_TRUE(ui->keyboardFocus()->focused);
  // Shift is put down directly rather than through Key, so it is still held when Tab goes down.
  input->state().KeyDown(KeyCode::LeftShift);
  Key(KeyCode::Tab);
  EXPECT_EQ(FocusName(), "Low") << "Shift+Tab goes back round";
}

TEST_F(FocusTest, ReturnAndTheArrowsWorkTheFocusedControl) {
  int clicks = 0;
  MakeAt<Button>("Go", canvas, {100, 500, 200, 80})->onClick.Add([&] { clicks++; });
  auto* toggle = MakeAt<Toggle>("Switch", canvas, {100, 300, 200, 80});
  auto* slider = MakeAt<Slider>("Volume", canvas, {100, 100, 300, 80});
  slider->direction = SliderDirection::RightToLeft;
  slider->value = 0.5f;
  auto* list = MakeAt<Dropdown>("List", canvas, {700, 100, 200, 80});
  list->options = {"a", "b", "c"};
  Frames(1);

  Key(KeyCode::Tab);
  Key(KeyCode::Return);
  EXPECT_EQ(clicks, 1);
  // Down moves from Go to Switch, and Space then works the toggle as Return worked the button.
  Key(KeyCode::DownArrow);
  Key(KeyCode::Space);
  EXPECT_TRUE(toggle->isOn);
  Key(KeyCode::DownArrow);
  // On a slider the sideways arrows change the value instead of moving the focus; one press is a
  // tenth here, 0.5 to 0.4.
  Key(KeyCode::RightArrow);
  EXPECT_NEAR(slider->value, 0.4f, 1e-5f) << "right runs towards the low end of a right-to-left slider";
  Key(KeyCode::Return);
  EXPECT_NEAR(slider->value, 0.4f, 1e-5f) << "a press leaves a slider where it is";
  Key(KeyCode::Tab);
  EXPECT_EQ(FocusName(), "List");
  Key(KeyCode::Return);
  EXPECT_TRUE(list->isExpanded());
  // The value starts at 0, so three presses give 1, 2 and 2 again.
  Key(KeyCode::DownArrow);
  Key(KeyCode::DownArrow);
  Key(KeyCode::DownArrow);
  EXPECT_EQ(list->value, 2) << "the arrows step the open list and stop at its end";
  Key(KeyCode::Return);
  EXPECT_FALSE(list->isExpanded());
  // List is in the bottom row at the right; the control above it is Switch, although it lies far
  // to the left.
  Key(KeyCode::UpArrow);
  EXPECT_EQ(FocusName(), "Switch") << "closed, the arrows move the focus again";
}

TEST_F(FocusTest, AWalkedScreenAndAPointerPressKeepTheRingAway) {
  auto* walked = MakeAt<Button>("Walked", canvas, {100, 500, 200, 80});
  auto* other = MakeAt<Button>("Other", canvas, {100, 100, 200, 80});
  int pressed = 0;
  other->onClick.Add([&] { ++pressed; }, other);
  // Marks the button as belonging to a screen that moves its own selection, so the general focus
  // must leave it out.
  walked->walkedByScreen = true;
  Frames(1);
  // The arrows and Return belong to the walk; Tab reaches what the walk leaves out.
  Key(KeyCode::DownArrow);
  Key(KeyCode::Return);
  EXPECT_EQ(FocusName(), "");
  Key(KeyCode::Tab);
  EXPECT_EQ(FocusName(), "Other");
  EXPECT_FALSE(walked->focused);
  Key(KeyCode::Tab);
  EXPECT_EQ(FocusName(), "Other") << "the walked control is not in the Tab order";
  Key(KeyCode::Return);
  EXPECT_EQ(pressed, 1);

  // Once the flag is cleared the button is back in the order, and Tab wraps from Other at the
  // bottom to Walked at the top.
  walked->walkedByScreen = false;
  Key(KeyCode::Tab);
  EXPECT_EQ(FocusName(), "Walked");
  // The press lands beside both buttons, so the focus goes because the pointer was used, not
  // because another control took it.
  input->state().PointerMove({900, 600});
  input->state().PointerDown(0);
  Frames(1);
  EXPECT_EQ(FocusName(), "");
  EXPECT_FALSE(walked->focused);
}

}  // namespace
}  // namespace fp::testing

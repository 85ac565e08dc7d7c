// Pointer and touch routing: through the input state and the frame, to the topmost control.
#include <gtest/gtest.h>

#include "platform/input/input_state.h"
#include "tests/platform/ui/ui_fixture.h"

namespace fp::testing {
namespace {

// Records, during its Update, how many clicks had arrived by then.
class UpdateProbe : public Component {
 public:
  FP_COMPONENT(UpdateProbe)
  const int* clicks = nullptr;
  std::vector<int> seen;
  void Update() override { seen.push_back(*clicks); }
};

class InputUiTest : public UiTest {
 protected:
  InputUiTest() {
    input = world.AddSubsystem<InputSubsystem>();
    input->state().MakeCurrent();
  }
  InputState& state() { return input->state(); }
  InputSubsystem* input = nullptr;
};

TEST_F(InputUiTest, ButtonClickArrivesOnReleaseBeforeUpdate) {
  Canvas* canvas = MakeCanvas("Hud");
  auto* button = MakeAt<Button>("Horn", canvas, {100, 100, 200, 80});  // pixels = units at 1280x720
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  auto* probe = Make("Probe")->AddComponent<UpdateProbe>();
  probe->clicks = &clicks;

  state().PointerMove({150, 130});
  state().PointerDown(0);
  Frames(1);
  EXPECT_EQ(clicks, 0) << "a press alone is not a click";
  EXPECT_TRUE(button->isPressed());
  EXPECT_TRUE(ui->pointerOverUi());
  state().PointerUp(0);
  Frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isPressed());
  ASSERT_EQ(probe->seen.size(), 2u);
  EXPECT_EQ(probe->seen[1], 1) << "the click must be delivered before the frame's Update";
  Frames(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputUiTest, SliderDragsFromItsHandle) {
  Canvas* canvas = MakeCanvas("Hud");
  auto* slider = MakeAt<Slider>("Throttle", canvas, {100, 100, 440, 40});  // handle 40 wide, 400 of travel
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->SetValueWithoutNotify(5);
  std::vector<float> heard;
  slider->onValueChanged.Add([&](float v) { heard.push_back(v); });

  const Vector2 handle = slider->HandleRect(ScreenRectOf(slider->gameObject())).center();
  ASSERT_FLOAT_EQ(handle.x, 320.0f);
  state().PointerMove(handle + Vector2{6, 0});  // off the handle's centre: grabbing must not jump
  state().PointerDown(0);
  Frames(1);
  EXPECT_FLOAT_EQ(slider->value, 5.0f);
  state().PointerMove(handle + Vector2{6 + 80, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(slider->value, 7.0f);
  state().PointerMove({2000, 0});  // far past the end, and off the slider
  Frames(1);
  EXPECT_FLOAT_EQ(slider->value, 10.0f);
  state().PointerUp(0);
  Frames(1);
  state().PointerMove(handle);
  Frames(1);
  EXPECT_FLOAT_EQ(slider->value, 10.0f) << "moving after the release must not drag";
  EXPECT_EQ(heard, (std::vector<float>{7.0f, 10.0f}));
}

TEST_F(InputUiTest, TwoFingersWorkTwoControls) {
  Canvas* canvas = MakeCanvas("Hud");
  auto* slider = MakeAt<Slider>("Throttle", canvas, {100, 100, 440, 40});
  auto* horn = MakeAt<Button>("Horn", canvas, {900, 100, 100, 100});
  int clicks = 0;
  horn->onClick.Add([&] { ++clicks; });

  state().TouchBegin(1, {120, 120});  // on the slider's low end
  Frames(1);
  state().TouchBegin(2, {950, 150});
  state().TouchMove(1, {520, 120});
  Frames(1);
  EXPECT_FLOAT_EQ(slider->value, 1.0f);
  state().TouchEnd(2, {950, 150});
  Frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(slider->isPressed()) << "the first finger still holds the slider";
  state().TouchEnd(1, {520, 120});
  Frames(2);
  EXPECT_FALSE(slider->isPressed());
  EXPECT_EQ(clicks, 1);
}

// The fingers of one frame share one look at the interface, but a click changes it: a finger
// after the click in the same frame sees the interface as the click left it.
TEST_F(InputUiTest, AFingerAfterAClickInTheSameFrameSeesWhatTheClickChanged) {
  Canvas* canvas = MakeCanvas("Hud");
  auto* open = MakeAt<Button>("Open", canvas, {100, 100, 100, 100});
  auto* close = MakeAt<Button>("Close", canvas, {400, 100, 100, 100});
  Canvas* popup = MakeCanvas("Popup", 5);
  auto* ok = MakeAt<Button>("Ok", popup, {700, 100, 100, 100});
  popup->gameObject()->SetActive(false);
  open->onClick.Add([&] { popup->gameObject()->SetActive(true); });
  close->onClick.Add([&] { close->gameObject()->SetActive(false); });
  int oks = 0;
  ok->onClick.Add([&] { ++oks; });

  state().TouchBegin(1, {150, 150});  // on Open
  state().TouchBegin(2, {450, 150});  // on Close
  Frames(1);
  // One frame: Open's and Close's fingers let go (clicks), then fingers land on Ok and where
  // Close was.
  state().TouchEnd(1, {150, 150});
  state().TouchEnd(2, {450, 150});
  state().TouchBegin(3, {750, 150});
  state().TouchBegin(4, {450, 150});
  Frames(1);
  EXPECT_TRUE(ok->isPressed()) << "the popup the click opened takes the finger";
  EXPECT_FALSE(close->isPressed());
  state().TouchEnd(3, {750, 150});
  state().TouchEnd(4, {450, 150});
  Frames(1);
  EXPECT_EQ(oks, 1);
}

// Many fingers in one frame: every one reaches its own control, and the interface counts as
// taken while any holds it.
TEST_F(InputUiTest, AThousandFingersInOneFrameEachReachTheirButton) {
  Canvas* canvas = MakeCanvas("Hud");
  std::vector<int> clicks(10, 0);
  for (int b = 0; b < 10; ++b)
    MakeAt<Button>("B" + std::to_string(b), canvas, {100.0f * b + 10, 10, 80, 80})->onClick.Add([&clicks, b] {
      ++clicks[b];
    });
  auto at = [](int finger) { return Vector2{100.0f * (finger % 10) + 50, 50}; };
  for (int f = 0; f < 1000; ++f) state().TouchBegin(f, at(f));
  state().TouchBegin(5000, {640, 600});  // beside every control
  Frames(1);
  EXPECT_TRUE(ui->pointerOverUi());
  for (int f = 0; f < 1000; ++f) state().TouchEnd(f, at(f));
  Frames(1);
  EXPECT_EQ(clicks, std::vector<int>(10, 100));
  state().TouchEnd(5000, {640, 600});
  Frames(1);
  EXPECT_FALSE(ui->pointerOverUi());
}

TEST_F(UiTest, ReleaseAwayFromTheButtonIsNoClick) {
  Canvas* canvas = MakeCanvas("Hud");
  auto* a = MakeAt<Button>("A", canvas, {0, 0, 100, 100});
  auto* b = MakeAt<Button>("B", canvas, {200, 0, 100, 100});
  int clicksA = 0, clicksB = 0;
  a->onClick.Add([&] { ++clicksA; });
  b->onClick.Add([&] { ++clicksB; });
  ui->PointerEvent({50, 50}, PointerPhase::Down);
  ui->PointerEvent({250, 50}, PointerPhase::Move);
  ui->PointerEvent({250, 50}, PointerPhase::Up);
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksB, 0) << "B never saw the press";
  ui->PointerEvent({50, 50}, PointerPhase::Down);
  ui->PointerEvent({50, 50}, PointerPhase::Cancel);
  EXPECT_EQ(clicksA, 0) << "a cancelled touch clicks nothing";
}

TEST_F(UiTest, TopmostControlTakesThePointer) {
  // The higher sorting order wins even though its canvas was made first.
  Canvas* top = MakeCanvas("Popup", 5);
  Canvas* below = MakeCanvas("Hud", 0);
  auto* popupButton = MakeAt<Button>("Ok", top, {100, 100, 100, 100});
  auto* hudButton = MakeAt<Button>("Brake", below, {100, 100, 100, 100});
  // In one canvas the later sibling covers the earlier one, and a child covers its parent.
  auto* first = MakeAt<Button>("First", below, {400, 100, 100, 100});
  auto* second = MakeAt<Button>("Second", below, {400, 100, 100, 100});
  auto* child = MakeAt<Button>("Child", second, {0, 0, 50, 50});
  EXPECT_EQ(ui->ControlAt({150, 150}), popupButton);
  EXPECT_EQ(ui->ControlAt({480, 180}), second);
  EXPECT_EQ(ui->ControlAt({410, 110}), child);

  int popup = 0, hud = 0;
  popupButton->onClick.Add([&] { ++popup; });
  hudButton->onClick.Add([&] { ++hud; });
  Tap({150, 150});
  EXPECT_EQ(popup, 1);
  EXPECT_EQ(hud, 0);
  (void)first;
}

TEST_F(UiTest, LabelOnAButtonPressesTheButtonAndPanelsShieldWhatIsBelow) {
  Canvas* canvas = MakeCanvas("Hud");
  auto* button = MakeAt<Button>("Go", canvas, {100, 100, 200, 100});
  auto* label = MakeAt<Text>("Label", button, {0, 0, 200, 100});
  label->raycastTarget = true;
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  Tap({150, 150});
  EXPECT_EQ(clicks, 1);

  Canvas* over = MakeCanvas("Overlay", 1);
  auto* panel = MakeAt<ui::Image>("Panel", over, {0, 0, 640, 720});
  Tap({150, 150});
  EXPECT_EQ(clicks, 1) << "the panel lies over the button";
  EXPECT_TRUE(ui->IsOverUi({150, 150}));
  EXPECT_EQ(ui->ControlAt({150, 150}), nullptr);
  panel->raycastTarget = false;
  Tap({150, 150});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, HiddenCanvasTakesNothing) {
  Canvas* canvas = MakeCanvas("Hud");
  auto* button = MakeAt<Button>("Horn", canvas, {100, 100, 100, 100});
  Canvas* nested = Make("Inner", canvas->transform())->AddComponent<Canvas>();
  auto* inner = MakeAt<Button>("Bell", nested, {300, 100, 100, 100});
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  inner->onClick.Add([&] { ++clicks; });

  canvas->SetEnabled(false);
  for (Vector2 at : {Vector2{150, 150}, Vector2{350, 150}}) {
    Tap(at);
    EXPECT_FALSE(ui->IsOverUi(at));
    EXPECT_FALSE(ui->pointerOverUi());
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(ui->Collect().empty());

  canvas->SetEnabled(true);
  canvas->gameObject()->SetActive(false);
  Tap({150, 150});
  EXPECT_EQ(clicks, 0);

  canvas->gameObject()->SetActive(true);
  Tap({350, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(ui->pointerOverUi());
}

TEST_F(UiTest, PointerOverUiOnlyOverSomethingThatTakesIt) {
  Canvas* canvas = MakeCanvas("Hud");
  MakeAt<Button>("Horn", canvas, {100, 100, 100, 100});
  MakeAt<Text>("Speed", canvas, {600, 100, 200, 50});  // labels let the pointer through
  ui->PointerEvent({150, 150}, PointerPhase::Move);
  EXPECT_TRUE(ui->pointerOverUi());
  Frames(1);
  ui->PointerEvent({650, 120}, PointerPhase::Move);
  Frames(1);
  EXPECT_FALSE(ui->pointerOverUi());
  EXPECT_FALSE(UiSystem::PointerTaken(world));
}

TEST_F(UiTest, PressHeldOnTheInterfaceKeepsThePointerFromTheScene) {
  Canvas* canvas = MakeCanvas("Hud");
  MakeAt<Slider>("Throttle", canvas, {100, 100, 400, 40});
  ui->PointerEvent({120, 120}, PointerPhase::Down);
  ui->PointerEvent({900, 500}, PointerPhase::Move);  // dragged far off the slider
  Frames(1);
  EXPECT_TRUE(ui->pointerOverUi());
}

}  // namespace
}  // namespace fp::testing

// The immediate-mode GUI pass: recording, buttons answered from the pointer, layout.
#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.h"

namespace fp::testing {
namespace {

// Each test puts its GUI calls into the probe's body, which runs during the pass of every frame.
// Pointer events are sent between frames, so their effect shows in the answers of the next pass.
class GuiTest : public UiTest {
 protected:
  GuiTest() { probe = Make("Gui")->AddComponent<GuiProbe>(); }
  // A GUI point (top left origin) as the pointer sees it (bottom left origin).
  static Vector2 FromTop(float x, float y) { return {x, 720.0f - y}; }
  GuiProbe* probe = nullptr;
};

// One answer is stored per frame. The first frame and the two with the button held give false, the
// first frame after the release gives true, and the last two give false again, so a click is used
// up by the pass that reports it.
TEST_F(GuiTest, ButtonAnswersTrueOncePerClick) {
  const Rect rect{100, 100, 200, 50};
  std::vector<bool> answers;
  probe->body = [&] { answers.push_back(GUI::Button(rect, "Start")); };
  Frames(1);
  ui->PointerEvent(FromTop(150, 120), PointerPhase::Down);
  Frames(2);
  ui->PointerEvent(FromTop(160, 125), PointerPhase::Up);
  Frames(3);
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true, false, false}));

  // A press and release within one frame still clicks once.
  answers.clear();
  Tap(FromTop(150, 120));
  Frames(2);
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(GuiTest, ReleaseElsewhereOrPressElsewhereIsNoClick) {
  int first = 0, second = 0;
  probe->body = [&] {
    // Adds 1 for each true answer, so the sums count clicks.
    first += GUI::Button({100, 100, 200, 50}, "A");
    second += GUI::Button({100, 200, 200, 50}, "B");
  };
  Frames(1);
  ui->PointerEvent(FromTop(150, 120), PointerPhase::Down);
  Frames(1);
  ui->PointerEvent(FromTop(150, 220), PointerPhase::Up);  // let go over B
  Frames(2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
}

// Calls made in the pass become items in call order, keeping their text, style and picture.
// Outside the pass they record nothing and a button answers false.
TEST_F(GuiTest, CallsAreRecordedAndOnlyInsideThePass) {
  auto picture = Picture::Solid("Logo", 2, 2, Color32(255, 0, 0));
  probe->body = [&] {
    GUIStyle big;
    big.fontSize = 30;
    big.alignment = TextAnchor::MiddleCenter;
    GUI::Label({10, 10, 300, 40}, "Score 120", big);
    GUI::Box({0, 0, 400, 300}, "Paused");
    GUI::DrawTexture({20, 60, 64, 64}, picture);
  };
  Frames(1);
  const auto& items = ui->guiItems();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].kind, GuiItemKind::Label);
  EXPECT_EQ(items[0].text, "Score 120");
  EXPECT_EQ(items[0].style.fontSize, 30);
  EXPECT_EQ(items[1].kind, GuiItemKind::Box);
  EXPECT_EQ(items[2].picture, picture);
  EXPECT_FALSE(GUI::inPass());
  GUI::Label({0, 0, 10, 10}, "outside");
  EXPECT_FALSE(GUI::Button({0, 0, 720, 720}, "outside"));
  EXPECT_EQ(ui->guiItems().size(), 3u);

  // With its only caller disabled the next pass records nothing, so the old items must not linger.
  probe->SetEnabled(false);
  Frames(1);
  EXPECT_TRUE(ui->guiItems().empty()) << "each pass draws only what it was asked this frame";
}

// Three cells share 300 px, so x 250 falls in cell 2. A change needs press and release in the same
// cell: from x 20 to 120 goes from cell 0 to cell 1 and keeps the old choice.
TEST_F(GuiTest, ToolbarPicksTheCellReleasedOn) {
  int selected = 0;
  // The toolbar holds no choice of its own; it returns the one passed in unless a cell was
  // clicked, so the result has to be stored for the next frame.
  probe->body = [&] { selected = GUI::Toolbar({0, 0, 300, 40}, selected, {"km/h", "mph", "m/s"}); };
  Frames(1);
  Tap(FromTop(250, 20));
  Frames(1);
  EXPECT_EQ(selected, 2);
  ui->PointerEvent(FromTop(20, 20), PointerPhase::Down);
  Frames(1);
  ui->PointerEvent(FromTop(120, 20), PointerPhase::Up);  // slid onto another cell: no change
  Frames(1);
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(ui->guiItems()[0].selected, 2);
}

TEST_F(GuiTest, VerticalSliderFollowsTheDragTopToBottom) {
  float value = 0.5f;
  // The value at the top comes first, then the one at the bottom, so dragging down lowers it from
  // 10 to 0.
  probe->body = [&] { value = GUI::VerticalSlider({10, 100, 30, 330}, value, 10.0f, 0.0f); };
  Frames(1);
  // 300 px of travel for the thumb's centre, from y 115 (top: 10) to 415 (bottom: 0).
  ui->PointerEvent(FromTop(25, 115), PointerPhase::Down);
  Frames(1);
  EXPECT_FLOAT_EQ(value, 10.0f);
  ui->PointerEvent(FromTop(25, 340), PointerPhase::Move);
  Frames(1);
  // (340 - 115) / 300 = 0.75 of the way down, and 10 - 0.75 × 10 = 2.5.
  EXPECT_FLOAT_EQ(value, 2.5f);
  ui->PointerEvent(FromTop(25, 600), PointerPhase::Up);
  Frames(1);
  // The release lies below the track, so the value stops at the bottom end.
  EXPECT_FLOAT_EQ(value, 0.0f);
  ui->PointerEvent(FromTop(25, 200), PointerPhase::Move);
  Frames(1);
  EXPECT_FLOAT_EQ(value, 0.0f) << "no drag once released";
}

// Checks the automatic placing: rows follow each other downwards with a gap of 4, and within the
// group the same gap separates items sideways.
TEST_F(GuiTest, HorizontalGroupPlacesItemsSideBySide) {
  probe->body = [&] {
    GUILayout::BeginArea({50, 60, 600, 400});
    GUILayout::Label("AB");  // headless measure: 7 px per character at 14 px, plus padding 4
    GUILayout::BeginHorizontal();
    GUILayout::Label("Speed", {GUILayout::Width(100)});
    GUILayout::Toolbar(0, {"On", "Off"});
    GUILayout::EndHorizontal();
    GUILayout::Label("Next");
    GUILayout::EndArea();
  };
  Frames(1);
  const auto& items = ui->guiItems();
  ASSERT_EQ(items.size(), 4u);
  // 14 × 1.25 + 8 = 25.5, so the second row starts at 60 + 25.5 + 4 = 89.5 and the third at 119.
  const float line = 14 * 1.25f + 8;  // a label's height: one line plus padding
  EXPECT_EQ(items[0].rect, Rect(50, 60, 2 * 7 + 8, line));
  EXPECT_EQ(items[1].rect, Rect(50, 60 + line + 4, 100, line));
  // The toolbar is one item whose cells are all as wide as the longest label needs: "Off" takes 3
  // × 7 + 8 = 29, so two cells take 58.
  EXPECT_EQ(items[2].rect, Rect(50 + 100 + 4, 60 + line + 4, 2 * (3 * 7 + 8), line));
  EXPECT_EQ(items[3].rect.y, 60 + 2 * (line + 4));
  EXPECT_EQ(items[3].rect.x, 50);
}

TEST_F(GuiTest, GuiButtonsShieldCanvasesBelowThem) {
  Canvas* canvas = MakeCanvas("Hud");
  // Covers the whole screen, so any tap the GUI button does not take must land here.
  auto* below = MakeAt<Button>("Below", canvas, {0, 0, 1280, 720});
  int canvasClicks = 0, guiClicks = 0;
  below->onClick.Add([&] { ++canvasClicks; });
  probe->body = [&] { guiClicks += GUI::Button({100, 100, 200, 50}, "Over"); };
  // A pass has to record the GUI button before the tap, so that the pointer can find it.
  Frames(1);
  Tap(FromTop(150, 120));
  Frames(1);
  EXPECT_EQ(guiClicks, 1);
  EXPECT_EQ(canvasClicks, 0);
  Tap(FromTop(600, 600));
  Frames(1);
  EXPECT_EQ(canvasClicks, 1);
}

}  // namespace
}  // namespace fp::testing
